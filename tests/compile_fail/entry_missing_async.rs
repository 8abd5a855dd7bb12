// The marked function must be `async`; the error points at `fn` and hides wrong options,
// though not arguments that do not read as a list.

#[quarn::main]
pub fn not_async() {}

#[quarn::test(flavor = "nope", worker_threads = 0)]
pub fn not_async_with_wrong_options() {}

#[quarn::main(flavor = )]
pub fn not_async_with_unreadable_arguments() {}

fn main() {}
