// `main_fail` answers every use with its one message at the attribute, whatever the
// arguments (even malformed ones) and whatever the item.

#[quarn_macros::main_fail]
async fn on_a_function() {}

#[quarn_macros::main_fail(flavor = "current_thread")]
async fn with_arguments() {}

#[quarn_macros::main_fail(flavor = "x", ,, 5)]
async fn with_malformed_arguments() {}

#[quarn_macros::main_fail]
struct OnAStruct;

#[quarn_macros::main_fail()]
mod on_a_module {}

fn main() {}
