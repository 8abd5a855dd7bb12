/// Waits on several futures at once and runs the handler of the first one to complete.
///
/// Each branch reads `pattern = future => handler`, optionally with a precondition:
/// `pattern = future, if condition => handler`. The select evaluates every precondition,
/// then every future expression, and polls the enabled futures, starting each poll at a
/// random branch so that no branch can starve the others. When a future completes, its
/// branch is disabled; if its output matches the pattern, the other futures are dropped and
/// the handler runs with the pattern's bindings, its value being the select's value.
/// An output that does not match is dropped and the select goes on with the other
/// branches. A branch whose precondition is false is disabled from the start and its
/// future is never polled.
///
/// When every branch is disabled, the `else => handler` branch runs; a select without one
/// panics then. `biased;` before the branches polls them in the order written instead.
/// Up to 64 branches are supported. Handlers run in the enclosing async context, so they may
/// `.await`, `return`, `break` or use `?`, and they may use what the futures borrowed.
///
/// ```
/// use std::time::Duration;
///
/// let runtime = quarn::runtime::Builder::new_current_thread()
///     .enable_all()
///     .start_paused(true)
///     .build()
///     .unwrap();
/// let winner = runtime.block_on(async {
///     quarn::select! {
///         Some(name) = async { None::<&str> } => name,
///         _ = quarn::time::sleep(Duration::from_secs(5)) => "slow",
///         _ = quarn::time::sleep(Duration::from_secs(1)) => "fast",
///     }
/// });
/// assert_eq!(winner, "fast");
/// ```
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
#[macro_export]
macro_rules! select {
    (biased; $($branches:tt)*) => {
        $crate::select_priv_expand!(@start (true) $($branches)*)
    };
    ($($branches:tt)*) => {
        $crate::select_priv_expand!(@start (false) $($branches)*)
    };
}

/// The expansion of `select!`, apart so that `select!`'s page shows only the user's syntax:
/// the select's branches read one at a time, then the future that polls them.
#[doc(hidden)]
#[macro_export]
macro_rules! select_priv_expand {
    // The supply of branch names and their numbers: each branch takes the first one left.
    (@start $biased:tt $($branches:tt)*) => {
        $crate::select_priv_expand!(@branches $biased [] [] [
        (_0 0) (_1 1) (_2 2) (_3 3) (_4 4) (_5 5) (_6 6) (_7 7)
        (_8 8) (_9 9) (_10 10) (_11 11) (_12 12) (_13 13) (_14 14) (_15 15)
        (_16 16) (_17 17) (_18 18) (_19 19) (_20 20) (_21 21) (_22 22) (_23 23)
        (_24 24) (_25 25) (_26 26) (_27 27) (_28 28) (_29 29) (_30 30) (_31 31)
        (_32 32) (_33 33) (_34 34) (_35 35) (_36 36) (_37 37) (_38 38) (_39 39)
        (_40 40) (_41 41) (_42 42) (_43 43) (_44 44) (_45 45) (_46 46) (_47 47)
        (_48 48) (_49 49) (_50 50) (_51 51) (_52 52) (_53 53) (_54 54) (_55 55)
        (_56 56) (_57 57) (_58 58) (_59 59) (_60 60) (_61 61) (_62 62) (_63 63)
        ] $($branches)*)
    };

    // The branches are read one at a time into
    // `@branches (biased) [else handler] [branches read] [names left] rest...`.
    (@branches $biased:tt [] $done:tt $names:tt else => $handler:block , $($rest:tt)*) => {
        $crate::select_priv_expand!(@branches $biased [$handler] $done $names $($rest)*)
    };
    (@branches $biased:tt [] $done:tt $names:tt else => $handler:block $($rest:tt)*) => {
        $crate::select_priv_expand!(@branches $biased [$handler] $done $names $($rest)*)
    };
    (@branches $biased:tt [] $done:tt $names:tt else => $handler:expr $(, $($rest:tt)*)?) => {
        $crate::select_priv_expand!(@branches $biased [$handler] $done $names $($($rest)*)?)
    };
    (@branches $biased:tt [$else:tt] $done:tt $names:tt else $($rest:tt)*) => {
        ::core::compile_error!("a select takes at most one `else` branch")
    };
    (@branches $biased:tt $else:tt $done:tt [] $pattern:pat = $($rest:tt)*) => {
        ::core::compile_error!("up to 64 branches supported")
    };
    (@branches $biased:tt $else:tt [$($done:tt)*] [$name:tt $($names:tt)*]
        $pattern:pat = $future:expr, if $condition:expr => $handler:block , $($rest:tt)*) => {
        $crate::select_priv_expand!(@branches $biased $else
            [$($done)* [$name ($pattern) ($future) ($condition) ($handler)]] [$($names)*] $($rest)*)
    };
    (@branches $biased:tt $else:tt [$($done:tt)*] [$name:tt $($names:tt)*]
        $pattern:pat = $future:expr, if $condition:expr => $handler:block $($rest:tt)*) => {
        $crate::select_priv_expand!(@branches $biased $else
            [$($done)* [$name ($pattern) ($future) ($condition) ($handler)]] [$($names)*] $($rest)*)
    };
    (@branches $biased:tt $else:tt [$($done:tt)*] [$name:tt $($names:tt)*]
        $pattern:pat = $future:expr, if $condition:expr => $handler:expr $(, $($rest:tt)*)?) => {
        $crate::select_priv_expand!(@branches $biased $else
            [$($done)* [$name ($pattern) ($future) ($condition) ($handler)]] [$($names)*]
            $($($rest)*)?)
    };
    (@branches $biased:tt $else:tt [$($done:tt)*] [$name:tt $($names:tt)*]
        $pattern:pat = $future:expr => $handler:block , $($rest:tt)*) => {
        $crate::select_priv_expand!(@branches $biased $else
            [$($done)* [$name ($pattern) ($future) (true) ($handler)]] [$($names)*] $($rest)*)
    };
    (@branches $biased:tt $else:tt [$($done:tt)*] [$name:tt $($names:tt)*]
        $pattern:pat = $future:expr => $handler:block $($rest:tt)*) => {
        $crate::select_priv_expand!(@branches $biased $else
            [$($done)* [$name ($pattern) ($future) (true) ($handler)]] [$($names)*] $($rest)*)
    };
    (@branches $biased:tt $else:tt [$($done:tt)*] [$name:tt $($names:tt)*]
        $pattern:pat = $future:expr => $handler:expr $(, $($rest:tt)*)?) => {
        $crate::select_priv_expand!(@branches $biased $else
            [$($done)* [$name ($pattern) ($future) (true) ($handler)]] [$($names)*]
            $($($rest)*)?)
    };
    (@branches ($biased:expr) [$($else:tt)?]
        [$([($name:ident $bit:tt) ($pattern:pat) ($future:expr) ($condition:expr) ($handler:expr)])*]
        $names:tt) => {{
        mod __quarn_select {
            $crate::select_priv_declare_output_enum!(($($name)*));
        }
        let mut disabled: __quarn_select::Mask = 0;
        $(
            if !$condition {
                disabled |= 1 << $bit;
            }
        )*
        #[allow(unused_mut)]
        let mut output = {
            // The futures live in this block only, so the handler may use what they borrowed.
            let mut futures = ($(
                ::core::pin::pin!(::core::future::IntoFuture::into_future($future)),
            )*);
            let branches = <[u32]>::len(&[$($bit),*]) as u32;
            let output = ::core::future::poll_fn(|cx| {
                let start = if $biased { 0 } else { $crate::__select::random_start(branches) };
                let mut pending = false;
                for offset in 0..branches {
                    match (start + offset) % branches {
                        $(
                            $bit => {
                                if disabled & (1 << $bit) != 0 {
                                    continue;
                                }
                                let out = match ::core::future::Future::poll(
                                    futures.$bit.as_mut(),
                                    cx,
                                ) {
                                    ::core::task::Poll::Ready(out) => out,
                                    ::core::task::Poll::Pending => {
                                        pending = true;
                                        continue;
                                    }
                                };
                                disabled |= 1 << $bit;
                                // The pattern without binding modes tests the output through
                                // a reference, so a mismatch drops it unmoved. In a one-tuple,
                                // top-level alternatives are cleaned as well.
                                #[allow(unused_variables, unreachable_patterns)]
                                match (&out,) {
                                    $crate::select_priv_clean_pattern!(($pattern,)) => {}
                                    _ => continue,
                                }
                                return ::core::task::Poll::Ready(__quarn_select::Out::$name(out));
                            }
                        )*
                        _ => ::core::unreachable!(),
                    }
                }
                if pending {
                    ::core::task::Poll::Pending
                } else {
                    ::core::task::Poll::Ready(__quarn_select::Out::Disabled)
                }
            })
            .await;
            output
        };
        match output {
            $(__quarn_select::Out::$name($pattern) => $handler,)*
            __quarn_select::Out::Disabled => $crate::select_priv_expand!(@disabled $($else)?),
            #[allow(unreachable_patterns)]
            _ => ::core::unreachable!(),
        }
    }};
    (@disabled) => {
        ::core::panic!("all branches are disabled and there is no else branch")
    };
    (@disabled $handler:tt) => {
        $handler
    };
    (@branches $($rest:tt)*) => {
        ::core::compile_error!(
            "expected a branch `pattern = future => handler`, \
             `pattern = future, if condition => handler` or `else => handler`"
        )
    };
}

/// What the expansion of `select!` calls.
#[doc(hidden)]
pub mod support {
    use std::cell::Cell;
    use std::collections::hash_map::RandomState;
    use std::hash::{BuildHasher, Hasher};

    /// A branch in `0..branches` (0 when there are none), evenly spread, from a generator of
    /// the calling thread.
    pub fn random_start(branches: u32) -> u32 {
        // 0 until the thread's first call seeds it: a constant start needs none of the
        // lazy initialisation code of a computed one.
        thread_local! {
            static STATE: Cell<u64> = const { Cell::new(0) };
        }
        STATE.with(|state| {
            // xorshift64: a fast, decent spread; the state never becomes 0 once seeded.
            let mut x = state.get();
            if x == 0 {
                x = seed();
            }
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            state.set(x);
            (((x >> 32) * u64::from(branches)) >> 32) as u32
        })
    }

    fn seed() -> u64 {
        let mut hasher = RandomState::new().build_hasher();
        hasher.write_u64(0x9e37_79b9_7f4a_7c15);
        hasher.finish() | 1
    }
}
