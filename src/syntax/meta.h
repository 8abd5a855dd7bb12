// Meta items, the contents of attributes: `path`, `path(...)`, `path = value`; and the
// comma-separated list of them an attribute macro takes as its arguments.
#pragma once

#include <cstdint>

#include "base/optional.h"
#include "base/vec.h"
#include "diag/error.h"
#include "syntax/cursor.h"
#include "syntax/expr.h"
#include "syntax/path.h"
#include "token/token.h"

namespace quarn::syntax {

enum class MetaKind : uint8_t {
  Path,       // `test`, `core::prelude::v1::test`
  List,       // `allow(unused)`, `cfg[x]`, `m { }`: the group's contents are not read
  NameValue,  // `flavor = "multi_thread"`, `doc = concat!("a", "b")`
};

struct Meta {
  MetaKind kind;
  Path path;                  // in meta style: identifiers, `crate`, `self`, ...
  Optional<TokenTree> group;  // List
  Optional<TokenTree> eq;     // NameValue
  Optional<Expr> value;       // NameValue

  // Re-emits the trees read, with their spans.
  void print(TokenStream& out) const;
};

// One meta item. After `=`, a single literal that ends the scope is the value as it is;
// anything else is read as an expression, in which `#[...]` is "unexpected attribute inside
// of attribute". An invisible group (`$m:meta`) holding a whole item is read as that item.
Result<Meta> read_meta(Cursor& in);

// The whole of `in` as meta items separated by commas, a trailing comma allowed; empty when
// `in` is. After an item, anything but `,` is "expected `,`".
Result<Vec<Meta>> read_meta_list(Cursor& in);

// read_meta_list over a whole input: errors at its end point at the call site.
Result<Vec<Meta>> parse_meta_list(Context& ctx, const TokenStream& input);

}  // namespace quarn::syntax
