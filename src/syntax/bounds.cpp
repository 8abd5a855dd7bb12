// Bounds, tree by tree.
#include "syntax/bounds.h"

#include "syntax/generics.h"
#include "syntax/messages.h"
#include "syntax/path.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {

namespace {

// `||` stops at the first match, so the lookahead holds all six names only when nothing matched,
// in the order the error lists them. A new start must keep the total within the lookahead's eight.
bool test_bound_start(Lookahead& look, const Cursor& in) {
  return look.test(peek_lifetime(in), "lifetime") || look.test(peek_punct(in, "?"), "`?`") ||
         look.test(peek_keyword(in, "for"), "`for`") ||
         look.test(!in.at_end() && in.peek().is_group(Delimiter::Parenthesis), "`(`") ||
         look.test(peek_keyword(in, "use"), "`use`") ||
         look.test(peek_path(in, PathStyle::Type), "path");
}

bool peek_bound(const Cursor& in) {
  // The lookahead is thrown away here. Sharing the test with skip_bound keeps the two agreed on
  // what starts a bound.
  Lookahead look(in);
  return test_bound_start(look, in);
}

// `'a`, `T` or `Self` in `use<..>`.
Result<void> skip_use_arg(Cursor& in) {
  if (eat_lifetime(in) || eat_keyword(in, "Self")) return Result<void>::ok();
  if (Result<TokenTree> name = read_ident(in); !name) return name.take_error();
  return Result<void>::ok();
}

// `use<'a, T, Self>`: the generics an opaque type captures.
Result<void> skip_use_bound(Cursor& in) {
  // Steps over the `use` its caller has seen.
  in.bump();
  if (!peek_open_angle(in)) return in.error(msg::kExpectedOpenAngle);
  return skip_angle_list(in, skip_use_arg);
}

// `(?Sized)`, `(for<'a> Fn(&'a u8))`: one trait bound in parentheses.
Result<void> skip_paren_bound(Cursor& in) {
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  // `('a)` is refused here, because skip_bound below would accept the lifetime.
  if (peek_lifetime(inside)) return inside.error(msg::kExpectedType);
  // Goes back through the public entry, so `((Trait))` reads too; the inner cursor carries the
  // depth on, and each pair of parentheses counts as a level.
  if (Result<void> bound = skip_bound(inside); !bound) return bound;
  // One bound only: `(A + B)` fails at the `+`.
  if (Result<void> end = expect_end(inside); !end) return end;
  in = parens.after;
  return Result<void>::ok();
}

// A lifetime, `use<..>`, or a trait bound: `?`/`for<..>`, then a path; one of them starts.
Result<void> skip_started_bound(Cursor& in) {
  DepthGuard depth(in);
  if (depth.too_deep()) return in.error(msg::kNestedTooDeeply);
  if (eat_lifetime(in)) return Result<void>::ok();
  if (peek_keyword(in, "use")) return skip_use_bound(in);
  if (!in.at_end() && in.peek().is_group(Delimiter::Parenthesis)) return skip_paren_bound(in);
  // A path must follow the `?` directly; `for<..>` is not looked for after it.
  if (eat_punct(in, "?")) return skip_path(in, PathStyle::Type);
  if (eat_keyword(in, "for")) {
    if (Result<void> params = skip_generic_params(in); !params) return params;
  }
  return skip_path(in, PathStyle::Type);
}

}  // namespace

Result<void> skip_bound(Cursor& in) {
  Lookahead look(in);
  // This test must come first: skip_started_bound takes whatever it does not recognise for a path,
  // and its error would not name the other starts.
  if (!test_bound_start(look, in)) return look.error();
  return skip_started_bound(in);
}

Result<void> skip_bounds(Cursor& in, BoundCount count) {
  // With nothing to read, the cursor stays where it was. Under AtLeastOne the same input reaches
  // skip_bound, which reports it.
  if (count == BoundCount::MaybeNone && !peek_bound(in)) return Result<void>::ok();
  for (;;) {
    if (Result<void> bound = skip_bound(in); !bound) return bound;
    // The `+` is taken before looking for a bound, which is how a trailing one is allowed: `A + B
    // +` before a `>` goes round twice and stops at the `>`.
    if (!eat_punct(in, "+") || !peek_bound(in)) return Result<void>::ok();
  }
}

void eat_lifetime_bounds(Cursor& in) {
  while (eat_lifetime(in)) {
    // A `+` is taken even when no lifetime follows: `'a + T` leaves the cursor at `T`.
    if (!eat_punct(in, "+")) return;
  }
}

}  // namespace quarn::syntax
