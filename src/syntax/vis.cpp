// Visibilities.
#include "syntax/vis.h"

#include "syntax/token_readers.h"

namespace quarn::syntax {

namespace {

// `(crate)`, `(self)`, `(super)` or `(in ...)` after `pub`; any other parentheses are no
// restriction (in `struct S(pub (A, B));` they are a tuple type).
bool peek_restriction(const Cursor& in) {
  if (in.at_end() || !in.peek().is_group(Delimiter::Parenthesis)) return false;
  const TokenStream& inside = in.ctx().contents(in.peek());
  if (inside.empty()) return false;
  const TokenTree& first = inside.front();
  if (first.is_ident("in")) return inside.size() > 1;
  return inside.size() == 1 &&
         (first.is_ident("crate") || first.is_ident("self") || first.is_ident("super"));
}

Result<Visibility> read_restricted(Cursor& in, const Cursor& start) {
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  eat_keyword(inside, "in");
  if (Result<void> path = skip_path(inside, PathStyle::Meta); !path) return path.take_error();
  if (Result<void> end = expect_end(inside); !end) return end.take_error();
  in = parens.after;
  return Visibility::written(in.since(start));
}

Result<Visibility> read_written(Cursor& in) {
  const Cursor start = in;
  if (!eat_keyword(in, "pub")) return Visibility::inherited();
  if (!peek_restriction(in)) return Visibility::written(in.since(start));
  return read_restricted(in, start);
}

// `$vis`: an invisible group holding a whole visibility or nothing is that visibility; any
// other group is not one, and stays.
Result<Visibility> read_wrapped(Cursor& in) {
  GroupCursor group = in.enter();
  Cursor inside = group.inside;
  Result<Visibility> vis = read_written(inside);
  if (!vis || !expect_end(inside)) return Visibility::inherited();
  in = group.after;
  return vis;
}

}  // namespace

Result<Visibility> read_visibility(Cursor& in) {
  if (!in.at_end() && in.peek().is_group(Delimiter::None)) return read_wrapped(in);
  return read_written(in);
}

}  // namespace quarn::syntax
