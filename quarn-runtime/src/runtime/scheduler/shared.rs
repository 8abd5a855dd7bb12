//! The state of a runtime that every thread driving it shares: its options, clock, timers,
//! run queues, sleeping threads and tasks.

use std::future::Future;
use std::sync::{Arc, Weak};
use std::task::Waker;
use std::time::Instant;

use super::activity::Activity;
use super::config::{Config, RuntimeFlavor, UnhandledPanic};
use super::idle::{self, Idle};
use super::local;
use super::main_wakeups::MainWakeups;
use super::queue::RunQueue;
use super::registry::Registry;
use crate::raw::clock::Clock;
use crate::raw::filled::filled;
use crate::raw::join::JoinHandle;
use crate::raw::task::{supervise, Schedule, Task, TaskExit};
use crate::raw::timers::{TimerKey, Timers};
use crate::sync::atomic::{AtomicBool, Ordering};
use crate::sync::{lock, Mutex, Parker};

pub(crate) struct Shared {
    pub(crate) config: Config,
    pub(crate) clock: Clock,
    /// One shard per local queue, fired by the threads of that queue.
    pub(super) timers: Timers,
    /// Tasks spawned or woken outside the threads that run tasks.
    pub(super) injection: RunQueue,
    pub(super) locals: Vec<RunQueue>,
    /// The parker of each worker thread, by index; empty on the current-thread flavor.
    pub(super) workers: Vec<Arc<Parker>>,
    pub(super) idle: Idle,
    pub(super) activity: Activity,
    registry: Registry,
    /// Every thread driving the runtime, to wake when the runtime stops or a thread leaves.
    drivers: Mutex<Vec<Arc<Parker>>>,
    stopped: AtomicBool,
}

impl Shared {
    pub(crate) fn new(config: Config) -> Shared {
        let workers = match config.flavor {
            RuntimeFlavor::MultiThread => config.worker_threads,
            RuntimeFlavor::CurrentThread => 0,
        };
        let locals = workers.max(1);
        Shared {
            config,
            clock: Clock::new(config.start_paused),
            timers: Timers::new(locals),
            injection: RunQueue::default(),
            locals: filled(locals, RunQueue::default),
            workers: filled(workers, Arc::default),
            idle: Idle::default(),
            activity: Activity::new(config.start_paused),
            registry: Registry::new(locals),
            drivers: Mutex::default(),
            stopped: AtomicBool::new(false),
        }
    }

    /// The parker of worker `index`.
    pub(crate) fn worker_parker(&self, index: usize) -> Arc<Parker> {
        Arc::clone(&self.workers[index])
    }

    pub(crate) fn spawn<F>(self: &Arc<Self>, future: F) -> JoinHandle<F::Output>
    where
        F: Future + Send + 'static,
        F::Output: Send + 'static,
    {
        let (body, join) = supervise(future);
        let scheduler: Weak<dyn Schedule> = Arc::downgrade(self) as Weak<dyn Schedule>;
        let task = Arc::new(Task::new(body, scheduler));
        if self.registry.insert(&task, &self.stopped) {
            self.push(task);
        } else {
            // Dropping the unpolled body tells the `JoinHandle` the task was cancelled.
            task.cancel();
        }
        join
    }

    /// The wakeups of a new `block_on` future, whose thread `parker` wakes.
    pub(crate) fn main_wakeups(&self, parker: &Arc<Parker>) -> MainWakeups {
        self.activity.main_wakeups(parker)
    }

    /// Queues `task` where the calling thread will find it, and wakes a sleeper for it.
    fn push(&self, task: Arc<Task>) {
        match local::queue(self) {
            Some(local) => self.locals[local].push(task),
            None => self.injection.push(task),
        }
        self.idle.notify_one();
    }

    pub(super) fn is_stopped(&self) -> bool {
        self.stopped.load(Ordering::SeqCst)
    }

    /// Whether any run queue holds a task.
    pub(super) fn has_queued_tasks(&self) -> bool {
        !self.injection.is_empty() || self.locals.iter().any(|local| !local.is_empty())
    }

    pub(super) fn task_finished(&self, task: &Arc<Task>, exit: TaskExit) {
        let removed = self.registry.remove(task);
        if exit == TaskExit::Panicked
            && self.config.unhandled_panic == UnhandledPanic::ShutdownRuntime
        {
            self.stop();
        }
        drop(removed);
    }

    /// Registers, or refreshes the waker of, the timer in `key`: in the shard of the
    /// calling thread's queue, which fires it. From any other thread, in shard 0, whose
    /// threads are woken to sleep until the new deadline if it is their earliest.
    pub(crate) fn register_timer(
        &self,
        key: &mut Option<TimerKey>,
        deadline: Instant,
        waker: &Waker,
    ) {
        if key.is_some_and(|existing| self.timers.update(&existing, waker)) {
            return;
        }
        let local = local::queue(self);
        let (registered, earliest) = self.timers.insert(
            local.unwrap_or(0),
            self.clock.ticks(deadline),
            waker.clone(),
        );
        *key = Some(registered);
        if earliest && local.is_none() {
            match self.workers.first() {
                Some(owner) => owner.unpark(),
                None => self.unpark_drivers(),
            }
        }
    }

    pub(crate) fn cancel_timer(&self, key: &TimerKey) {
        self.timers.remove(key);
    }

    pub(crate) fn thread_started(&self, parker: &Arc<Parker>) {
        lock(&self.drivers).push(Arc::clone(parker));
        self.activity.thread_started();
    }

    pub(crate) fn thread_stopped(&self, parker: &Arc<Parker>) {
        self.activity.thread_stopped();
        idle::remove(&mut lock(&self.drivers), parker);
        // The threads left may now all be idle, or have work the leaving thread queued
        // for itself: they look again.
        self.unpark_drivers();
    }

    fn unpark_drivers(&self) {
        lock(&self.drivers)
            .iter()
            .for_each(|driver| driver.unpark());
    }

    /// Stops the runtime: every thread driving it leaves at its next job.
    pub(crate) fn stop(&self) {
        self.stopped.store(true, Ordering::SeqCst);
        self.unpark_drivers();
    }

    /// Drops the future of every unfinished task, so their `JoinHandle`s report
    /// cancellation and whatever they held is released. Call once no thread drives the
    /// runtime any more.
    pub(crate) fn cancel_tasks(&self) {
        let tasks = self.registry.take_all();
        let mut queued = vec![self.injection.take_all()];
        for local in self.locals.iter() {
            queued.push(local.take_all());
        }
        let timers = self.timers.take_all();
        drop(queued);
        drop(timers);
        for task in &tasks {
            task.cancel();
        }
    }
}

impl Schedule for Shared {
    fn schedule(&self, task: Arc<Task>) {
        if !self.is_stopped() {
            self.push(task);
        }
    }
}
