//! rustc's output for each program under `fixtures/`, built against the runtime with its `rt` and `macros`
//! features alone, is the `.stderr` beside it. `TRYBUILD=overwrite` rewrites the
//! expectations: read every rewrite before committing it.

#[test]
fn compile_fail() {
    trybuild::TestCases::new().compile_fail("fixtures/*.rs");
}
