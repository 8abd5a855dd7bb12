//! Every attribute and `select!` as an IDE sees them: rust-analyzer must expand each use as
//! rustc does, analyse the bodies it keeps, and report the invalid uses (src/invalid.rs)
//! with rustc's messages. Each form `F` comes with `F_empty` (the attribute on an empty
//! body) and `F_plain` (the same body without the attribute), whose expression counts
//! tests/ide/run.sh compares.

use std::time::Duration;

mod invalid;

pub async fn plain_empty() {}

#[quarn::main]
pub async fn main_default() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn::main]
pub async fn main_default_empty() {}

pub async fn main_default_plain() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn::main(
    flavor = "current_thread",
    start_paused = true,
    unhandled_panic = "shutdown_runtime"
)]
pub async fn main_options() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn::main(
    flavor = "current_thread",
    start_paused = true,
    unhandled_panic = "shutdown_runtime"
)]
pub async fn main_options_empty() {}

pub async fn main_options_plain() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn_macros::main_rt(flavor = "current_thread")]
pub async fn main_rt() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn_macros::main_rt(flavor = "current_thread")]
pub async fn main_rt_empty() {}

pub async fn main_rt_plain() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn::test]
async fn test_default() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn::test]
async fn test_default_empty() {}

pub async fn test_default_plain() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn::test(flavor = "multi_thread", worker_threads = 2)]
async fn test_options() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn::test(flavor = "multi_thread", worker_threads = 2)]
async fn test_options_empty() {}

pub async fn test_options_plain() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn_macros::test_rt(start_paused = true)]
async fn test_rt() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

#[quarn_macros::test_rt(start_paused = true)]
async fn test_rt_empty() {}

pub async fn test_rt_plain() {
    let task = quarn::spawn(async { 6 * 7 });
    quarn::time::sleep(Duration::from_millis(1)).await;
    assert_eq!(task.await.unwrap(), 42);
}

/// `select!` and the two proc macros it expands to.
pub async fn first_of_two() -> &'static str {
    quarn::select! {
        Some(name) = async { None::<&str> } => name,
        _ = quarn::time::sleep(Duration::from_secs(1)) => "timer",
        else => "none",
    }
}
