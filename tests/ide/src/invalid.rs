//! Uses the attributes refuse, one fault each: rust-analyzer must give rustc's message.

#[quarn::main(flavor = "current_thread", worker_threads = 2)]
pub async fn worker_threads_on_current_thread() {}

#[quarn::test(start_paused = true, flavor = "multi_thread")]
async fn start_paused_on_multi_thread() {}

#[quarn::main]
pub fn not_async() {}

#[quarn::main(flavour = "current_thread")]
pub async fn unknown_option() {}

#[quarn_macros::main_fail]
pub async fn no_runtime() {}

#[quarn_macros::test_fail]
async fn no_runtime_test() {}
