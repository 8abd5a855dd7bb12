// A fuzzer's bytes as a macro's input trees, either lexed source text or a direct encoding
// of trees that reaches what text cannot: invisible groups, any nesting in few bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "token/token.h"

namespace quarn::fuzz {

// The input of one expansion. Function-like macros have no arguments.
struct MacroInput {
  TokenStream args;
  TokenStream item;
};

// Whether the macro is an attribute, whose input has arguments besides the item.
bool takes_args(uint32_t which);

// The first byte chooses the encoding: even, source text (attribute arguments, then a zero
// byte, then the item); odd, tree opcodes (see fuzz_input.cpp). Every token, group
// delimiter and whole group gets its own span id, counted from 1. Nullopt when the text
// does not lex; the texts of the trees live in `ctx`.
std::optional<MacroInput> read_input(Context& ctx, uint32_t which, std::span<const uint8_t> bytes);

// The bytes of `input` in either encoding, for seeding a corpus: read_input gives back the
// same trees up to spans, except that names and literals missing from the tree encoding's
// dictionaries become ones it has.
std::string write_text_input(std::string_view args, std::string_view item);
std::string write_tree_input(Context& ctx, const MacroInput& input);

}  // namespace quarn::fuzz
