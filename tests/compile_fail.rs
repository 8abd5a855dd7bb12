//! rustc's output for each program under `tests/compile_fail/` is the `.stderr` beside it.
//! `TRYBUILD=overwrite cargo test --test compile_fail` rewrites the expectations: read every
//! rewrite before committing it.

#[test]
fn compile_fail() {
    trybuild::TestCases::new().compile_fail("tests/compile_fail/*.rs");
}
