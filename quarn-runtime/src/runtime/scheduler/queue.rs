//! A run queue of tasks: a worker's own, or the injection queue of tasks from outside the
//! pool. Its length is mirrored in an atomic, so that idle threads look for work without
//! taking the locks of empty queues.

use std::collections::VecDeque;
use std::sync::Arc;

use crate::raw::task::Task;
use crate::sync::atomic::{AtomicUsize, Ordering};
use crate::sync::{lock, Mutex, MutexGuard};

#[derive(Default)]
pub(super) struct RunQueue {
    tasks: Mutex<VecDeque<Arc<Task>>>,
    /// `tasks.len()`, written only under the lock.
    len: AtomicUsize,
}

impl RunQueue {
    pub(super) fn push(&self, task: Arc<Task>) {
        let mut tasks = lock(&self.tasks);
        tasks.push_back(task);
        self.publish(&tasks);
    }

    pub(super) fn pop(&self) -> Option<Arc<Task>> {
        if self.is_empty() {
            return None;
        }
        let mut tasks = lock(&self.tasks);
        let task = tasks.pop_front();
        self.publish(&tasks);
        task
    }

    /// Moves up to `most` tasks, the oldest first, to `into`, and gives the first of them
    /// to run at once. The two locks are never held together, so two threads moving tasks
    /// between the same queues in opposite directions cannot deadlock.
    pub(super) fn move_to(&self, into: &RunQueue, most: usize) -> Option<Arc<Task>> {
        if self.is_empty() || most == 0 {
            return None;
        }
        let mut moved = VecDeque::new();
        let first = {
            let mut tasks = lock(&self.tasks);
            let first = tasks.pop_front();
            while moved.len() + 1 < most {
                let Some(task) = tasks.pop_front() else {
                    break;
                };
                moved.push_back(task);
            }
            self.publish(&tasks);
            first
        };
        if !moved.is_empty() {
            let mut tasks = lock(&into.tasks);
            while let Some(task) = moved.pop_front() {
                tasks.push_back(task);
            }
            into.publish(&tasks);
        }
        first
    }

    pub(super) fn len(&self) -> usize {
        self.len.load(Ordering::Relaxed)
    }

    pub(super) fn is_empty(&self) -> bool {
        self.len() == 0
    }

    /// Empties the queue, for shutdown.
    pub(super) fn take_all(&self) -> VecDeque<Arc<Task>> {
        let mut tasks = lock(&self.tasks);
        let all = std::mem::take(&mut *tasks);
        self.publish(&tasks);
        all
    }

    fn publish(&self, tasks: &MutexGuard<'_, VecDeque<Arc<Task>>>) {
        self.len.store(tasks.len(), Ordering::Relaxed);
    }
}
