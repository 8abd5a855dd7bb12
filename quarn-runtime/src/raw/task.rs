//! A task as the scheduler sees it: a type-erased future that reports its own end, and the
//! state that keeps it in at most one run queue and on at most one thread at a time.

use std::future::Future;
use std::panic::{self, AssertUnwindSafe};
use std::pin::Pin;
use std::sync::atomic::AtomicUsize;
use std::sync::{Arc, Weak};
use std::task::{Context, Poll, Wake, Waker};

use super::join::{self, Completion, JoinError, JoinHandle};
use crate::sync::atomic::{AtomicU8, Ordering};
use crate::sync::{lock, Mutex};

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
        future: Some(Box::pin(future)),
        completion: Some(completion),
    };
    (Box::pin(body), handle)
}

struct Supervised<F: Future> {
    // Declared first so that, when a task is cancelled, its future is dropped before its
    // `JoinHandle` hears of it. `None` once it has ended.
    future: Option<Pin<Box<F>>>,
    completion: Option<Completion<F::Output>>,
}

impl<F: Future> Future for Supervised<F> {
    type Output = TaskExit;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<TaskExit> {
        let this = &mut *self;
        let Some(future) = this.future.as_mut() else {
            return Poll::Ready(TaskExit::Completed);
        };
        // Catching here keeps a task's panic from unwinding through the scheduler and
        // taking the thread that runs it. The future is never polled again after a panic,
        // so its broken state is not observed.
        let mut result = match panic::catch_unwind(AssertUnwindSafe(|| future.as_mut().poll(cx))) {
            Ok(Poll::Pending) => return Poll::Pending,
            Ok(Poll::Ready(value)) => Ok(value),
            Err(payload) => Err(JoinError::panicked(payload)),
        };
        // What the finished future still holds is dropped here, inside the task, so a panic
        // from a destructor is the task's panic too (unless it had panicked already).
        let finished = this.future.take();
        if let Err(payload) = panic::catch_unwind(AssertUnwindSafe(|| drop(finished))) {
            if result.is_ok() {
                result = Err(JoinError::panicked(payload));
            }
        }
        let exit = match result {
            Ok(_) => TaskExit::Completed,
            Err(_) => TaskExit::Panicked,
        };
        if let Some(completion) = this.completion.take() {
            completion.complete(result);
        }
        Poll::Ready(exit)
    }
}

/// Where a woken task goes: the run queues of the runtime that spawned it.
pub(crate) trait Schedule: Send + Sync {
    fn schedule(&self, task: Arc<Task>);
}

/// What one poll of a task came to.
pub(crate) enum Polled {
    /// Waiting for a wakeup, or not run at all (already finished or cancelled).
    Pending,
    /// Woken while it was being polled: queue it again.
    Woken,
    Finished(TaskExit),
}

/// Waiting for a wakeup, in no queue.
const IDLE: u8 = 0;
/// In a run queue (exactly one).
const SCHEDULED: u8 = 1;
/// Being polled by one thread.
const RUNNING: u8 = 2;
/// Being polled, and woken meanwhile: the thread polling it queues it again afterwards.
const RUNNING_WOKEN: u8 = 3;
/// Finished or cancelled; never queued again.
const DONE: u8 = 4;

pub(crate) struct Task {
    /// `None` once the future has finished or been cancelled. Only the thread that moved
    /// `state` to `RUNNING` locks it while the runtime runs, so the lock is never waited on.
    body: Mutex<Option<TaskBody>>,
    state: AtomicU8,
    scheduler: Weak<dyn Schedule>,
    /// Where the list that owns the task keeps it, for that list to find it again at once;
    /// read and written only under that list's lock, which orders every access, so it is
    /// the standard library's atomic even where the model checker's locks are used.
    pub(crate) place: AtomicUsize,
}

impl Task {
    /// A task about to be queued for its first poll.
    pub(crate) fn new(body: TaskBody, scheduler: Weak<dyn Schedule>) -> Task {
        Task {
            body: Mutex::new(Some(body)),
            state: AtomicU8::new(SCHEDULED),
            scheduler,
            place: AtomicUsize::new(0),
        }
    }

    /// Polls the task once; the caller took it from a run queue.
    pub(crate) fn run(self: &Arc<Self>) -> Polled {
        if self
            .state
            .compare_exchange(SCHEDULED, RUNNING, Ordering::AcqRel, Ordering::Acquire)
            .is_err()
        {
            return Polled::Pending;
        }
        let waker = Waker::from(Arc::clone(self));
        let mut cx = Context::from_waker(&waker);
        let mut body = lock(&self.body);
        let Some(future) = body.as_mut() else {
            self.state.store(DONE, Ordering::Release);
            return Polled::Pending;
        };
        if let Poll::Ready(exit) = future.as_mut().poll(&mut cx) {
            *body = None;
            self.state.store(DONE, Ordering::Release);
            return Polled::Finished(exit);
        }
        drop(body);
        match self
            .state
            .compare_exchange(RUNNING, IDLE, Ordering::AcqRel, Ordering::Acquire)
        {
            Ok(_) => Polled::Pending,
            Err(_) => {
                // Only `wake` changes a running task's state, and only to RUNNING_WOKEN.
                self.state.store(SCHEDULED, Ordering::Release);
                Polled::Woken
            }
        }
    }

    /// Drops the future without finishing it; its `JoinHandle` reports cancellation.
    pub(crate) fn cancel(&self) {
        self.state.store(DONE, Ordering::Release);
        let body = lock(&self.body).take();
        drop(body);
    }
}

impl Wake for Task {
    fn wake(self: Arc<Self>) {
        self.wake_by_ref();
    }

    fn wake_by_ref(self: &Arc<Self>) {
        let mut state = self.state.load(Ordering::Acquire);
        loop {
            let next = match state {
                IDLE => SCHEDULED,
                RUNNING => RUNNING_WOKEN,
                // Already queued, already due to be queued again, or finished.
                _ => return,
            };
            match self
                .state
                .compare_exchange_weak(state, next, Ordering::AcqRel, Ordering::Acquire)
            {
                Ok(_) => break,
                Err(actual) => state = actual,
            }
        }
        if state == IDLE {
            if let Some(scheduler) = self.scheduler.upgrade() {
                scheduler.schedule(Arc::clone(self));
            }
        }
    }
}
