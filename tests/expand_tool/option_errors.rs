// Options the attributes refuse: the function is still rewritten (current-thread, nothing
// else set) and the one error follows it.

#[quarn::main(flavor = "multi_thread", worker_threads = 0)]
async fn main() {}

#[quarn::test(flavor = "single_thread")]
async fn renamed_flavor() {}

#[quarn::test(worker_threads = 4)]
async fn workers_without_multi_thread() {}

#[quarn::main(flavor = "current_thread", flavor = "current_thread")]
async fn twice() {}

#[quarn::main(threads = 4)]
async fn unknown() {}

#[quarn::main(multi_thread)]
async fn bare() {}

#[quarn::main(flavor = current_thread)]
async fn not_a_literal() {}

#[quarn::main(crate = "not a path")]
async fn bad_crate() {}

#[quarn::main_rt]
async fn no_multi_thread() {}

#[quarn::main(flavor = )]
async fn end_of_input() {}
