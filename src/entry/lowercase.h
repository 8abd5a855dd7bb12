// Lower-casing of option keys, so `FLAVOR` and `Flavor` both name `flavor`.
#pragma once

#include "base/str.h"

namespace quarn::entry {

// `text` (valid UTF-8) mapped by Unicode's lower-case mapping, as Rust's `str::to_lowercase`
// maps it: `İ` becomes `i̇`, and a `Σ` that ends a word becomes `ς`.
String to_lowercase(StringView text);

}  // namespace quarn::entry
