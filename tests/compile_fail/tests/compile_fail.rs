//! rustc's output for each program beside this crate's manifest is the `.stderr` beside it.
//! `TRYBUILD=overwrite cargo test -p quarn-compile-fail` rewrites the expectations: read every
//! rewrite before committing it.

#[test]
fn compile_fail() {
    trybuild::TestCases::new().compile_fail("*.rs");
}
