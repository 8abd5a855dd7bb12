// Which attributes are entry attributes: paths through the crates, and the names imported.
use quarn::{main, test as check};

#[main]
async fn main() {}

#[check]
async fn imported_under_another_name() {}

#[::quarn::main_rt(flavor = "current_thread")]
async fn leading_colons() {}

#[quarn_macros::test]
async fn through_the_macro_crate() {}

#[test]
fn the_builtin_test_attribute() {}

mod child {
    // A module starts without the imports of its parent.
    #[main]
    fn not_ours() {}
}

mod glob {
    use super::*;

    #[check]
    async fn through_super() {}
}

mod own {
    use quarn::*;

    #[test]
    async fn through_a_glob() {}
}

fn outer() {
    use quarn::test;

    #[test]
    async fn in_a_block() {}
}

macro_rules! not_expanded {
    () => {
        #[quarn::main]
        async fn inside_a_macro() {}
    };
}
