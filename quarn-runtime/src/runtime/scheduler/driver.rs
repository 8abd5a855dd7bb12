//! The loop of a thread driving the runtime: it hands the thread its next job (a task, or
//! a poll of its `block_on` future), looks for work where it may be, fires the timers the
//! thread is responsible for, and parks the thread when there is nothing to do.

use std::sync::Arc;

use super::local;
use super::main_wakeups::MainWakeups;
use super::queue::RunQueue;
use super::shared::Shared;
use crate::raw::task::{Polled, Schedule, Task};
use crate::sync::atomic::{fence, Ordering};
use crate::sync::Parker;

/// How many jobs a thread takes from its own queue before it looks at the injection queue
/// first, so that tasks queued from outside are not starved by a queue that never empties.
const INJECTION_INTERVAL: u32 = 61;

/// The most tasks a thread moves from the injection queue to its own at a time.
const INJECTION_BATCH: usize = 64;

/// What a thread driving the runtime does next.
pub(crate) enum Job {
    /// Poll the future of the `block_on` that asked.
    PollMain,
    /// Poll this task.
    Run(Arc<Task>),
    /// The runtime has stopped: leave.
    Stop,
}

pub(crate) struct Driver<'a> {
    shared: &'a Shared,
    parker: Arc<Parker>,
    /// The local queue whose tasks and timers this thread runs; `None` inside `block_on`
    /// on the multi-thread flavor, which polls only its own future.
    local: Option<usize>,
    /// Whether this thread counts in `Idle::searching`.
    searching: bool,
    /// Whether the last job was a poll of the `block_on` future, so that it and the tasks
    /// take turns and neither keeps the other waiting for ever.
    polled_main_last: bool,
    ticks: u32,
    /// State of the generator that picks where stealing starts.
    random: u32,
}

/// Drives worker thread `index` of the multi-thread runtime until the runtime stops.
pub(crate) fn run_worker(shared: &Shared, index: usize) {
    let mut driver = Driver::new(shared, shared.worker_parker(index), Some(index));
    while let Job::Run(task) = driver.next_job(None) {
        driver.run(task);
    }
}

impl<'a> Driver<'a> {
    /// The driver of a `block_on` on `parker`'s thread: on the current-thread flavor it
    /// runs the tasks too.
    pub(crate) fn for_block_on(shared: &'a Shared, parker: Arc<Parker>) -> Driver<'a> {
        let local = shared.workers.is_empty().then_some(0);
        Driver::new(shared, parker, local)
    }

    fn new(shared: &'a Shared, parker: Arc<Parker>, local: Option<usize>) -> Driver<'a> {
        if let Some(index) = local {
            local::enter(shared, index);
        }
        Driver {
            shared,
            parker,
            local,
            searching: false,
            polled_main_last: false,
            ticks: 0,
            random: 0x9E37_79B9 ^ local.map_or(0, |index| index as u32),
        }
    }

    /// Hands the thread its next job, waiting until there is one. `main` is the wakeups
    /// of the caller's `block_on` future, if it has one.
    pub(crate) fn next_job(&mut self, main: Option<&MainWakeups>) -> Job {
        loop {
            if self.shared.is_stopped() {
                return Job::Stop;
            }
            self.ticks = self.ticks.wrapping_add(1);
            if let Some(local) = self.local {
                self.shared.timers.fire_due(local, &self.shared.clock);
            }
            if let Some(job) = self.ready_job(main) {
                self.found_work();
                return job;
            }
            self.park(main);
        }
    }

    /// Polls `task` once and settles what came of it.
    pub(crate) fn run(&mut self, task: Arc<Task>) {
        match task.run() {
            Polled::Pending => {}
            Polled::Woken => self.shared.schedule(task),
            Polled::Finished(exit) => self.shared.task_finished(&task, exit),
        }
    }

    fn ready_job(&mut self, main: Option<&MainWakeups>) -> Option<Job> {
        let Some(local) = self.local else {
            return main.filter(|main| main.take()).map(|_| Job::PollMain);
        };
        let tasks_turn = main.is_none() || self.polled_main_last;
        if tasks_turn {
            if let Some(task) = self.find_task(local) {
                self.polled_main_last = false;
                return Some(Job::Run(task));
            }
        }
        if main.is_some_and(|main| main.take()) {
            self.polled_main_last = true;
            return Some(Job::PollMain);
        }
        if tasks_turn {
            return None;
        }
        self.find_task(local).map(Job::Run)
    }

    fn find_task(&mut self, local: usize) -> Option<Arc<Task>> {
        let queue = &self.shared.locals[local];
        if self.ticks % INJECTION_INTERVAL == 0 {
            if let Some(task) = self.take_injected(queue) {
                return Some(task);
            }
        }
        queue
            .pop()
            .or_else(|| self.take_injected(queue))
            .or_else(|| self.steal(local))
    }

    /// Moves a fair share of the injection queue to `queue` and gives its first task.
    fn take_injected(&self, queue: &RunQueue) -> Option<Arc<Task>> {
        let injection = &self.shared.injection;
        let share = injection.len() / self.shared.locals.len() + 1;
        let task = injection.move_to(queue, share.min(INJECTION_BATCH))?;
        if !queue.is_empty() {
            // Other threads may take part of what this one cannot start yet.
            self.shared.idle.notify_one();
        }
        Some(task)
    }

    /// Takes half of another worker's queue, trying each in turn from a random one.
    fn steal(&mut self, local: usize) -> Option<Arc<Task>> {
        let locals = &self.shared.locals;
        if locals.len() == 1 {
            return None;
        }
        if !self.searching {
            self.searching = true;
            self.shared.idle.start_searching();
        }
        let start = self.next_random() as usize % locals.len();
        for offset in 0..locals.len() {
            let victim = (start + offset) % locals.len();
            if victim == local {
                continue;
            }
            let victim = &locals[victim];
            if let Some(task) = victim.move_to(&locals[local], (victim.len() + 1) / 2) {
                return Some(task);
            }
        }
        None
    }

    /// Xorshift: enough to spread thieves over their victims.
    fn next_random(&mut self) -> u32 {
        self.random ^= self.random << 13;
        self.random ^= self.random >> 17;
        self.random ^= self.random << 5;
        self.random
    }

    /// Stops searching; the last searcher to find work wakes a sleeper for what is left.
    fn found_work(&mut self) {
        if !self.searching {
            return;
        }
        self.searching = false;
        if self.shared.idle.stop_searching() && self.shared.has_queued_tasks() {
            self.shared.idle.notify_one();
        }
    }

    /// Parks the thread until it may have work, or lets it advance a paused clock when
    /// the whole runtime is idle. See `Idle` for why no wakeup is lost between the last
    /// look for work and the sleep.
    fn park(&mut self, main: Option<&MainWakeups>) {
        let shared = self.shared;
        let runs_tasks = self.local.is_some();
        if runs_tasks {
            shared.idle.sleep(&self.parker);
        }
        if self.searching {
            self.searching = false;
            shared.idle.stop_searching();
        }
        fence(Ordering::SeqCst);
        let has_work = shared.is_stopped()
            || main.is_some_and(MainWakeups::is_woken)
            || (runs_tasks && shared.has_queued_tasks());
        if !has_work {
            shared.activity.park(
                &self.parker,
                self.timer_timeout(),
                &shared.clock,
                &shared.timers,
                || shared.has_queued_tasks(),
            );
        }
        if runs_tasks && !shared.idle.wake(&self.parker) {
            self.searching = true;
        }
    }

    /// How long a parked thread may sleep before a timer it fires is due: on the real
    /// clock, until the earliest deadline of its shard.
    fn timer_timeout(&self) -> Option<std::time::Duration> {
        let shared = self.shared;
        if shared.clock.is_paused() {
            return None;
        }
        let deadline = shared.timers.earliest(self.local?)?;
        Some(
            shared
                .clock
                .instant(deadline)
                .saturating_duration_since(std::time::Instant::now()),
        )
    }
}

impl Drop for Driver<'_> {
    fn drop(&mut self) {
        if self.searching {
            self.shared.idle.stop_searching();
        }
        if self.local.is_some() {
            local::leave();
        }
    }
}
