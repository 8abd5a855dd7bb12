//! A flag for the scenarios: raised by a task or a thread, awaited by a future.

use std::future::poll_fn;
use std::task::{Poll, Waker};

use crate::sync::{lock, Mutex};

/// A flag that a task or a thread raises, waking whoever awaits it.
#[derive(Default)]
pub(super) struct Signal {
    state: Mutex<(bool, Option<Waker>)>,
}

impl Signal {
    pub(super) fn raise(&self) {
        let waiting = {
            let mut state = lock(&self.state);
            state.0 = true;
            state.1.take()
        };
        waiting.into_iter().for_each(Waker::wake);
    }

    pub(super) async fn raised(&self) {
        poll_fn(|cx| {
            let mut state = lock(&self.state);
            if state.0 {
                return Poll::Ready(());
            }
            state.1 = Some(cx.waker().clone());
            Poll::Pending
        })
        .await;
    }
}
