//! Every body of the table answered as the table says, by the shell's code inside rustc.

const ROWS: &[&str] = &body_probe::shapes!("tests/seam/body_shapes.txt");

#[test]
fn the_shell_answers_as_the_table_says() {
    let mut wrong = Vec::new();
    for row in ROWS.chunks(3) {
        if row[1] != row[2] {
            wrong.push(format!(
                "`{}`: expected {}, answered {}",
                row[0], row[1], row[2]
            ));
        }
    }
    assert!(wrong.is_empty(), "{}", wrong.join("\n"));
    assert!(ROWS.len() >= 3);
}
