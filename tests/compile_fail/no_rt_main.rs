//@ quarn-features: macros
//@ crate-type: bin
// Without the runtime's `rt` feature, `quarn::main` and `quarn::test` name the failure
// attributes, whose message says which features they need. The item is not echoed, so
// this crate has no `main` left.

#[quarn::main]
async fn main() {}

#[quarn::test(flavor = "multi_thread")]
async fn a_test() {}
