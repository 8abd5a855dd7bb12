// Every option of #[quarn::main] and the builder chain it becomes.

#[quarn::main]
async fn main() {
    println!("multi-thread by default");
}

#[quarn::main(flavor = "current_thread")]
async fn current() -> u8 {
    1
}

#[quarn::main(flavor = "multi_thread", worker_threads = 4)]
async fn workers() {
    run().await;
}

#[quarn::main(flavor = "current_thread", start_paused = true, unhandled_panic = "shutdown_runtime")]
async fn paused() {}

#[quarn::main(flavor = "current_thread", unhandled_panic = "ignore", crate = "::runtime::quarn")]
pub(crate) async unsafe fn renamed<T: Send>(value: T) -> Option<T>
where
    T: 'static,
{
    Some(value)
}

#[quarn::main_rt(flavor = "current_thread")]
async fn single() {}
