// Options that do not go with the flavor: refused after every item was read, at the
// literal of the option that does not apply.

#[quarn::test(worker_threads = 4)]
async fn workers_on_the_test_default() {}

#[quarn::main(flavor = "current_thread", worker_threads = 2)]
pub async fn workers_with_current_thread() {}

#[quarn::main(start_paused = false)]
pub async fn paused_with_multi_thread() {}

#[quarn::test(flavor = "multi_thread", unhandled_panic = "ignore")]
async fn unhandled_panic_with_multi_thread() {}

fn main() {}
