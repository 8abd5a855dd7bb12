// Lower-casing of option keys, so `FLAVOR` and `Flavor` both name `flavor`.
#pragma once

#include <string>
#include <string_view>

namespace quarn::entry {

// `text` (valid UTF-8) mapped by Unicode's lower-case mapping, as Rust's `str::to_lowercase`
// maps it: `İ` becomes `i̇`, and a `Σ` that ends a word becomes `ς`.
std::string to_lowercase(std::string_view text);

}  // namespace quarn::entry
