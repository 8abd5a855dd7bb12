//! `Runtime`: a running runtime, its worker threads and `block_on`.

use std::fmt;
use std::future::Future;
use std::io;
use std::pin::pin;
use std::sync::Arc;
use std::task::{Context, Poll, Waker};

use super::context;
use super::handle::Handle;
use super::scheduler::{self, Config, Driver, Job, MainWakeups, RuntimeFlavor, Shared};
use crate::raw::join::JoinHandle;
use crate::sync::{thread, Parker};

/// A running runtime: its scheduler, its clock and, for the multi-thread flavor, its
/// worker threads. Dropping it stops the workers and cancels every unfinished task.
pub struct Runtime {
    handle: Handle,
    workers: Vec<thread::JoinHandle<()>>,
}

impl Runtime {
    pub(crate) fn start(config: Config) -> io::Result<Runtime> {
        let mut runtime = Runtime {
            handle: Handle {
                shared: Arc::new(Shared::new(config)),
            },
            workers: Vec::new(),
        };
        if config.flavor == RuntimeFlavor::MultiThread {
            for index in 0..config.worker_threads {
                let shared = Arc::clone(&runtime.handle.shared);
                // On failure `runtime` is dropped, which stops the workers already started.
                let worker = thread::Builder::new()
                    .name(format!("quarn-worker-{index}"))
                    .spawn(move || {
                        let _entered = context::enter(&shared, &shared.worker_parker(index));
                        scheduler::run_worker(&shared, index);
                    })?;
                runtime.workers.push(worker);
            }
        }
        Ok(runtime)
    }

    /// Runs `future` to completion on the current thread and returns its output. On the
    /// current-thread flavor, spawned tasks run on this thread meanwhile.
    ///
    /// # Panics
    /// When called on a thread that already drives a runtime, and when a spawned task
    /// panics on a runtime built with
    /// [`UnhandledPanic::ShutdownRuntime`](crate::runtime::UnhandledPanic::ShutdownRuntime). A panic of
    /// `future` itself propagates.
    pub fn block_on<F: Future>(&self, future: F) -> F::Output {
        let shared = &self.handle.shared;
        let blocked = Blocked::enter(shared);
        let mut cx = Context::from_waker(&blocked.waker);
        let mut future = pin!(future);
        let mut driver = blocked.driver(shared);
        loop {
            blocked.run_until_woken(&mut driver);
            if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
                return output;
            }
        }
    }

    /// Spawns a task on this runtime; see [`crate::spawn`].
    pub fn spawn<F>(&self, future: F) -> JoinHandle<F::Output>
    where
        F: Future + Send + 'static,
        F::Output: Send + 'static,
    {
        self.handle.spawn(future)
    }

    /// A handle to this runtime.
    pub fn handle(&self) -> &Handle {
        &self.handle
    }
}

/// The thread inside a `block_on`, entered into the runtime, and the wakeups of its future:
/// all of `block_on` that does not depend on the future's type, so that a user's build
/// compiles only the polling loop for each future. Its fields drop in the order the
/// future's wakeups need: the waker, the wakeups, then the thread leaves the runtime.
struct Blocked {
    waker: Waker,
    main: MainWakeups,
    _entered: context::Entered,
    parker: Arc<Parker>,
}

impl Blocked {
    fn enter(shared: &Arc<Shared>) -> Blocked {
        let parker = Arc::new(Parker::default());
        let entered = context::enter(shared, &parker);
        let main = shared.main_wakeups(&parker);
        Blocked {
            waker: main.waker(),
            main,
            _entered: entered,
            parker,
        }
    }

    fn driver<'a>(&self, shared: &'a Shared) -> Driver<'a> {
        Driver::for_block_on(shared, Arc::clone(&self.parker))
    }

    /// Runs the thread's jobs until the future is to be polled.
    fn run_until_woken(&self, driver: &mut Driver<'_>) {
        loop {
            match driver.next_job(Some(&self.main)) {
                Job::PollMain => return,
                Job::Run(task) => driver.run(task),
                // Only a task's panic stops a runtime while `block_on` borrows it.
                Job::Stop => panic!(
                    "a spawned task panicked and the runtime was built with \
                     `UnhandledPanic::ShutdownRuntime`, so it has shut down"
                ),
            }
        }
    }
}

impl Drop for Runtime {
    fn drop(&mut self) {
        self.handle.shared.stop();
        while let Some(worker) = self.workers.pop() {
            // A worker never unwinds: task panics are caught where the task is polled.
            let _ = worker.join();
        }
        self.handle.shared.cancel_tasks();
    }
}

impl fmt::Debug for Runtime {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Runtime")
            .field("handle", &self.handle)
            .finish_non_exhaustive()
    }
}
