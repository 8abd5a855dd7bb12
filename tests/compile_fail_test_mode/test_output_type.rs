// A test's pinned future is checked against the test's return type, and the error stands
// at the attribute. Only rustc's build of a crate's tests has tests, and trybuild builds
// programs, so tests/compile-fail-test-mode.sh checks this fixture.

#[quarn::test]
async fn output_is_not_the_return_type() -> Result<(), String> {
    "not a result"
}
