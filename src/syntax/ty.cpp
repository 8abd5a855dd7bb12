// The type grammar: every form a type takes, passed over tree by tree.
#include "syntax/ty.h"

#include "syntax/attr.h"
#include "syntax/bounds.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/messages.h"
#include "syntax/path.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {

namespace {

bool peek_bare_fn_start(const Cursor& in) {
  return peek_keyword(in, "fn") || peek_keyword(in, "unsafe") || peek_keyword(in, "extern");
}

// The ABI string after `extern`, when there is one.
void eat_abi_name(Cursor& in) {
  const TokenTree* name = peek_unwrapped(in);
  if (name != nullptr && name->is_literal()) take_unwrapped(in);
}

// `name:` or `_:` before a function pointer parameter's type.
void eat_param_name(Cursor& in) {
  const TokenTree* name = peek_unwrapped(in);
  if (name == nullptr || (!peek_ident(in) && !name->is_ident("_"))) return;
  Cursor after_name = in;
  after_name.bump();
  if (eat_punct(after_name, ":")) in = after_name;
}

// `(u8, name: &str, #[attr] _: u8, ...)`: each with attributes; the variadic `...` only last.
Result<void> skip_bare_fn_params(Cursor& parens) {
  while (!parens.at_end()) {
    if (Result<void> attrs = skip_outer_attributes(parens); !attrs) {
      return attrs.take_error();
    }
    if (eat_punct(parens, "...")) return expect_end(parens);
    eat_param_name(parens);
    if (Result<void> param = skip_type(parens); !param) return param;
    if (parens.at_end()) break;
    if (!eat_punct(parens, ",")) return parens.error(msg::kExpectedComma);
  }
  return Result<void>::ok();
}

// `for<'a>`? `unsafe`? (`extern` ABI?)? `fn` `(params)` (`-> Type`)?; `for<...>` already read.
Result<void> skip_bare_fn(Cursor& in, TypeBounds /*bounds*/) {
  eat_keyword(in, "unsafe");
  if (eat_keyword(in, "extern")) eat_abi_name(in);
  if (!eat_keyword(in, "fn")) return in.error(msg::kExpectedFn);
  if (in.at_end() || !in.peek().is_group(Delimiter::Parenthesis)) {
    return in.error(msg::kExpectedCallParens);
  }
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  if (Result<void> params = skip_bare_fn_params(inside); !params) return params;
  in = parens.after;
  if (eat_punct(in, "->")) return skip_type(in, TypeBounds::Deny);
  return Result<void>::ok();
}

// `for<'a>`, then a function pointer or a bound on a trait object.
Result<void> skip_for_type(Cursor& in, TypeBounds bounds) {
  in.bump();
  if (Result<void> params = skip_generic_params(in); !params) return params;
  if (peek_bare_fn_start(in)) return skip_bare_fn(in, bounds);
  if (Result<void> trait = skip_path(in, PathStyle::Type); !trait) return trait;
  if (bounds == TypeBounds::Allow && eat_punct(in, "+")) {
    return skip_bounds(in, BoundCount::MaybeNone);
  }
  return Result<void>::ok();
}

// `impl A + B`, `dyn A + 'a`; one bound only where `+` cannot follow (`&dyn A`).
Result<void> skip_bounded(Cursor& in, TypeBounds bounds) {
  in.bump();
  if (bounds == TypeBounds::Allow) return skip_bounds(in, BoundCount::AtLeastOne);
  return skip_bound(in);
}

// `(A, B)`, `(A,)`, `()`, `(A)`, or `(A) + B`, a trait object.
Result<void> skip_paren_type(Cursor& in, TypeBounds bounds) {
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  in = parens.after;
  if (inside.at_end()) return Result<void>::ok();
  if (Result<void> first = skip_type(inside); !first) return first;
  if (inside.at_end()) {
    if (bounds == TypeBounds::Allow && eat_punct(in, "+")) {
      return skip_bounds(in, BoundCount::MaybeNone);
    }
    return Result<void>::ok();
  }
  while (!inside.at_end()) {
    if (!eat_punct(inside, ",")) return inside.error(msg::kExpectedComma);
    if (inside.at_end()) break;
    if (Result<void> elem = skip_type(inside); !elem) return elem;
  }
  return Result<void>::ok();
}

// `[T]` or `[T; N]`.
Result<void> skip_bracket_type(Cursor& in, TypeBounds /*bounds*/) {
  GroupCursor brackets = in.enter();
  Cursor inside = brackets.inside;
  in = brackets.after;
  if (Result<void> elem = skip_type(inside); !elem) return elem;
  if (inside.at_end()) return Result<void>::ok();
  if (!eat_punct(inside, ";")) return inside.error(msg::kExpectedSemicolon);
  if (Result<Expr> len = read_expr(inside); !len) return len.take_error();
  return expect_end(inside);
}

using TypeReader = Result<void> (*)(Cursor& in, TypeBounds bounds);

// The reader of the type that starts here; see below.
TypeReader type_reader(const Cursor& in);

// How many references and pointers may stand before one type: more than rustc takes (its
// stack gives out at some 4,000), far more than any written code.
constexpr uint32_t kMaxIndirections = 16 * kMaxReadDepth;

// `&'a mut T`, `*const T`, `&&*mut T`: the references and pointers before a type, one `&` or
// `*` at a time, in a loop, so that a chain of them (which nests nothing) costs no depth;
// then the type they point to, which takes no bounds.
Result<void> skip_indirect(Cursor& in, TypeBounds /*bounds*/) {
  for (uint32_t count = 0; !in.at_end() && (in.peek().is_punct('&') || in.peek().is_punct('*'));
       ++count) {
    if (count == kMaxIndirections) return in.error(msg::kNestedTooDeeply);
    if (in.next().is_punct('&')) {
      eat_lifetime(in);
      eat_keyword(in, "mut");
    } else if (!eat_keyword(in, "mut") && !eat_keyword(in, "const")) {
      return in.error(msg::kExpectedMutOrConst);
    }
  }
  const TypeReader reader = type_reader(in);
  if (reader == nullptr) return in.error(msg::kExpectedType);
  return reader(in, TypeBounds::Deny);
}

Result<void> skip_path_type(Cursor& in, TypeBounds bounds) {
  if (Result<void> path = skip_path(in, PathStyle::Type); !path) return path;
  return skip_type_after_path(in, bounds);
}

// `!`, `_`, and an invisible group holding a whole type (as a macro wraps `$t:ty`).
Result<void> skip_one_tree(Cursor& in, TypeBounds /*bounds*/) {
  in.bump();
  return Result<void>::ok();
}

// `?Sized + Send`, a bare trait object led by a maybe-bound; where `+` cannot follow, none.
Result<void> skip_maybe_bounded(Cursor& in, TypeBounds bounds) {
  if (bounds == TypeBounds::Deny) return in.error(msg::kExpectedType);
  return skip_bounds(in, BoundCount::AtLeastOne);
}

TypeReader punct_led_type(const Cursor& in) {
  const TokenTree& tree = in.peek();
  if (tree.is_punct('&') || tree.is_punct('*')) return skip_indirect;
  if (tree.is_punct('!')) return skip_one_tree;
  if (tree.is_punct('<') || peek_punct(in, "::")) return skip_path_type;
  if (tree.is_punct('?')) return skip_maybe_bounded;
  return nullptr;
}

TypeReader ident_led_type(const Cursor& in) {
  if (peek_keyword(in, "_")) return skip_one_tree;
  if (peek_bare_fn_start(in)) return skip_bare_fn;
  if (peek_keyword(in, "for")) return skip_for_type;
  if (peek_keyword(in, "impl") || peek_keyword(in, "dyn")) return skip_bounded;
  if (peek_path(in, PathStyle::Type)) return skip_path_type;
  return nullptr;
}

// The reader of the type that starts here, by its first trees; null where no type starts.
// Reading and peek_type both ask here, so they cannot disagree on where a type starts.
TypeReader type_reader(const Cursor& in) {
  if (in.at_end()) return nullptr;
  const TokenTree& tree = in.peek();
  switch (tree.kind) {
    case TokenKind::Group:
      if (tree.is_group(Delimiter::Parenthesis)) return skip_paren_type;
      if (tree.is_group(Delimiter::Bracket)) return skip_bracket_type;
      if (tree.is_group(Delimiter::None)) return skip_one_tree;
      return nullptr;
    case TokenKind::Punct:
      return punct_led_type(in);
    case TokenKind::Ident:
      return ident_led_type(in);
    case TokenKind::Literal:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

Result<Type> read_type(Cursor& in, TypeBounds bounds) {
  Cursor start = in;
  if (Result<void> ty = skip_type(in, bounds); !ty) return ty.take_error();
  return Type(in.since(start));
}

bool peek_type(const Cursor& in) { return type_reader(in) != nullptr; }

Result<void> skip_type(Cursor& in, TypeBounds bounds) {
  DepthGuard depth(in);
  if (depth.too_deep()) return in.error(msg::kNestedTooDeeply);
  const TypeReader reader = type_reader(in);
  if (reader == nullptr) return in.error(msg::kExpectedType);
  return reader(in, bounds);
}

Result<void> skip_type_in_counted_level(Cursor& in) {
  const TypeReader reader = type_reader(in);
  if (reader == nullptr) return in.error(msg::kExpectedType);
  return reader(in, TypeBounds::Allow);
}

Result<void> skip_type_after_path(Cursor& in, TypeBounds bounds) {
  const TokenTree* group = in.peek_ahead(1);
  if (!in.at_end() && in.peek().is_punct('!') && group != nullptr && group->is_group() &&
      !group->is_group(Delimiter::None)) {
    in.bump(2);
    return Result<void>::ok();
  }
  if (bounds == TypeBounds::Allow && eat_punct(in, "+")) {
    return skip_bounds(in, BoundCount::MaybeNone);
  }
  return Result<void>::ok();
}

}  // namespace quarn::syntax
