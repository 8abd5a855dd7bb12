//! Helpers shared by the runtime's tests: the two flavors as a table, a guard that turns a
//! hang into a failure, and a gate that shows how many threads run at once.

// Each test file uses only some of these.
#![allow(dead_code)]

use std::panic;
use std::sync::{mpsc, Condvar, Mutex};
use std::thread;
use std::time::Duration;

use quarn::runtime::{Builder, Runtime};

/// How long a test may take before it counts as hung. Far above what any test needs, so it
/// never fires on a slow machine; it only keeps a lost wakeup from hanging the suite.
pub const HANG_LIMIT: Duration = Duration::from_secs(60);

/// A builder for each flavor, by name; the multi-thread one with two workers.
pub fn flavors() -> [(&'static str, Builder); 2] {
    let mut multi = Builder::new_multi_thread();
    multi.worker_threads(2);
    [
        ("current_thread", Builder::new_current_thread()),
        ("multi_thread", multi),
    ]
}

/// Builds `builder` with everything enabled.
pub fn build(mut builder: Builder) -> Runtime {
    builder
        .enable_all()
        .build()
        .expect("Failed building the Runtime")
}

/// Runs `test` on a thread of its own and gives its result, or fails when it has not
/// finished within `HANG_LIMIT`. A panic of `test` is passed on unchanged.
pub fn without_hanging<T: Send + 'static>(test: impl FnOnce() -> T + Send + 'static) -> T {
    let (done, result) = mpsc::channel();
    let thread = thread::spawn(move || {
        let _ = done.send(test());
    });
    match result.recv_timeout(HANG_LIMIT) {
        Ok(value) => value,
        Err(mpsc::RecvTimeoutError::Disconnected) => match thread.join() {
            Err(payload) => panic::resume_unwind(payload),
            Ok(()) => unreachable!("the test thread ended without a result or a panic"),
        },
        Err(mpsc::RecvTimeoutError::Timeout) => panic!("still running after {HANG_LIMIT:?}: hung"),
    }
}

/// The message of a caught panic.
pub fn panic_message(payload: &(dyn std::any::Any + Send)) -> String {
    payload
        .downcast_ref::<&str>()
        .map(|text| (*text).to_owned())
        .or_else(|| payload.downcast_ref::<String>().cloned())
        .unwrap_or_default()
}

/// Lets `count` threads through once all of them have arrived; `false` when they do not
/// all arrive in time.
pub struct Gate {
    arrived: Mutex<usize>,
    all_in: Condvar,
    count: usize,
}

impl Gate {
    pub fn new(count: usize) -> Gate {
        Gate {
            arrived: Mutex::new(0),
            all_in: Condvar::new(),
            count,
        }
    }

    pub fn arrive_and_wait(&self) -> bool {
        let mut arrived = self.arrived.lock().unwrap();
        *arrived += 1;
        self.all_in.notify_all();
        let (arrived, _) = self
            .all_in
            .wait_timeout_while(arrived, Duration::from_secs(20), |arrived| {
                *arrived < self.count
            })
            .unwrap();
        *arrived >= self.count
    }
}
