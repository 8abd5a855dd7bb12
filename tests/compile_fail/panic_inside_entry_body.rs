// A macro of the core panics inside a body that `#[quarn::main]` rewrote (the program's
// `main`). The body crossed the seam by handle, so rustc reports the panic at the inner
// call, with its message, and goes on checking the function and the rest of the crate:
// both panics and both type errors are reported.

#[quarn::main]
async fn main() {
    quarn_macros::select_priv_declare_output_enum!(not_a_group);
    let _: u8 = "checked after the panic";
}

#[allow(dead_code)]
fn still_checked() -> u8 {
    quarn_macros::select_priv_declare_output_enum!();
    "checked after the second panic"
}
