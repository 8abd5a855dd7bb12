//! The scheduler that both flavors share: one run queue, the timers and the clock behind
//! one lock, and the loop that hands each thread its next job or puts it to sleep.
//!
//! Every thread that drives the runtime (worker threads, and threads inside `block_on`)
//! asks `next_job` for work. A thread with nothing to do waits on `wakeup`; it is counted
//! in `State::running` only while it is not waiting, which is how a paused clock knows
//! that every task is idle.

use std::cell::Cell;
use std::collections::{HashMap, VecDeque};
use std::future::Future;
use std::sync::atomic::{AtomicU8, Ordering};
use std::sync::{Arc, Condvar, Mutex, MutexGuard, PoisonError, Weak};
use std::task::{Wake, Waker};
use std::time::{Duration, Instant};

use super::builder::{Config, UnhandledPanic};
use super::handle::{self, Handle};
use crate::task::raw::{self, Task, TaskExit};
use crate::task::JoinHandle;
use crate::time::clock::Clock;
use crate::time::timers::{TimerKey, Timers};

/// What a thread driving the runtime does next.
pub(crate) enum Job {
    /// Poll the future of the `block_on` that asked.
    PollMain,
    /// Poll this task.
    Run(Arc<Task>),
    /// The runtime has stopped: leave.
    Stop,
}

pub(crate) struct Shared {
    pub(crate) config: Config,
    pub(crate) clock: Clock,
    state: Mutex<State>,
    /// Signalled whenever work arrives, the earliest deadline moves closer, a thread leaves,
    /// or the runtime stops.
    wakeup: Condvar,
}

struct State {
    queue: VecDeque<Arc<Task>>,
    /// Every unfinished task, by id: the runtime owns its tasks, so a task whose waker
    /// nobody holds stays alive, and shutting down can cancel them all.
    tasks: HashMap<u64, Arc<Task>>,
    next_task_id: u64,
    timers: Timers,
    /// Threads driving the runtime that are not waiting for work.
    running: usize,
    /// `block_on` futures woken and not yet polled.
    main_wakeups: usize,
    stopped: bool,
}

impl State {
    /// Nothing can happen until a timer fires: no thread but the caller is busy, and no
    /// task or `block_on` future is waiting to be polled.
    fn all_idle(&self) -> bool {
        self.running == 1 && self.queue.is_empty() && self.main_wakeups == 0
    }
}

/// Locks `mutex`, ignoring poison: no code that can panic runs while the runtime's locks
/// are held, so a poisoned lock still guards consistent data.
pub(crate) fn lock<T>(mutex: &Mutex<T>) -> MutexGuard<'_, T> {
    mutex.lock().unwrap_or_else(PoisonError::into_inner)
}

impl Shared {
    pub(crate) fn new(config: Config) -> Shared {
        Shared {
            config,
            clock: Clock::new(config.start_paused),
            state: Mutex::new(State {
                queue: VecDeque::new(),
                tasks: HashMap::new(),
                next_task_id: 0,
                timers: Timers::default(),
                running: 0,
                main_wakeups: 0,
                stopped: false,
            }),
            wakeup: Condvar::new(),
        }
    }

    pub(crate) fn spawn<F>(self: &Arc<Self>, future: F) -> JoinHandle<F::Output>
    where
        F: Future + Send + 'static,
        F::Output: Send + 'static,
    {
        let (body, join) = raw::supervise(future);
        let mut state = lock(&self.state);
        if state.stopped {
            drop(state);
            // Dropping the unpolled body tells the `JoinHandle` the task was cancelled.
            drop(body);
            return join;
        }
        let id = state.next_task_id;
        state.next_task_id += 1;
        let task = Arc::new(Task::new(id, body, Arc::downgrade(self)));
        state.tasks.insert(id, Arc::clone(&task));
        state.queue.push_back(task);
        self.wakeup.notify_all();
        join
    }

    /// Queues a woken task.
    pub(crate) fn schedule(&self, task: Arc<Task>) {
        let mut state = lock(&self.state);
        if state.stopped {
            return;
        }
        state.queue.push_back(task);
        self.wakeup.notify_all();
    }

    pub(crate) fn task_finished(&self, id: u64, exit: TaskExit) {
        let mut state = lock(&self.state);
        let task = state.tasks.remove(&id);
        if exit == TaskExit::Panicked
            && self.config.unhandled_panic == UnhandledPanic::ShutdownRuntime
        {
            state.stopped = true;
            self.wakeup.notify_all();
        }
        drop(state);
        drop(task);
    }

    /// Registers, or refreshes the waker of, the timer in `key`.
    pub(crate) fn register_timer(
        &self,
        key: &mut Option<TimerKey>,
        deadline: Instant,
        waker: &Waker,
    ) {
        let mut state = lock(&self.state);
        if let Some(existing) = key {
            if let Some(old) = state.timers.update(existing, waker) {
                drop(state);
                drop(old);
                return;
            }
        }
        let earliest = state
            .timers
            .next_deadline()
            .is_none_or(|next| deadline < next);
        *key = Some(state.timers.insert(deadline, waker.clone()));
        if earliest {
            // Waiting threads sleep until the deadline they saw; this one is sooner.
            self.wakeup.notify_all();
        }
    }

    pub(crate) fn cancel_timer(&self, key: &TimerKey) {
        let removed = lock(&self.state).timers.remove(key);
        drop(removed);
    }

    /// Hands the calling thread its next job, waiting until there is one. `main` is the
    /// wakeups of the caller's `block_on` future, if it has one; `runs_tasks` says whether
    /// the caller polls spawned tasks.
    pub(crate) fn next_job(&self, main: Option<&MainWakeups>, runs_tasks: bool) -> Job {
        let mut state = lock(&self.state);
        loop {
            if state.stopped {
                return Job::Stop;
            }
            let due = state.timers.take_due(self.clock.now());
            if !due.is_empty() {
                drop(state);
                due.into_iter().for_each(Waker::wake);
                state = lock(&self.state);
                continue;
            }
            if let Some(job) = ready_job(&mut state, main, runs_tasks) {
                return job;
            }
            state = self.idle(state);
        }
    }

    /// Called with nothing to do: advances a paused clock when every task is idle,
    /// otherwise waits for a wakeup or for the next deadline of the real clock.
    fn idle<'a>(&'a self, state: MutexGuard<'a, State>) -> MutexGuard<'a, State> {
        let next_deadline = state.timers.next_deadline();
        if self.clock.is_paused() {
            return match next_deadline {
                Some(deadline) if state.all_idle() => {
                    self.clock.advance_to(deadline);
                    state
                }
                _ => self.wait(state, None),
            };
        }
        match next_deadline {
            Some(deadline) => match deadline.checked_duration_since(self.clock.now()) {
                Some(timeout) if !timeout.is_zero() => self.wait(state, Some(timeout)),
                _ => state,
            },
            None => self.wait(state, None),
        }
    }

    fn wait<'a>(
        &'a self,
        mut state: MutexGuard<'a, State>,
        timeout: Option<Duration>,
    ) -> MutexGuard<'a, State> {
        state.running -= 1;
        let mut state = match timeout {
            Some(timeout) => {
                self.wakeup
                    .wait_timeout(state, timeout)
                    .unwrap_or_else(PoisonError::into_inner)
                    .0
            }
            None => self
                .wakeup
                .wait(state)
                .unwrap_or_else(PoisonError::into_inner),
        };
        state.running += 1;
        state
    }

    pub(crate) fn thread_started(&self) {
        lock(&self.state).running += 1;
    }

    pub(crate) fn thread_stopped(&self) {
        lock(&self.state).running -= 1;
        // The threads left may now all be idle; one of them has to notice.
        self.wakeup.notify_all();
    }

    /// Stops the runtime: every thread driving it leaves at its next job.
    pub(crate) fn stop(&self) {
        lock(&self.state).stopped = true;
        self.wakeup.notify_all();
    }

    /// Drops the future of every unfinished task, so their `JoinHandle`s report
    /// cancellation and whatever they held is released. Call once no thread drives the
    /// runtime any more.
    pub(crate) fn cancel_tasks(&self) {
        let (tasks, queue, timers) = {
            let mut state = lock(&self.state);
            (
                std::mem::take(&mut state.tasks),
                std::mem::take(&mut state.queue),
                state.timers.take_all(),
            )
        };
        drop(queue);
        drop(timers);
        tasks.into_values().for_each(|task| task.cancel());
    }
}

/// The next job that is ready to run, if any. A woken `block_on` future and the queued
/// tasks take turns, so that neither keeps the other waiting for ever.
fn ready_job(state: &mut State, main: Option<&MainWakeups>, runs_tasks: bool) -> Option<Job> {
    let tasks_turn = main.is_none_or(|main| main.polled_last.get());
    if runs_tasks && tasks_turn {
        if let Some(task) = state.queue.pop_front() {
            main.inspect(|main| main.polled_last.set(false));
            return Some(Job::Run(task));
        }
    }
    if let Some(main) = main.filter(|main| main.take(state)) {
        main.polled_last.set(true);
        return Some(Job::PollMain);
    }
    if runs_tasks {
        return state.queue.pop_front().map(Job::Run);
    }
    None
}

/// Drives one worker thread of the multi-thread runtime until the runtime stops.
pub(crate) fn run_worker(handle: &Handle) {
    let _entered = handle::enter(handle);
    while let Job::Run(task) = handle.shared.next_job(None, true) {
        task.run(&handle.shared);
    }
}

/// The wakeups of one `block_on` future. Dropping it retires its waker, so a wakeup that
/// arrives too late (or one left pending when the future panicked) is not counted as
/// work waiting to be done, which would keep a paused clock from advancing.
pub(crate) struct MainWakeups {
    waker: Arc<MainWaker>,
    /// Whether the last job that the `block_on` thread took was a poll of its future.
    polled_last: Cell<bool>,
}

/// The waker of a `block_on` future: waking it asks the blocked thread to poll again.
struct MainWaker {
    runtime: Weak<Shared>,
    /// `IDLE`, `WOKEN` or `RETIRED`; changed only under the state lock, together with
    /// `State::main_wakeups`.
    status: AtomicU8,
}

const IDLE: u8 = 0;
const WOKEN: u8 = 1;
const RETIRED: u8 = 2;

impl MainWakeups {
    /// Wakeups of a future that has not been polled yet: the first one is pending.
    pub(crate) fn new(runtime: &Arc<Shared>) -> MainWakeups {
        let waker = Arc::new(MainWaker {
            runtime: Arc::downgrade(runtime),
            status: AtomicU8::new(IDLE),
        });
        waker.wake_by_ref();
        MainWakeups {
            waker,
            polled_last: Cell::new(false),
        }
    }

    pub(crate) fn waker(&self) -> Waker {
        Waker::from(Arc::clone(&self.waker))
    }

    fn take(&self, state: &mut State) -> bool {
        let woken = self
            .waker
            .status
            .compare_exchange(WOKEN, IDLE, Ordering::AcqRel, Ordering::Acquire)
            .is_ok();
        if woken {
            state.main_wakeups -= 1;
        }
        woken
    }
}

impl Drop for MainWakeups {
    fn drop(&mut self) {
        if let Some(runtime) = self.waker.runtime.upgrade() {
            let mut state = lock(&runtime.state);
            if self.waker.status.swap(RETIRED, Ordering::AcqRel) == WOKEN {
                state.main_wakeups -= 1;
            }
        }
    }
}

impl Wake for MainWaker {
    fn wake(self: Arc<Self>) {
        self.wake_by_ref();
    }

    fn wake_by_ref(self: &Arc<Self>) {
        let Some(runtime) = self.runtime.upgrade() else {
            return;
        };
        let mut state = lock(&runtime.state);
        let woken = self
            .status
            .compare_exchange(IDLE, WOKEN, Ordering::AcqRel, Ordering::Acquire)
            .is_ok();
        if woken {
            state.main_wakeups += 1;
            runtime.wakeup.notify_all();
        }
    }
}
