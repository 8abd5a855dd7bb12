// Every text the select helpers show a user: the panics of the output enum.
#pragma once

#include <string_view>

namespace quarn::msg {

inline constexpr std::string_view kUnexpectedMacroInput = "unexpected macro input";
inline constexpr std::string_view kTooManyBranches = "up to 64 branches supported";

}  // namespace quarn::msg
