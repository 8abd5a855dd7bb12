//! A task as the scheduler sees it: a type-erased future that reports its own end, with
//! the flag that keeps it in the run queue at most once.

use std::future::Future;
use std::panic::{self, AssertUnwindSafe};
use std::pin::Pin;
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::{Arc, Mutex, Weak};
use std::task::{Context, Poll, Wake, Waker};

use super::join::{self, Completion, JoinError, JoinHandle};
use crate::runtime::scheduler::{lock, Shared};

/// How a task's future ended.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub(crate) enum TaskExit {
    Completed,
    Panicked,
}

pub(crate) type TaskBody = Pin<Box<dyn Future<Output = TaskExit> + Send>>;

/// Wraps `future` so that its output, or its panic, goes to the returned `JoinHandle`.
pub(crate) fn supervise<F>(future: F) -> (TaskBody, JoinHandle<F::Output>)
where
    F: Future + Send + 'static,
    F::Output: Send + 'static,
{
    let (handle, completion) = join::pair();
    let body = Supervised {
        future: Box::pin(future),
        completion: Some(completion),
    };
    (Box::pin(body), handle)
}

struct Supervised<F: Future> {
    // Declared first so that, when a task is cancelled, its future is dropped before its
    // `JoinHandle` hears of it.
    future: Pin<Box<F>>,
    completion: Option<Completion<F::Output>>,
}

impl<F: Future> Future for Supervised<F> {
    type Output = TaskExit;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<TaskExit> {
        let this = &mut *self;
        // Catching here keeps a task's panic from unwinding through the scheduler. The
        // future is never polled again after a panic, so its broken state is not observed.
        let (result, exit) =
            match panic::catch_unwind(AssertUnwindSafe(|| this.future.as_mut().poll(cx))) {
                Ok(Poll::Pending) => return Poll::Pending,
                Ok(Poll::Ready(value)) => (Ok(value), TaskExit::Completed),
                Err(payload) => (Err(JoinError::panicked(payload)), TaskExit::Panicked),
            };
        if let Some(completion) = this.completion.take() {
            completion.complete(result);
        }
        Poll::Ready(exit)
    }
}

pub(crate) struct Task {
    id: u64,
    /// `None` once the future has finished or been cancelled.
    body: Mutex<Option<TaskBody>>,
    /// Set while the task sits in the run queue, so a burst of wakeups queues it once.
    scheduled: AtomicBool,
    runtime: Weak<Shared>,
}

impl Task {
    /// A task about to be queued for its first poll.
    pub(crate) fn new(id: u64, body: TaskBody, runtime: Weak<Shared>) -> Task {
        Task {
            id,
            body: Mutex::new(Some(body)),
            scheduled: AtomicBool::new(true),
            runtime,
        }
    }

    /// Polls the task once, on behalf of the runtime `shared` that queued it.
    pub(crate) fn run(self: Arc<Self>, shared: &Shared) {
        // Cleared before polling, so a wakeup during the poll queues the task again.
        self.scheduled.swap(false, Ordering::AcqRel);
        let waker = Waker::from(Arc::clone(&self));
        let mut cx = Context::from_waker(&waker);
        let mut body = lock(&self.body);
        let Some(future) = body.as_mut() else {
            return;
        };
        let Poll::Ready(exit) = future.as_mut().poll(&mut cx) else {
            return;
        };
        *body = None;
        drop(body);
        shared.task_finished(self.id, exit);
    }

    /// Drops the future without finishing it; its `JoinHandle` reports cancellation.
    pub(crate) fn cancel(&self) {
        let body = lock(&self.body).take();
        drop(body);
    }
}

impl Wake for Task {
    fn wake(self: Arc<Self>) {
        if self.scheduled.swap(true, Ordering::AcqRel) {
            return;
        }
        if let Some(runtime) = self.runtime.upgrade() {
            runtime.schedule(self);
        }
    }

    fn wake_by_ref(self: &Arc<Self>) {
        Arc::clone(self).wake();
    }
}
