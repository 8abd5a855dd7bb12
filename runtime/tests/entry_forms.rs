//! The shapes of function the entry attributes rewrite: results, visibility and qualifiers,
//! generics, methods, lifted inner attributes, and bodies that `macro_rules!` produced.

#![cfg(feature = "rt-multi-thread")]

use std::ops::Add;

use quarn::runtime::{Handle, RuntimeFlavor};

#[quarn::main(flavor = "current_thread")]
async fn parse_count(text: &str) -> Result<u32, String> {
    text.parse::<u32>()
        .map_err(|error| format!("`{text}`: {error}"))
}

#[test]
fn main_returns_the_bodys_result() {
    assert_eq!(parse_count("42"), Ok(42));
    assert_eq!(
        parse_count("x"),
        Err("`x`: invalid digit found in string".to_owned())
    );
}

#[quarn::test]
async fn test_returning_ok_passes() -> Result<(), String> {
    let value = quarn::spawn(async { 7 }).await.map_err(|e| e.to_string())?;
    assert_eq!(value, 7);
    Ok(())
}

#[quarn::main(flavor = "current_thread")]
pub async fn sum_then<T: Add<Output = T>, F>(a: T, b: T, finish: F) -> T
where
    F: FnOnce(T) -> T,
{
    finish(a + b)
}

#[quarn::main(flavor = "current_thread")]
pub(crate) async unsafe fn read_through(pointer: *const u8) -> u8 {
    // SAFETY: the caller passes a pointer to a live byte.
    unsafe { *pointer }
}

struct Counter {
    start: u32,
}

impl Counter {
    #[quarn::main(flavor = "current_thread")]
    async fn count_to(&self, end: u32) -> Vec<u32> {
        (self.start..=end).collect()
    }
}

#[test]
fn rewritten_functions_keep_their_signatures() {
    assert_eq!(sum_then(2u8, 3u8, |n| n * 2), 10);
    assert_eq!(sum_then(0.5f64, 0.25f64, |x| x), 0.75);
    let byte = 9u8;
    // SAFETY: `byte` lives across the call.
    assert_eq!(unsafe { read_through(&byte) }, 9);
    assert_eq!(Counter { start: 3 }.count_to(5), vec![3, 4, 5]);
}

#[quarn::test]
async fn inner_attributes_apply_to_the_test() {
    #![should_panic(expected = "lifted out of the body")]
    panic!("lifted out of the body");
}

/// A doc comment in the body becomes the function's.
#[quarn::test]
async fn inner_doc_comment_is_lifted() {
    //! Even when written inside.
    assert_eq!(Handle::current().flavor(), RuntimeFlavor::CurrentThread);
}

// A body handed over as a `block` fragment, whose braces reach the attribute inside an
// invisible group.
macro_rules! test_with_body {
    ($name:ident, $body:block) => {
        #[quarn::test]
        async fn $name() $body
    };
}

test_with_body!(block_fragment_body, {
    let total: u32 = [1, 2, 3].iter().sum();
    assert_eq!(total, 6);
});

// Statements and a tail expression handed over as fragments: each stands in the body as an
// invisible group, which the compiler reads as a whole statement, so none needs a `;`.
macro_rules! main_from_parts {
    ($vis:vis $name:ident -> $ty:ty { [$($statement:stmt;)*] $tail:expr }) => {
        #[quarn::main(flavor = "current_thread")]
        $vis async fn $name() -> $ty {
            $($statement)*
            $tail
        }
    };
}

main_from_parts!(pub doubled_after_a_task -> u32 {
    [
        let base = quarn::spawn(async { 20 }).await.unwrap();
        let extra = 1;
    ]
    (base + extra) * 2
});

main_from_parts!(just_a_tail -> &'static str { [] "tail only" });

#[test]
fn bodies_from_macro_fragments_run() {
    assert_eq!(doubled_after_a_task(), 42);
    assert_eq!(just_a_tail(), "tail only");
}

// Failing on purpose; `failing_tests_really_fail` runs them through this very harness.
#[quarn::test]
#[ignore = "fails on purpose: run by failing_tests_really_fail"]
async fn returns_an_error() -> Result<(), String> {
    Err("the error this test returns".to_owned())
}

#[quarn::test(flavor = "multi_thread")]
#[ignore = "fails on purpose: run by failing_tests_really_fail"]
async fn panics() {
    panic!("the panic this test raises");
}

#[test]
fn failing_tests_really_fail() {
    for (name, says) in [
        ("returns_an_error", "the error this test returns"),
        ("panics", "the panic this test raises"),
    ] {
        let output = std::process::Command::new(std::env::current_exe().unwrap())
            .args(["--ignored", "--exact", name, "--test-threads=1"])
            .output()
            .expect("running the test binary");
        let stdout = String::from_utf8_lossy(&output.stdout);
        assert!(!output.status.success(), "{name} passed:\n{stdout}");
        assert!(
            stdout.contains(&format!("test {name} ... FAILED")),
            "{name}:\n{stdout}"
        );
        assert!(stdout.contains(says), "{name} did not say why:\n{stdout}");
    }
}
