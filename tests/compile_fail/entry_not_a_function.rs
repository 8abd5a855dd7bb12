// An item the entry attributes cannot read as a function comes back as it was, followed by
// the reader's error; a function without a body is refused at the token after its signature.

#[quarn::main]
pub struct NotAFunction;

#[quarn::test]
pub mod not_a_function_either {}

#[quarn::main]
pub fn declaration_only();

fn main() {}
