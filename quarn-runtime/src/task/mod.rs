//! Spawning tasks and waiting for them.

use std::future::Future;
use std::pin::Pin;
use std::task::{Context, Poll};

pub use crate::raw::join::{JoinError, JoinHandle};
use crate::runtime::context;

/// Spawns `future` as a task of the current runtime and returns the handle that yields
/// its output. The task starts without being awaited; dropping the handle detaches it.
///
/// On the current-thread runtime the task runs on the thread inside `block_on`; on the
/// multi-thread runtime, on one of the worker threads. A panicking task does not unwind
/// into the runtime: its handle yields a [`JoinError`] instead.
///
/// # Panics
/// Outside a runtime.
pub fn spawn<F>(future: F) -> JoinHandle<F::Output>
where
    F: Future + Send + 'static,
    F::Output: Send + 'static,
{
    context::with_current(|shared| shared.spawn(future))
        .unwrap_or_else(|| context::outside_a_runtime("`quarn::spawn`"))
}

/// Gives the other tasks a turn: returns after the scheduler has run whatever else was
/// ready.
pub async fn yield_now() {
    YieldNow { yielded: false }.await;
}

struct YieldNow {
    yielded: bool,
}

impl Future for YieldNow {
    type Output = ();

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        if self.yielded {
            return Poll::Ready(());
        }
        self.yielded = true;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}
