// Every text the select helpers show a user: the panics of the output enum.
#pragma once

#include "base/str_view.h"

namespace quarn::msg {

inline constexpr StringView kUnexpectedMacroInput = "unexpected macro input";
inline constexpr StringView kTooManyBranches = "up to 64 branches supported";

}  // namespace quarn::msg
