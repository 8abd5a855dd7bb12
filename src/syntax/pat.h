// Patterns: the nodes, their reader and their printer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "syntax/cursor.h"
#include "token/error.h"
#include "token/token.h"

namespace quarn::syntax {

struct Pat;

// `x`, `ref x`, `mut x`, `ref mut x`, `x @ Some(_)`.
struct PatIdent {
  std::optional<TokenTree> ref_kw;
  std::optional<TokenTree> mut_kw;
  TokenTree name;
  std::optional<TokenTree> at;  // `@`, when a sub-pattern follows
  std::unique_ptr<Pat> sub;
};

// `&x`, `&mut x`. `&&x` is a reference to a reference, each holding one of the two `&`.
struct PatReference {
  TokenTree amp;
  std::optional<TokenTree> mut_kw;
  std::unique_ptr<Pat> inner;
};

// `A | B`, `| A`: the alternatives and the bars between them (`bars[i]` follows `cases[i]`).
struct PatOr {
  std::optional<TokenTree> leading_bar;
  std::vector<Pat> cases;
  TokenStream bars;
  // Set when the alternatives were read through an invisible group after `&` or `@`: they
  // print in parentheses with this span, so they still read as one pattern there.
  std::optional<Span> parenthesized;
};

// The elements of a delimited list and the commas after them; a trailing comma when there
// are as many commas as elements.
struct PatList {
  TokenTree group;  // the group read: printed re-made with its delimiter and spans
  std::vector<Pat> elems;
  TokenStream commas;
};

// `()`, `(a,)`, `(a, b)`, `(..)`.
struct PatTuple {
  PatList list;
};

// `Some(x)`, `Point(a, ..)`.
struct PatTupleStruct {
  TokenStream path;
  PatList list;
};

// `[first, .., last]`.
struct PatSlice {
  PatList list;
};

// `name: pat`, `0: pat`, or the shorthand `ref mut name`, which is an identifier pattern
// under the field's name without a `:`. Attributes before the field are kept as read.
struct FieldPat {
  TokenStream attrs;
  std::optional<TokenTree> member;  // with `colon`; absent in the shorthand
  std::optional<TokenTree> colon;
  std::unique_ptr<Pat> pat;
  std::optional<TokenTree> comma;
};

// `Config { port, name: alias, .. }`.
struct PatStruct {
  TokenStream path;
  TokenTree brace;
  std::vector<FieldPat> fields;
  TokenStream rest;  // attributes and `..`, when the fields end with it
};

// `(x)`: one pattern in parentheses, without a trailing comma.
struct PatParen {
  TokenTree parens;
  std::unique_ptr<Pat> inner;
};

// The kinds kept as the trees they were read from.
enum class PatTokensKind : uint8_t {
  Wild,     // `_`
  Rest,     // `..`
  Literal,  // `1`, `-1`, `"text"`, `true`
  Range,    // `0..=9`, `'a'..`, `..=MAX`, `A..B`
  Path,     // `None`, `Flavor::Current`, `<T as Tr>::C`
  Macro,    // `m!(x)`
  Const,    // `const { N + 1 }`
  Box,      // `box ref x`, kept whole: nothing inside is read as a node
};

struct PatTokens {
  PatTokensKind kind;
  TokenStream tokens;
};

struct Pat {
  using Node = std::variant<PatIdent, PatReference, PatOr, PatTuple, PatTupleStruct, PatStruct,
                            PatSlice, PatParen, PatTokens>;
  Node node;

  // Re-emits the trees read, with their spans; groups are re-made with their delimiters and
  // spans around what their elements print. A pattern read through an invisible group
  // prints without the group.
  void print(Context& ctx, TokenStream& out) const;
};

// A pattern with alternatives, as a `match` arm holds: `|`? pat (`|` pat)*.
Result<Pat> read_pattern(Cursor& in);

// One pattern without alternatives at its top level: reading `A | B` stops before `|`.
// Alternatives nested in parentheses, brackets or braces are read.
Result<Pat> read_single_pattern(Cursor& in);

// The whole of `input` as one pattern without top-level alternatives: a `|` at the top
// level, a type ascription (`x: u8`) or any tree after the pattern is an error.
Result<Pat> parse_single_pattern(Context& ctx, const TokenStream& input);

}  // namespace quarn::syntax
