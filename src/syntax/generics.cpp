// Generic parameters and where-clauses.
#include "syntax/generics.h"

#include "base/vec.h"
#include "syntax/attr.h"
#include "syntax/bounds.h"
#include "syntax/messages.h"
#include "syntax/token_readers.h"
#include "syntax/ty.h"

namespace quarn::syntax {

namespace {

// `'a: 'b + 'c`.
void eat_lifetime_param(Cursor& in) {
  // The result is not checked, because the caller has already seen a lifetime here.
  eat_lifetime(in);
  if (eat_punct(in, ":")) eat_lifetime_bounds(in);
}

// `T: Clone + 'a = u8`.
Result<void> skip_type_param(Cursor& in) {
  if (Result<TokenTree> name = read_ident(in); !name) return name.take_error();
  if (eat_punct(in, ":")) {
    if (Result<void> bounds = skip_bounds(in, BoundCount::MaybeNone); !bounds) return bounds;
  }
  // The default comes after the bounds, so `T = u8: Clone` leaves its colon unread.
  if (eat_punct(in, "=")) return skip_type(in);
  return Result<void>::ok();
}

// The default of a const parameter: `{ N + 1 }`, `N`, `3`, `-3`, `true`.
Result<void> skip_const_default(Cursor& in) {
  Lookahead look(in);
  if (look.test(peek_literal(in), "literal")) {
    take_unwrapped(in);
    return Result<void>::ok();
  }
  if (look.test(peek_punct(in, "-"), "`-`")) {
    in.bump();
    // Only a literal may follow the minus: `-N` is refused and has to be written `{ -N }`.
    const TokenTree* lit = peek_unwrapped(in);
    if (lit == nullptr || !lit->is_literal()) return in.error(msg::kExpectedLiteral);
    take_unwrapped(in);
    return Result<void>::ok();
  }
  if (look.test(peek_delimited(in, Delimiter::Brace), "`{`")) {
    // The braces are one tree, passed over whole without reading the expression inside.
    in.bump();
    return Result<void>::ok();
  }
  if (look.test(peek_ident(in), "identifier")) {
    // Takes a single identifier: of `a::B`, the `::` stays for the caller.
    take_unwrapped(in);
    return Result<void>::ok();
  }
  return look.error();
}

// `const N: usize = 3`.
Result<void> skip_const_param(Cursor& in) {
  // The keyword `const`, already seen by `skip_generic_param`.
  in.bump();
  if (Result<TokenTree> name = read_ident(in); !name) return name.take_error();
  if (!eat_punct(in, ":")) return in.error(msg::kExpectedColon);
  if (Result<void> ty = skip_type(in); !ty) return ty;
  if (eat_punct(in, "=")) return skip_const_default(in);
  return Result<void>::ok();
}

// Reads one parameter and no separator; it is the callback that `skip_angle_list` is given.
Result<void> skip_generic_param(Cursor& in) {
  if (Result<void> attrs = skip_outer_attributes(in); !attrs) {
    return attrs.take_error();
  }
  Lookahead look(in);
  if (look.test(peek_lifetime(in), "lifetime")) {
    eat_lifetime_param(in);
    return Result<void>::ok();
  }
  // Testing identifiers before `const` relies on `peek_ident` not matching that keyword; otherwise
  // `const N: usize` would be read as a type parameter.
  if (look.test(peek_ident(in), "identifier")) return skip_type_param(in);
  if (look.test(peek_keyword(in, "const"), "`const`")) return skip_const_param(in);
  return look.error();
}

// `'a: 'b`, `for<'a> T: Fn(&'a u8)`, `Vec<T>: Debug`, `T:` with no bounds.
Result<void> skip_where_predicate(Cursor& in) {
  if (peek_lifetime(in)) {
    eat_lifetime(in);
    if (!eat_punct(in, ":")) return in.error(msg::kExpectedColon);
    eat_lifetime_bounds(in);
    return Result<void>::ok();
  }
  if (eat_keyword(in, "for")) {
    if (Result<void> params = skip_generic_params(in); !params) return params;
  }
  if (Result<void> ty = skip_type(in); !ty) return ty;
  if (!eat_punct(in, ":")) return in.error(msg::kExpectedColon);
  return skip_bounds(in, BoundCount::MaybeNone);
}

// Tells the clause's loop whether another predicate follows, so after a trailing comma the `{` of
// a body ends it.
bool peek_where_predicate(const Cursor& in) { return peek_lifetime(in) || peek_type(in); }

}  // namespace

// The copied cursor marks the start, and the result is the stretch from there to where skipping
// stopped: empty when there is no `<`.
Result<TokenStream> read_generic_params(Cursor& in) {
  Cursor start = in;
  if (Result<void> params = skip_generic_params(in); !params) return params.take_error();
  return in.since(start);
}

// A missing list is a success that leaves the cursor in place, so callers need not test for `<`
// first.
Result<void> skip_generic_params(Cursor& in) {
  if (!peek_open_angle(in)) return Result<void>::ok();
  return skip_angle_list(in, skip_generic_param);
}

Result<TokenStream> read_where_clause(Cursor& in) {
  Cursor start = in;
  if (!eat_keyword(in, "where")) return TokenStream{};
  // The loop may run zero times, so a bare `where` is accepted.
  while (peek_where_predicate(in)) {
    if (Result<void> predicate = skip_where_predicate(in); !predicate) {
      return predicate.take_error();
    }
    if (!eat_punct(in, ",")) break;
  }
  // The stream includes the `where` itself and a trailing comma, if there is one.
  return in.since(start);
}

}  // namespace quarn::syntax
