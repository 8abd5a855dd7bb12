//! The scheduler of both flavors.
//!
//! Each thread that runs tasks has a local run queue: one per worker thread on the
//! multi-thread flavor; on the current-thread flavor a single one, which the threads
//! inside `block_on` share. Tasks spawned or woken on such a thread go to its own queue;
//! from anywhere else they go to the injection queue. A thread without work takes a batch
//! from the injection queue, then steals half of another worker's queue, then sleeps
//! (`idle`). Timers live in one shard per local queue (`time::timers`).
//!
//! A paused clock moves only when every task is idle. `active` counts the threads driving
//! the runtime that are not parked; the thread whose parking brings it to zero, seeing no
//! queued task and no woken `block_on` future, advances the clock to the earliest timer
//! and fires it. Both happen under `active`'s lock, which a thread also takes to count
//! itself active again, so no thread can act on the runtime between the check and the
//! firing. A runtime on the real clock never takes that lock.

mod driver;
mod idle;
mod main_wakeups;
mod queue;
mod registry;

use std::future::Future;
use std::sync::{Arc, Weak};
use std::task::Waker;
use std::time::{Duration, Instant};

pub(crate) use driver::{run_worker, Driver, Job};
pub(crate) use main_wakeups::MainWakeups;

use super::config::{Config, RuntimeFlavor, UnhandledPanic};
use crate::sync::atomic::{AtomicBool, AtomicUsize, Ordering};
use crate::sync::{lock, Mutex, Parker};
use crate::task::join::JoinHandle;
use crate::task::raw::{self, Schedule, Task, TaskExit};
use crate::time::clock::Clock;
use crate::time::timers::{TimerKey, Timers};
use idle::Idle;
use queue::RunQueue;
use registry::Registry;

pub(crate) struct Shared {
    pub(crate) config: Config,
    pub(crate) clock: Clock,
    /// One shard per local queue, fired by the threads of that queue.
    timers: Timers,
    /// Tasks spawned or woken outside the threads that run tasks.
    injection: RunQueue,
    locals: Box<[RunQueue]>,
    /// The parker of each worker thread, by index; empty on the current-thread flavor.
    workers: Box<[Arc<Parker>]>,
    idle: Idle,
    registry: Registry,
    /// Every thread driving the runtime, to wake when the runtime stops or a thread leaves.
    drivers: Mutex<Vec<Arc<Parker>>>,
    /// Threads driving the runtime that are not parked; kept only on a paused clock.
    active: Mutex<usize>,
    /// `block_on` futures woken and not yet polled.
    main_wakeups: AtomicUsize,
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
            locals: (0..locals).map(|_| RunQueue::default()).collect(),
            workers: (0..workers).map(|_| Arc::default()).collect(),
            idle: Idle::default(),
            registry: Registry::new(locals),
            drivers: Mutex::default(),
            active: Mutex::new(0),
            main_wakeups: AtomicUsize::new(0),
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
        let (body, join) = raw::supervise(future);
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

    /// Queues `task` where the calling thread will find it, and wakes a sleeper for it.
    fn push(&self, task: Arc<Task>) {
        match driver::local_queue(self) {
            Some(local) => self.locals[local].push(task),
            None => self.injection.push(task),
        }
        self.idle.notify_one();
    }

    fn is_stopped(&self) -> bool {
        self.stopped.load(Ordering::SeqCst)
    }

    /// Whether any run queue holds a task.
    fn has_queued_tasks(&self) -> bool {
        !self.injection.is_empty() || self.locals.iter().any(|local| !local.is_empty())
    }

    fn task_finished(&self, task: &Arc<Task>, exit: TaskExit) {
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
        let local = driver::local_queue(self);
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

    /// Wakes the tasks whose timers in `shard` are due.
    fn fire_due_timers(&self, shard: usize) {
        let Some(earliest) = self.timers.earliest(shard) else {
            return;
        };
        let now = self.clock.ticks(self.clock.now());
        if earliest <= now {
            self.timers
                .take_due(shard, now)
                .into_iter()
                .for_each(Waker::wake);
        }
    }

    /// Parks the calling thread on `parker` for at most `timeout`. On a paused clock the
    /// thread counts as inactive meanwhile; when it is the last one and nothing is queued
    /// or woken, it advances the clock to the earliest timer and fires it instead, and
    /// returns at once.
    fn park(&self, parker: &Parker, timeout: Option<Duration>) {
        if !self.clock.is_paused() {
            parker.park(timeout);
            return;
        }
        let mut active = lock(&self.active);
        *active -= 1;
        if *active == 0 && self.is_idle() {
            if let Some(deadline) = self.timers.earliest_of_all() {
                self.clock.advance_to(deadline);
                (0..self.timers.shards()).for_each(|shard| self.fire_due_timers(shard));
                *active += 1;
                return;
            }
        }
        drop(active);
        parker.park(None);
        *lock(&self.active) += 1;
    }

    /// Nothing can happen until a timer fires: no task queued, no `block_on` future woken.
    /// Only meaningful with no thread active.
    fn is_idle(&self) -> bool {
        !self.has_queued_tasks() && self.main_wakeups.load(Ordering::SeqCst) == 0
    }

    pub(crate) fn thread_started(&self, parker: &Arc<Parker>) {
        lock(&self.drivers).push(Arc::clone(parker));
        if self.clock.is_paused() {
            *lock(&self.active) += 1;
        }
    }

    pub(crate) fn thread_stopped(&self, parker: &Arc<Parker>) {
        if self.clock.is_paused() {
            *lock(&self.active) -= 1;
        }
        lock(&self.drivers).retain(|driver| !Arc::ptr_eq(driver, parker));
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
        let queued: Vec<_> = std::iter::once(&self.injection)
            .chain(self.locals.iter())
            .flat_map(RunQueue::take_all)
            .collect();
        let timers = self.timers.take_all();
        drop(queued);
        drop(timers);
        tasks.iter().for_each(|task| task.cancel());
    }
}

impl Schedule for Shared {
    fn schedule(&self, task: Arc<Task>) {
        if !self.is_stopped() {
            self.push(task);
        }
    }
}
