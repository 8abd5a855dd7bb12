// Formatting the tool's output with rustfmt, when it is on the PATH.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarn::tool {

struct Formatted {
  std::optional<std::string> text;  // absent: not formatted
  bool refused = false;             // rustfmt ran and failed, on a syntax error for one
};

// `source` through `rustfmt --edition 2021` on standard input (which reads the user's
// rustfmt.toml from the working directory); nothing when there is no rustfmt on the PATH.
Formatted format_with_rustfmt(std::string_view source);

}  // namespace quarn::tool
