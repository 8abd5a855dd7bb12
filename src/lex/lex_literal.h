// Literal tokens: where each ends (suffix included) and whether it is well formed.
#pragma once

#include <cstddef>

#include "base/str_view.h"
#include "lex/lex_text.h"

namespace quarn::lexing {

// Whether a number, string, byte, byte string, C string or one of their raw forms starts at
// `pos`. A character literal is not among them: `'` may also start a lifetime.
bool starts_literal(StringView src, size_t pos);

// Precondition: starts_literal(src, pos).
Scanned scan_literal(StringView src, size_t pos);

// The character literal whose opening `'` is at `pos` (the caller ruled out a lifetime).
Scanned scan_char_literal(StringView src, size_t pos);

}  // namespace quarn::lexing
