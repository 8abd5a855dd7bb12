// Option values the setters refuse: each error stands at the value's literal.

#[quarn::main(flavor = "current_thread", Flavor = "multi_thread")]
pub async fn flavor_twice() {}

#[quarn::main(worker_threads = 0)]
pub async fn zero_workers() {}

#[quarn::main(worker_threads = "4")]
pub async fn workers_as_string() {}

#[quarn::main(worker_threads = 18446744073709551616)]
pub async fn workers_too_many() {}

#[quarn::main(flavor = 1)]
pub async fn flavor_not_a_string() {}

#[quarn::main(flavor = "Multi_Thread")]
pub async fn no_such_flavor() {}

#[quarn::main(flavor = "single_thread")]
pub async fn old_flavor_name() {}

#[quarn::test(start_paused = "true")]
async fn paused_as_string() {}

#[quarn::main(crate = "a b")]
pub async fn crate_not_a_path() {}

#[quarn::main(crate = 1)]
pub async fn crate_not_a_string() {}

#[quarn::test(unhandled_panic = "abort")]
async fn no_such_panic_behaviour() {}

fn main() {}
