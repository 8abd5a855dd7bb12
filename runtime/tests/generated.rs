//! The code that `#[quarn::main]` and `#[quarn::test]` generate, written out by hand: it
//! compiles against this crate and runs, and `quarn::pin!` pins in place.

// Built with the features that give both flavors.
#![cfg(feature = "rt-multi-thread")]

use std::future::Future;
use std::pin::Pin;
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};

use quarn::runtime::{Handle, RuntimeFlavor, UnhandledPanic};

fn entry_form_multi_thread() -> (RuntimeFlavor, usize) {
    let body = async {
        let handle = Handle::current();
        (handle.flavor(), handle.worker_threads())
    };
    #[allow(
        clippy::expect_used,
        clippy::diverging_sub_expression,
        clippy::needless_return
    )]
    {
        return quarn::runtime::Builder::new_multi_thread()
            .worker_threads(4usize)
            .enable_all()
            .build()
            .expect("Failed building the Runtime")
            .block_on(body);
    }
}

fn test_form_current_thread() -> Result<(bool, UnhandledPanic), String> {
    let body = async {
        quarn::time::sleep(std::time::Duration::from_secs(3600)).await;
        let handle = Handle::current();
        Ok((handle.start_paused(), handle.unhandled_panic()))
    };
    quarn::pin!(body);
    let body: ::core::pin::Pin<
        &mut dyn ::core::future::Future<Output = Result<(bool, UnhandledPanic), String>>,
    > = body;
    #[allow(
        clippy::expect_used,
        clippy::diverging_sub_expression,
        clippy::needless_return
    )]
    {
        return quarn::runtime::Builder::new_current_thread()
            .start_paused(true)
            .unhandled_panic(quarn::runtime::UnhandledPanic::ShutdownRuntime)
            .enable_all()
            .build()
            .expect("Failed building the Runtime")
            .block_on(body);
    }
}

#[test]
fn the_entry_form_runs_its_body_on_the_configured_runtime() {
    assert_eq!(entry_form_multi_thread(), (RuntimeFlavor::MultiThread, 4));
}

#[test]
fn the_test_form_blocks_on_a_pinned_dyn_future() {
    assert_eq!(
        test_form_current_thread(),
        Ok((true, UnhandledPanic::ShutdownRuntime))
    );
}

/// Ready on the second poll; `!Unpin` like any `async` block that awaits.
async fn two_step(value: u32) -> u32 {
    quarn::task::yield_now().await;
    value
}

/// A waker that does nothing: the polls are made by hand.
struct Noop;

impl Wake for Noop {
    fn wake(self: Arc<Self>) {}
}

fn poll_twice<F: Future + ?Sized>(mut future: Pin<&mut F>) -> (bool, Option<F::Output>) {
    let waker = Waker::from(Arc::new(Noop));
    let mut cx = Context::from_waker(&waker);
    let first = future.as_mut().poll(&mut cx).is_pending();
    match future.as_mut().poll(&mut cx) {
        Poll::Ready(value) => (first, Some(value)),
        Poll::Pending => (first, None),
    }
}

#[test]
fn pin_rebinds_each_name_to_a_pinned_reference() {
    let first = two_step(1);
    let second = two_step(2);
    quarn::pin!(first, second,);
    assert_eq!(poll_twice(first), (true, Some(1)));
    assert_eq!(poll_twice(second.as_mut()), (true, Some(2)));
    let single = two_step(3);
    quarn::pin!(single);
    let single: Pin<&mut dyn Future<Output = u32>> = single;
    assert_eq!(poll_twice(single), (true, Some(3)));
}
