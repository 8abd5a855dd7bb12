#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
//@ rustc-flags: --test
// A representative program on the entry attributes: the entry point with options, a
// configured crate path, a test returning a result with its inner attributes lifted, a
// paused test, and a body from a macro fragment. No std macros, whose expansions change with
// the compiler.

use std::time::Duration;

#[doc = " Runs the service."]
#[allow(dead_code)]
pub fn main() -> Result<(), String> {
    let body =
        async {
            let answer =
                quarn::spawn(async { 42 }).await.map_err(|e| e.to_string())?;
            drop(answer);
            Ok(())
        };

    #[allow(clippy :: expect_used, clippy :: diverging_sub_expression, clippy
    :: needless_return)]
    {
        return quarn::runtime::Builder::new_multi_thread().worker_threads(4usize).enable_all().build().expect("Failed building the Runtime").block_on(body);
    }
}

pub fn serve(port: u16) -> u16 {
    let body = async { port };

    #[allow(clippy :: expect_used, clippy :: diverging_sub_expression, clippy
    :: needless_return)]
    {
        return ::quarn::runtime::Builder::new_current_thread().unhandled_panic(::quarn::runtime::UnhandledPanic::ShutdownRuntime).enable_all().build().expect("Failed building the Runtime").block_on(body);
    }
}

extern crate test;
#[rustc_test_marker = "reads_a_result"]
#[doc(hidden)]
pub const reads_a_result: test::TestDescAndFn =
    test::TestDescAndFn {
        desc: test::TestDesc {
            name: test::StaticTestName("reads_a_result"),
            ignore: false,
            ignore_message: ::core::option::Option::None,
            source_file: "$DIR/entry_program.rs",
            start_line: 23usize,
            start_col: 10usize,
            end_line: 23usize,
            end_col: 24usize,
            compile_fail: false,
            no_run: false,
            should_panic: test::ShouldPanic::No,
            test_type: test::TestType::Unknown,
        },
        testfn: test::StaticTestFn(#[coverage(off)] ||
                test::assert_test_result(reads_a_result())),
    };
#[allow(clippy::unwrap_used)]
fn reads_a_result() -> Result<(), std::num::ParseIntError> {
    let body = async { let n: u8 = "7".parse()?; drop(n); Ok(()) };



    #[allow(unused_mut)]
    let mut body =
        {
            super let mut pinned = body;
            unsafe { ::core::pin::Pin::new_unchecked(&mut pinned) }
        };
    let body:
            ::core::pin::Pin<&mut dyn ::core::future::Future<Output =
            Result<(), std::num::ParseIntError>>> = body;

    #[allow(clippy :: expect_used, clippy :: diverging_sub_expression, clippy
    :: needless_return)]
    {
        return quarn::runtime::Builder::new_current_thread().enable_all().build().expect("Failed building the Runtime").block_on(body);
    }
}
extern crate test;
#[rustc_test_marker = "sleeps_an_hour_at_once"]
#[doc(hidden)]
pub const sleeps_an_hour_at_once: test::TestDescAndFn =
    test::TestDescAndFn {
        desc: test::TestDesc {
            name: test::StaticTestName("sleeps_an_hour_at_once"),
            ignore: false,
            ignore_message: ::core::option::Option::None,
            source_file: "$DIR/entry_program.rs",
            start_line: 31usize,
            start_col: 10usize,
            end_line: 31usize,
            end_col: 32usize,
            compile_fail: false,
            no_run: false,
            should_panic: test::ShouldPanic::No,
            test_type: test::TestType::Unknown,
        },
        testfn: test::StaticTestFn(#[coverage(off)] ||
                test::assert_test_result(sleeps_an_hour_at_once())),
    };
fn sleeps_an_hour_at_once() {
    let body = async { quarn::time::sleep(Duration::from_secs(3600)).await; };
    #[allow(unused_mut)]
    let mut body =
        {
            super let mut pinned = body;
            unsafe { ::core::pin::Pin::new_unchecked(&mut pinned) }
        };
    let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = ()>> =
        body;

    #[allow(clippy :: expect_used, clippy :: diverging_sub_expression, clippy
    :: needless_return)]
    {
        return quarn::runtime::Builder::new_current_thread().start_paused(true).enable_all().build().expect("Failed building the Runtime").block_on(body);
    }
}
macro_rules! test_with_body {
    ($name:ident, $body:block) =>
    {
        #[quarn::test(flavor = "multi_thread", worker_threads = 1)] async fn
        $name() $body
    };
}
extern crate test;
#[rustc_test_marker = "from_a_fragment"]
#[doc(hidden)]
pub const from_a_fragment: test::TestDescAndFn =
    test::TestDescAndFn {
        desc: test::TestDesc {
            name: test::StaticTestName("from_a_fragment"),
            ignore: false,
            ignore_message: ::core::option::Option::None,
            source_file: "$DIR/entry_program.rs",
            start_line: 42usize,
            start_col: 17usize,
            end_line: 42usize,
            end_col: 32usize,
            compile_fail: false,
            no_run: false,
            should_panic: test::ShouldPanic::No,
            test_type: test::TestType::Unknown,
        },
        testfn: test::StaticTestFn(#[coverage(off)] ||
                test::assert_test_result(from_a_fragment())),
    };
fn from_a_fragment() {
    let body = async { let _ = Duration::ZERO; };
    #[allow(unused_mut)]
    let mut body =
        {
            super let mut pinned = body;
            unsafe { ::core::pin::Pin::new_unchecked(&mut pinned) }
        };
    let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = ()>> =
        body;

    #[allow(clippy :: expect_used, clippy :: diverging_sub_expression, clippy
    :: needless_return)]
    {
        return quarn::runtime::Builder::new_multi_thread().worker_threads(1usize).enable_all().build().expect("Failed building the Runtime").block_on(body);
    }
}
#[rustc_main]
#[coverage(off)]
#[doc(hidden)]
pub fn main() -> () {
    extern crate test;
    test::test_main_static(&[&from_a_fragment, &reads_a_result,
                    &sleeps_an_hour_at_once])
}
