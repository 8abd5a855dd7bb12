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

Result<TypeKind> skip_type_kind(Cursor& in, TypeBounds bounds);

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
Result<TypeKind> skip_bare_fn(Cursor& in) {
  eat_keyword(in, "unsafe");
  if (eat_keyword(in, "extern")) eat_abi_name(in);
  if (!eat_keyword(in, "fn")) return in.error(msg::kExpectedFn);
  if (in.at_end() || !in.peek().is_group(Delimiter::Parenthesis)) {
    return in.error(msg::kExpectedCallParens);
  }
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  if (Result<void> params = skip_bare_fn_params(inside); !params) return params.take_error();
  in = parens.after;
  if (eat_punct(in, "->")) {
    if (Result<void> output = skip_type(in, TypeBounds::Deny); !output) return output.take_error();
  }
  return TypeKind::BareFn;
}

// `for<'a>`, then a function pointer or a bound on a trait object.
Result<TypeKind> skip_for_type(Cursor& in, TypeBounds bounds) {
  in.bump();
  if (Result<void> params = skip_generic_params(in); !params) return params.take_error();
  if (peek_bare_fn_start(in)) return skip_bare_fn(in);
  if (Result<void> trait = skip_path(in, PathStyle::Type); !trait) return trait.take_error();
  if (bounds == TypeBounds::Allow && eat_punct(in, "+")) {
    if (Result<void> more = skip_bounds(in, true); !more) return more.take_error();
  }
  return TypeKind::TraitObject;
}

// `impl A + B`, `dyn A + 'a`; one bound only where `+` cannot follow (`&dyn A`).
Result<TypeKind> skip_bounded(Cursor& in, TypeBounds bounds, TypeKind kind) {
  in.bump();
  if (bounds == TypeBounds::Allow) {
    if (Result<void> all = skip_bounds(in, false); !all) return all.take_error();
    return kind;
  }
  if (Result<void> one = skip_bound(in); !one) return one.take_error();
  return kind;
}

// `(A, B)`, `(A,)`, `()` or `(A)`.
Result<TypeKind> skip_paren_type(Cursor& in, TypeBounds bounds) {
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  in = parens.after;
  if (inside.at_end()) return TypeKind::Tuple;
  if (Result<void> first = skip_type(inside); !first) return first.take_error();
  if (inside.at_end()) {
    if (bounds == TypeBounds::Allow && eat_punct(in, "+")) {
      if (Result<void> more = skip_bounds(in, true); !more) return more.take_error();
      return TypeKind::TraitObject;
    }
    return TypeKind::Paren;
  }
  while (!inside.at_end()) {
    if (!eat_punct(inside, ",")) return inside.error(msg::kExpectedComma);
    if (inside.at_end()) break;
    if (Result<void> elem = skip_type(inside); !elem) return elem.take_error();
  }
  return TypeKind::Tuple;
}

// `[T]` or `[T; N]`.
Result<TypeKind> skip_bracket_type(Cursor& in) {
  GroupCursor brackets = in.enter();
  Cursor inside = brackets.inside;
  in = brackets.after;
  if (Result<void> elem = skip_type(inside); !elem) return elem.take_error();
  if (inside.at_end()) return TypeKind::Slice;
  if (!eat_punct(inside, ";")) return inside.error(msg::kExpectedSemicolon);
  if (Result<Expr> len = read_expr(inside); !len) return len.take_error();
  if (Result<void> end = expect_end(inside); !end) return end.take_error();
  return TypeKind::Array;
}

// `&'a mut T`, one `&` at a time: `&&T` is a reference to a reference.
Result<TypeKind> skip_reference(Cursor& in) {
  in.bump();
  eat_lifetime(in);
  eat_keyword(in, "mut");
  if (Result<void> inner = skip_type(in, TypeBounds::Deny); !inner) return inner.take_error();
  return TypeKind::Reference;
}

Result<TypeKind> skip_pointer(Cursor& in) {
  in.bump();
  if (!eat_keyword(in, "mut") && !eat_keyword(in, "const")) {
    return in.error(msg::kExpectedMutOrConst);
  }
  if (Result<void> inner = skip_type(in, TypeBounds::Deny); !inner) return inner.take_error();
  return TypeKind::Pointer;
}

Result<TypeKind> skip_path_type(Cursor& in, TypeBounds bounds) {
  if (Result<void> path = skip_path(in, PathStyle::Type); !path) return path.take_error();
  return skip_type_after_path(in, bounds);
}

Result<TypeKind> skip_punct_led_type(Cursor& in, TypeBounds bounds) {
  const TokenTree& tree = in.peek();
  if (tree.is_punct('&')) return skip_reference(in);
  if (tree.is_punct('*')) return skip_pointer(in);
  if (tree.is_punct('!')) {
    in.bump();
    return TypeKind::Never;
  }
  if (tree.is_punct('<') || peek_punct(in, "::")) return skip_path_type(in, bounds);
  if (tree.is_punct('?') && bounds == TypeBounds::Allow) {
    if (Result<void> all = skip_bounds(in, false); !all) return all.take_error();
    return TypeKind::TraitObject;
  }
  return in.error(msg::kExpectedType);
}

Result<TypeKind> skip_ident_led_type(Cursor& in, TypeBounds bounds) {
  if (peek_keyword(in, "_")) {
    take_unwrapped(in);
    return TypeKind::Infer;
  }
  if (peek_bare_fn_start(in)) return skip_bare_fn(in);
  if (peek_keyword(in, "for")) return skip_for_type(in, bounds);
  if (peek_keyword(in, "impl")) return skip_bounded(in, bounds, TypeKind::ImplTrait);
  if (peek_keyword(in, "dyn")) return skip_bounded(in, bounds, TypeKind::TraitObject);
  if (peek_path(in, PathStyle::Type)) return skip_path_type(in, bounds);
  return in.error(msg::kExpectedType);
}

Result<TypeKind> skip_type_kind(Cursor& in, TypeBounds bounds) {
  DepthGuard depth(in);
  if (depth.too_deep()) return in.error(msg::kNestedTooDeeply);
  if (in.at_end()) return in.error(msg::kExpectedType);
  const TokenTree& tree = in.peek();
  switch (tree.kind) {
    case TokenKind::Group:
      if (tree.is_group(Delimiter::Parenthesis)) return skip_paren_type(in, bounds);
      if (tree.is_group(Delimiter::Bracket)) return skip_bracket_type(in);
      if (tree.is_group(Delimiter::None)) {
        in.bump();
        return TypeKind::Group;
      }
      break;
    case TokenKind::Punct:
      return skip_punct_led_type(in, bounds);
    case TokenKind::Ident:
      return skip_ident_led_type(in, bounds);
    case TokenKind::Literal:
      break;
  }
  return in.error(msg::kExpectedType);
}

}  // namespace

Result<Type> read_type(Cursor& in, TypeBounds bounds) {
  Cursor start = in;
  Result<TypeKind> kind = skip_type_kind(in, bounds);
  if (!kind) return kind.take_error();
  return Type(*kind, in.since(start));
}

bool peek_type(const Cursor& in) {
  if (in.at_end()) return false;
  const TokenTree& tree = in.peek();
  if (tree.is_group()) return !tree.is_group(Delimiter::Brace);
  if (tree.is_punct()) {
    return tree.is_punct('&') || tree.is_punct('*') || tree.is_punct('!') || tree.is_punct('<') ||
           tree.is_punct('?') || peek_punct(in, "::");
  }
  return peek_keyword(in, "_") || peek_bare_fn_start(in) || peek_keyword(in, "for") ||
         peek_keyword(in, "impl") || peek_keyword(in, "dyn") || peek_path(in, PathStyle::Type);
}

Result<void> skip_type(Cursor& in, TypeBounds bounds) {
  if (Result<TypeKind> kind = skip_type_kind(in, bounds); !kind) return kind.take_error();
  return Result<void>::ok();
}

Result<TypeKind> skip_type_after_path(Cursor& in, TypeBounds bounds) {
  const TokenTree* group = in.peek_ahead(1);
  if (!in.at_end() && in.peek().is_punct('!') && group != nullptr && group->is_group() &&
      !group->is_group(Delimiter::None)) {
    in.bump();
    in.bump();
    return TypeKind::Macro;
  }
  if (bounds == TypeBounds::Allow && eat_punct(in, "+")) {
    if (Result<void> more = skip_bounds(in, true); !more) return more.take_error();
    return TypeKind::TraitObject;
  }
  return TypeKind::Path;
}

}  // namespace quarn::syntax
