// Diagnostics about the generated code point into the user's code: a configured crate path
// at its string, the runtime scaffolding at the body's last statement, a body's value at
// itself. (A test's return type is checked in tests/compile_fail_test_mode, as only a
// build of the tests has tests.)

pub mod configured_crate {
    #[quarn::main(crate = "no_such_runtime", flavor = "current_thread")]
    pub async fn main() {}
}

pub mod unresolved_default_crate {
    mod quarn {}

    #[::quarn::main]
    pub async fn main() {
        let answer = 42;
        println!("{answer}");
    }
}

#[quarn::main]
pub async fn body_value_is_not_the_return_type() -> u8 {
    let ready = true;
    ready
}

fn main() {}
