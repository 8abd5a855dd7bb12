//@ quarn-features: rt,macros
// Without the runtime's `rt-multi-thread` feature, `quarn::main` and `quarn::test` refuse
// the multi-thread flavor, which `main` has by default; the error stands at the attribute.

pub mod by_default {
    #[quarn::main]
    pub async fn main() {}
}

pub mod by_option {
    #[quarn::main(flavor = "multi_thread")]
    pub async fn main() {}
}

#[quarn::test(flavor = "multi_thread")]
async fn multi_thread_test() {}

pub mod current_thread_is_fine {
    #[quarn::main(flavor = "current_thread")]
    pub async fn main() {}
}
