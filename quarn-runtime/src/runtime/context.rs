//! Which runtime the current thread is driving: the one whose `block_on` runs here, or
//! whose worker thread this is.

use std::cell::RefCell;
use std::sync::Arc;

use super::scheduler::Shared;
use crate::sync::{thread_local, Parker};

thread_local! {
    static CURRENT: RefCell<Option<Arc<Shared>>> = const { RefCell::new(None) };
}

/// Calls `f` with the runtime driving this thread; `None` outside a runtime.
pub(crate) fn with_current<R>(f: impl FnOnce(&Arc<Shared>) -> R) -> Option<R> {
    CURRENT.with(|current| current.borrow().as_ref().map(f))
}

/// The runtime driving this thread, or a panic that names `what` needed one.
pub(crate) fn current(what: &str) -> Arc<Shared> {
    with_current(Arc::clone).unwrap_or_else(|| outside_a_runtime(what))
}

/// The panic of `what`, called outside a runtime.
pub(crate) fn outside_a_runtime(what: &str) -> ! {
    panic!(
        "{what} was called outside a quarn runtime: call it from a spawned task or from the \
         future passed to `Runtime::block_on`"
    )
}

/// Marks the current thread as driving a runtime until dropped, and counts it among the
/// runtime's threads that can make progress.
pub(crate) struct Entered {
    shared: Arc<Shared>,
    parker: Arc<Parker>,
}

/// Enters `shared` on the current thread, which `parker` wakes.
///
/// # Panics
/// When the thread already drives a runtime: a nested `block_on` would stall the tasks of
/// the outer one, or poll them re-entrantly.
pub(crate) fn enter(shared: &Arc<Shared>, parker: &Arc<Parker>) -> Entered {
    CURRENT.with(|current| {
        let mut current = current.borrow_mut();
        assert!(
            current.is_none(),
            "cannot start a runtime from within a runtime: `block_on` was called on a \
             thread that is already driving a quarn runtime (inside a task or another \
             `block_on`)"
        );
        *current = Some(Arc::clone(shared));
    });
    shared.thread_started(parker);
    Entered {
        shared: Arc::clone(shared),
        parker: Arc::clone(parker),
    }
}

impl Drop for Entered {
    fn drop(&mut self) {
        CURRENT.with(|current| current.borrow_mut().take());
        self.shared.thread_stopped(&self.parker);
    }
}
