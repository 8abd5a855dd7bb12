//! The two helpers of `select!` used directly, through rustc, as its expansion uses them:
//! the `Out` and `Mask` items in a module of their own, the cleaned pattern in a match arm.

use quarn_macros::select_priv_clean_pattern as clean;
use std::any::type_name;

mod three {
    quarn_macros::select_priv_declare_output_enum!((_ _ _));
}

mod no_branches {
    quarn_macros::select_priv_declare_output_enum!(());
}

mod eight {
    quarn_macros::select_priv_declare_output_enum!((_ _ _ _ _ _ _ _));
}

mod nine {
    quarn_macros::select_priv_declare_output_enum!([a b c d e f g h i]);
}

mod seventeen {
    quarn_macros::select_priv_declare_output_enum!({0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16});
}

mod thirty_three {
    quarn_macros::select_priv_declare_output_enum!((
        _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    ));
}

fn describe(out: &three::Out<u8, &str, ()>) -> String {
    match out {
        three::Out::_0(number) => format!("number {number}"),
        three::Out::_1(text) => format!("text {text}"),
        three::Out::_2(()) => "unit".to_owned(),
        three::Out::Disabled => "disabled".to_owned(),
    }
}

#[test]
fn out_has_a_variant_of_its_own_type_per_branch_and_disabled() {
    let outs = [
        three::Out::_0(7),
        three::Out::_1("x"),
        three::Out::_2(()),
        three::Out::Disabled,
    ];
    let described: Vec<String> = outs.iter().map(describe).collect();
    assert_eq!(described, ["number 7", "text x", "unit", "disabled"]);
}

#[test]
fn without_branches_out_is_disabled_alone() {
    let out: no_branches::Out = no_branches::Out::Disabled;
    assert!(matches!(out, no_branches::Out::Disabled));
    assert_eq!(type_name::<no_branches::Mask>(), "u8");
}

#[test]
fn mask_is_the_narrowest_unsigned_type_with_a_bit_per_branch() {
    let widths = [
        type_name::<three::Mask>(),
        type_name::<eight::Mask>(),
        type_name::<nine::Mask>(),
        type_name::<seventeen::Mask>(),
        type_name::<thirty_three::Mask>(),
    ];
    assert_eq!(widths, ["u8", "u8", "u16", "u32", "u64"]);
}

struct Config {
    port: u16,
    name: String,
    retries: u8,
}

#[test]
fn cleaned_patterns_match_through_a_reference_without_moving() {
    let text = Some(String::from("moved?"));
    let length = match &text {
        clean!(Some(ref mut inner)) => inner.len(),
        _ => 0,
    };
    let config = Config {
        port: 8080,
        name: String::from("web"),
        retries: 2,
    };
    let clean!(Config { ref port, name: mut alias, .. }) = &config;
    let summary = format!("{alias}:{port}");
    let pair = (String::from("a"), 2);
    let mismatch = match &pair {
        clean!((ref first, 3)) => first.clone(),
        clean!((mut first, _)) => format!("{first}!"),
    };
    // Everything matched by reference: the values are all still here.
    assert_eq!(
        (length, summary, mismatch),
        (6, "web:8080".to_owned(), "a!".to_owned())
    );
    assert_eq!(
        (text.as_deref(), config.retries, pair.1),
        (Some("moved?"), 2, 2)
    );
}

/// Hands the pattern over as `select!` does: a `$p:pat` fragment, which rustc passes
/// in an invisible group.
macro_rules! matches_by_ref {
    ($value:expr, $pattern:pat) => {
        match &$value {
            clean!($pattern) => true,
            _ => false,
        }
    };
}

#[test]
fn patterns_passed_through_macro_rules_are_cleaned() {
    let values = [
        Some(Ok::<String, String>(String::from("ok"))),
        Some(Err(String::from("e"))),
        None,
    ];
    let matched: Vec<bool> = values
        .iter()
        .map(|value| matches_by_ref!(value, Some(Ok(ref mut _v) | Err(ref mut _v))))
        .collect();
    assert_eq!(matched, [true, true, false]);
    assert!(matches_by_ref!(values[0], Some(Ok(ref _text))));
}
