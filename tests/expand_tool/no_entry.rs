// A file without entry attributes prints as it is, comments and blank lines included.
#[test]
fn sync_test() {
    assert!(true); // trailing
}


#[derive(Debug)]
struct S {
    field: u8,
}
