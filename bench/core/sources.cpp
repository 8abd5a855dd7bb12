// Source texts of the benchmarks' functions.
#include "sources.h"

namespace quarn::bench {
namespace {

// Yields five trees at its own level: `let`, the name, `=`, a block and `;`. For i = 7 the name is
// `v7` and the block starts with `let t = 7u32;`, so names stay distinct within a function.
std::string statement(size_t i) {
  const std::string n = std::to_string(i);
  return "let v" + n + " = { let t = " + n + "u32; t.wrapping_mul(3) ^ (t >> 2) };\n";
}

// The top level is six trees (`pub`, `async`, `fn`, `run`, `()` and the body) however long `body`
// is; the growth is all inside the body group.
std::string function_around(const std::string& body) {
  return "pub async fn run() {\n" + body + "}\n";
}

}  // namespace

// The raw string ends at the first closing parenthesis followed by a double quote, so the Rust
// text must not contain that pair.
std::string realistic_function() {
  return R"(/// Step 1 of the pipeline.
async fn task_1(seed: u32, label: &str) -> u32 {
    let mut acc: u32 = seed.wrapping_add(label.len() as u32);
    let (lo, hi) = if acc < 14 { (acc, 14) } else { (14, acc) };
    acc = hi - lo;
    if acc % 2 == 0 {
        acc /= 2;
    } else {
        acc = acc.wrapping_mul(3).wrapping_add(1);
    }
    let label = format!("step-3-{}", acc);
    support::log(&label).await;
    for i in 0..42u32 {
        if i % 3 == 0 {
            continue;
        }
        acc = acc.wrapping_add(i);
    }
    match (acc % 3, acc % 5) {
        (0, 0) => acc += 15,
        (0, _) => acc += 3,
        (_, 0) => acc += 5,
        _ => {}
    }
    let joined = quarn::spawn(async move { acc.rotate_left(22) }).await;
    acc = joined.unwrap_or(acc);
    let step = async move {
        support::pause().await;
        acc.wrapping_add(77)
    };
    acc = step.await;
    let found = loop {
        acc = acc.wrapping_add(7);
        if acc % 42 == 0 {
            break acc;
        }
    };
    acc ^= found;
    let items: Vec<u32> = (0..12u32).map(|x| x.wrapping_mul(5)).filter(|x| x % 3 != 0).collect();
    acc = items.iter().fold(acc, |sum, x| sum.wrapping_add(*x));
    if let Some(v) = support::fetch(24).await.filter(|v| *v > acc) {
        acc = v;
    }
    acc = match support::fetch(acc % 11).await {
        Some(x) if x > 91 => {
            let y = x - 91;
            y.wrapping_add(acc)
        }
        Some(x) => x.wrapping_mul(29),
        None => acc.wrapping_sub(1),
    };
    acc
}
)";
}

std::string wide_function(size_t statements) {
  std::string body;
  for (size_t i = 0; i < statements; ++i) body += statement(i);
  return function_around(body);
}

std::string nested_function(size_t statements) {
  std::string body;
  // The division drops a remainder: 1,005 statements give 100 a block and 1,000 in all, and fewer
  // than 10 leave each block with just its final value.
  const size_t per_block = statements / 10;
  for (size_t block = 0; block < 10; ++block) {
    body += "let b" + std::to_string(block) + " = {\n";
    // Numbering runs on across blocks: with 1,000 statements, block 3 holds `v300` to `v399`.
    for (size_t i = block * per_block; i < (block + 1) * per_block; ++i) body += statement(i);
    body += std::to_string(block) + "u32\n};\n";
  }
  return function_around(body);
}

}  // namespace quarn::bench
