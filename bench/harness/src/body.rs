//! Realistic async bodies: a `u32` accumulator threaded through awaits, matches, loops,
//! closures, nested blocks and spawned tasks. Every body type-checks against the runtime,
//! so the crates measured are code a user could write.

use crate::rng::Rng;

/// What a function returns, which decides its last statement and whether `?` may appear.
#[derive(Clone, Copy, PartialEq, Eq)]
pub enum Returns {
    Unit,
    Count,
    UnitResult,
    CountResult,
}

impl Returns {
    /// The signature's `-> …`, empty for `()`.
    pub fn arrow(self) -> &'static str {
        match self {
            Returns::Unit => "",
            Returns::Count => " -> u32",
            Returns::UnitResult => " -> Result<(), String>",
            Returns::CountResult => " -> Result<u32, String>",
        }
    }

    fn fallible(self) -> bool {
        matches!(self, Returns::UnitResult | Returns::CountResult)
    }

    fn tail(self) -> &'static str {
        match self {
            Returns::Unit => "support::record(acc).await;",
            Returns::Count => "acc",
            Returns::UnitResult => "Ok(())",
            Returns::CountResult => "Ok(acc)",
        }
    }
}

/// The statements of one body, `count` top-level statements in all (the first sets up the
/// accumulator from `seed`, an expression of the parameters or a constant; the last gives
/// the result), as pieces of source of one or two statements each.
pub fn statements(rng: &mut Rng, returns: Returns, count: usize, seed: &str) -> Vec<String> {
    let mut out = vec![format!("let mut acc: u32 = {seed};")];
    let mut written = 1;
    while written + 1 < count {
        let k = out.len();
        let a = rng.range(2, 97);
        let b = rng.range(1, 31);
        let choices = if returns.fallible() { 15 } else { 14 };
        let piece = statement(rng.range(0, choices - 1), k, a, b);
        written += top_level_statements(&piece);
        out.push(piece);
    }
    out.push(returns.tail().to_owned());
    out
}

/// Counts the statements of a piece as a reader cutting at top-level `;` does, with a
/// trailing block-like statement counted as one.
pub fn top_level_statements(piece: &str) -> usize {
    let (mut depth, mut count, mut in_string, mut pending) = (0i32, 0, false, false);
    for c in piece.chars() {
        match c {
            '"' => in_string = !in_string,
            _ if in_string => {}
            '(' | '[' | '{' => depth += 1,
            ')' | ']' | '}' => depth -= 1,
            ';' if depth == 0 => {
                count += 1;
                pending = false;
                continue;
            }
            _ => {}
        }
        pending |= !c.is_whitespace();
    }
    count + usize::from(pending)
}

fn statement(which: u32, k: usize, a: u32, b: u32) -> String {
    match which {
        0 => format!(
            "let v{k} = support::fetch(acc % {a}).await.unwrap_or({b});\n    \
             acc = acc.wrapping_add(v{k});"
        ),
        1 => format!(
            "acc = match support::fetch(acc % 11).await {{\n        \
             Some(x) if x > {a} => {{\n            let y = x - {a};\n            \
             y.wrapping_add(acc)\n        }}\n        \
             Some(x) => x.wrapping_mul({b}),\n        None => acc.wrapping_sub(1),\n    }};"
        ),
        2 => "if acc % 2 == 0 {\n        acc /= 2;\n    } else {\n        \
              acc = acc.wrapping_mul(3).wrapping_add(1);\n    }"
            .to_owned(),
        3 => format!(
            "for i in 0..{a}u32 {{\n        if i % 3 == 0 {{\n            continue;\n        }}\n        \
             acc = acc.wrapping_add(i);\n    }}"
        ),
        4 => format!(
            "let items: Vec<u32> = (0..{a}u32).map(|x| x.wrapping_mul({b})).filter(|x| x % 3 != 0).collect();\n    \
             acc = items.iter().fold(acc, |sum, x| sum.wrapping_add(*x));"
        ),
        5 => format!(
            "let step = async move {{\n        support::pause().await;\n        \
             acc.wrapping_add({a})\n    }};\n    acc = step.await;"
        ),
        6 => format!(
            "let joined = quarn::spawn(async move {{ acc.rotate_left({b}) }}).await;\n    \
             acc = joined.unwrap_or(acc);"
        ),
        7 => format!(
            "let scale = |x: u32| -> u32 {{\n        let base = x ^ {a};\n        \
             base.wrapping_shl({b} % 8)\n    }};\n    acc = scale(acc);"
        ),
        8 => format!("while acc > {a}_000 {{\n        acc >>= 1;\n    }}"),
        9 => format!(
            "let (lo, hi) = if acc < {a} {{ (acc, {a}) }} else {{ ({a}, acc) }};\n    acc = hi - lo;"
        ),
        10 => format!(
            "let label = format!(\"step-{k}-{{}}\", acc);\n    support::log(&label).await;"
        ),
        11 => "match (acc % 3, acc % 5) {\n        (0, 0) => acc += 15,\n        \
               (0, _) => acc += 3,\n        (_, 0) => acc += 5,\n        _ => {}\n    }"
            .to_owned(),
        12 => format!(
            "if let Some(v) = support::fetch({a}).await.filter(|v| *v > acc) {{\n        acc = v;\n    }}"
        ),
        13 => format!(
            "let found = loop {{\n        acc = acc.wrapping_add(7);\n        \
             if acc % {a} == 0 {{\n            break acc;\n        }}\n    }};\n    acc ^= found;"
        ),
        _ => format!(
            "let parsed: u32 = support::parse(\"{a}\")?;\n    acc = acc.wrapping_add(parsed);"
        ),
    }
}

/// The helpers the bodies call, written once at the top of every crate.
pub const SUPPORT: &str = r#"mod support {
    pub async fn fetch(key: u32) -> Option<u32> {
        quarn::task::yield_now().await;
        (key % 5 != 0).then_some(key.wrapping_mul(31))
    }

    pub async fn pause() {
        quarn::task::yield_now().await;
    }

    pub async fn record(value: u32) {
        std::hint::black_box(value);
    }

    pub async fn log(line: &str) {
        std::hint::black_box(line);
    }

    pub fn parse(text: &str) -> Result<u32, String> {
        text.parse().map_err(|e| format!("{text}: {e}"))
    }
}
"#;
