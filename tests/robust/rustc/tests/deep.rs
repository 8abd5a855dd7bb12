// Token trees 100,000 groups deep, made by `nest!`, through the entry attributes and the
// select helpers: each expands, and the deep trees come back unread and whole.

macro_rules! ignore {
    ($($tree:tt)*) => {};
}

nest::nest!(
    100000,
    #[quarn::test]
    async fn deep_body_expands() {
        ignore!(@(1));
        ignore!(@{});
        ignore!(@[x]);
    }
);

nest::nest!(
    100000,
    #[quarn::test(flavor = "current_thread")]
    async fn deep_body_beside_options() -> Result<(), ()> {
        ignore!(@{ a b c });
        Ok(())
    }
);

nest::nest!(
    100000,
    mod deep_branch {
        quarn_macros::select_priv_declare_output_enum!((_ @(_) _));
    }
);

#[test]
fn a_deep_branch_counts_once() {
    let _: deep_branch::Out<u8, u16, u32> = deep_branch::Out::_1(2u16);
    let mask: deep_branch::Mask = 0b111;
    assert_eq!(mask, 7u8);
}

// rustc parses the pattern that comes back with recursion of its own, so this one is only
// as deep as rustc can take, still far past the core's depth limit.
#[test]
fn a_deep_pattern_comes_back_whole() {
    let value = Some(5u8);
    nest::nest!(
        10000,
        match value {
            quarn_macros::select_priv_clean_pattern!(Some(@(x))) => assert_eq!(x, 5),
            None => unreachable!(),
        }
    );
}

// Chains of references and pointers nest nothing: a thousand of them read as rustc reads them.
nest::nest!(
    1000,
    #[quarn::main(flavor = "current_thread")]
    async fn references_and_pointers(
        first: @@(&) u8,
        _second: @@(*const) u8,
        _third: @@(&mut) u8,
    ) -> u8 {
        @@(*) first
    }
);

#[test]
fn a_thousand_references_and_pointers_read() {
    assert_eq!(
        nest::nest!(1000, references_and_pointers(@@(&) 7, std::ptr::null(), @@(&mut) 0)),
        7
    );
}
