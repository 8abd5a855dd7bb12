//! The entry attribute on a real program: a multi-thread runtime whose tasks greet, sleep
//! and add up, with the main function's result reported by the runtime.
//!
//!     cargo run -p quarn --example hello

use std::time::Duration;

#[quarn::main(worker_threads = 2)]
async fn main() {
    let handle = quarn::runtime::Handle::current();
    println!(
        "hello from a {:?} runtime with {} worker threads",
        handle.flavor(),
        handle.worker_threads()
    );
    let tasks: Vec<_> = (1..=3u64)
        .map(|n| {
            quarn::spawn(async move {
                quarn::time::sleep(Duration::from_millis(10 * n)).await;
                println!("task {n} woke after {} ms", 10 * n);
                n * n
            })
        })
        .collect();
    let mut total = 0;
    for task in tasks {
        total += task.await.expect("the task panicked");
    }
    println!("the tasks' squares add up to {total}");
}
