// Patterns: the nodes, their reader and their printer.
#pragma once

#include <cstdint>

#include "base/optional.h"
#include "base/vec.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "token/token.h"

namespace quarn::syntax {

enum class PatKind : uint8_t {
  Ident,        // `x`, `ref x`, `mut x`, `ref mut x`, `x @ Some(_)`
  Reference,    // `&x`, `&mut x`; `&&x` is a reference to a reference, one `&` each
  Or,           // `A | B`, `| A`
  Tuple,        // `()`, `(a,)`, `(a, b)`, `(..)`
  TupleStruct,  // `Some(x)`, `Point(a, ..)`
  Struct,       // `Config { port, name: alias, .. }`
  Slice,        // `[first, .., last]`
  Paren,        // `(x)`: one pattern in parentheses, without a trailing comma
  // The kinds below are kept as the trees they were read from.
  Wild,     // `_`
  Rest,     // `..`
  Literal,  // `1`, `-1`, `"text"`, `true`
  Range,    // `0..=9`, `'a'..`, `..=MAX`, `A..B`
  Path,     // `None`, `Flavor::Current`, `<T as Tr>::C`
  Macro,    // `m!(x)`
  Const,    // `const { N + 1 }`
  Box,      // `box ref x`, kept whole: nothing inside is read as a node
};

struct FieldPat;

// One pattern node; each kind fills the members named after it, the rest stay empty. One
// plain type for every kind keeps the tree cheap to build and to compile.
struct Pat {
  PatKind kind = PatKind::Wild;
  Optional<TokenTree> ref_kw;       // Ident
  Optional<TokenTree> mut_kw;       // Ident, Reference
  TokenTree name;                   // Ident
  Optional<TokenTree> at;           // Ident: the `@` before a sub-pattern
  TokenTree amp;                    // Reference
  Optional<TokenTree> leading_bar;  // Or
  // Tuple, TupleStruct, Slice, Paren, Struct: the group read, printed re-made with its
  // delimiter and spans around what its elements print.
  TokenTree group;
  TokenStream path;  // TupleStruct, Struct
  // Ident: the sub-pattern after `@`. Reference, Paren: the one inside. Or: the
  // alternatives. Tuple, TupleStruct, Slice: the elements.
  Vec<Pat> pats;
  // Or: the bars, `separators[i]` after `pats[i]`. Tuple, TupleStruct, Slice: the commas
  // after the elements; a trailing comma when there are as many as elements.
  TokenStream separators;
  // Or: set when the alternatives were read through an invisible group after `&` or `@`:
  // they print in parentheses with this span, so they still read as one pattern there.
  Optional<Span> parenthesized;
  Vec<FieldPat> fields;  // Struct
  TokenStream rest;      // Struct: attributes and `..`, when the fields end with it
  TokenStream tokens;    // Wild to Box: the trees read

  // Re-emits the trees read, with their spans; groups are re-made with their delimiters and
  // spans around what their elements print. A pattern read through an invisible group
  // prints without the group.
  void print(Context& ctx, TokenStream& out) const;
};

// `name: pat`, `0: pat`, or the shorthand `ref mut name`, which is an identifier pattern
// under the field's name without a `:`. Attributes before the field are kept as read.
struct FieldPat {
  TokenStream attrs;
  Optional<TokenTree> member;  // with `colon`; absent in the shorthand
  Optional<TokenTree> colon;
  Pat pat;
  Optional<TokenTree> comma;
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
