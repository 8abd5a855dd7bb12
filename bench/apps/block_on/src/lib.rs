//! Blocks the calling thread on one future, which is all the typical attribute's output
//! asks of a runtime; the builder's options are accepted and do nothing.

pub use bench_typical::{main, test};

pub mod runtime {
    use std::future::Future;
    use std::pin::pin;
    use std::sync::Arc;
    use std::task::{Context, Poll, Wake, Waker};
    use std::thread::{self, Thread};

    pub struct Builder;

    pub struct Runtime;

    pub enum UnhandledPanic {
        Ignore,
        ShutdownRuntime,
    }

    impl Builder {
        pub fn new_current_thread() -> Builder {
            Builder
        }

        pub fn new_multi_thread() -> Builder {
            Builder
        }

        pub fn enable_all(&mut self) -> &mut Builder {
            self
        }

        pub fn worker_threads(&mut self, _: usize) -> &mut Builder {
            self
        }

        pub fn start_paused(&mut self, _: bool) -> &mut Builder {
            self
        }

        pub fn unhandled_panic(&mut self, _: UnhandledPanic) -> &mut Builder {
            self
        }

        pub fn build(&mut self) -> std::io::Result<Runtime> {
            Ok(Runtime)
        }
    }

    /// Wakes the blocked thread.
    struct Unpark(Thread);

    impl Wake for Unpark {
        fn wake(self: Arc<Self>) {
            self.0.unpark();
        }
    }

    impl Runtime {
        pub fn block_on<F: Future>(&self, future: F) -> F::Output {
            let mut future = pin!(future);
            let waker = Waker::from(Arc::new(Unpark(thread::current())));
            let mut context = Context::from_waker(&waker);
            loop {
                if let Poll::Ready(output) = future.as_mut().poll(&mut context) {
                    return output;
                }
                thread::park();
            }
        }
    }
}
