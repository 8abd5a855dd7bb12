// The item handed to the macro: every attribute but the entry one, in order; inner
// attributes and inner doc comments of the body lifted out before the function.

/// Documented.
#[allow(dead_code)]
#[quarn::test]
#[should_panic(expected = "boom")]
/// More documentation after the attribute.
async fn between_others() {
    //! An inner doc comment.
    #![allow(unused_variables)]
    let unused = 1;
    panic!("boom");
}

/** A block doc comment
 * over two lines. */
#[quarn::main(flavor = "current_thread")]
#[cfg_attr(test, allow(unused))]
async fn main() {}
