// A misused `select_priv_declare_output_enum` panics: rustc reports the macro as panicked,
// with the message, at each invocation, and still checks the rest of the crate.

mod empty {
    quarn_macros::select_priv_declare_output_enum!();
}

mod starts_with_an_identifier {
    quarn_macros::select_priv_declare_output_enum!(branches (_ _));
}

mod sixty_five_branches {
    quarn_macros::select_priv_declare_output_enum!((_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _));
}

mod two_branches {
    quarn_macros::select_priv_declare_output_enum!((_ _));
}

pub fn still_checked() -> two_branches::Mask {
    "not a mask"
}

fn main() {}
