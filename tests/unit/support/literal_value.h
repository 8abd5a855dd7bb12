// The value of a string literal's source text, for comparing tokens in tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// The value of `"…"` (escapes resolved) or `r#"…"#`; nullopt for any other text, a suffix
// or a malformed escape.
std::optional<std::string> string_literal_value(std::string_view source);

}  // namespace quarn
