//! Which local queue the calling thread runs tasks from, and of which runtime: what a task
//! spawned or woken here, or a timer registered here, goes to.

use std::cell::Cell;

use crate::sync::thread_local;

thread_local! {
    /// The runtime (by address) and local queue of the thread, while it runs tasks.
    static LOCAL_QUEUE: Cell<Option<(usize, usize)>> = const { Cell::new(None) };
}

fn address<R>(runtime: &R) -> usize {
    runtime as *const R as usize
}

/// The index of the calling thread's local queue in `runtime`, if it runs tasks there.
pub(super) fn queue<R>(runtime: &R) -> Option<usize> {
    LOCAL_QUEUE
        .with(Cell::get)
        .filter(|(current, _)| *current == address(runtime))
        .map(|(_, index)| index)
}

/// Makes queue `index` of `runtime` the calling thread's, until `leave`.
pub(super) fn enter<R>(runtime: &R, index: usize) {
    LOCAL_QUEUE.with(|current| current.set(Some((address(runtime), index))));
}

pub(super) fn leave() {
    LOCAL_QUEUE.with(|current| current.set(None));
}
