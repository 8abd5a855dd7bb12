fn f() {}
#[quarn::main]
async fn main() { let s = "unterminated; }
