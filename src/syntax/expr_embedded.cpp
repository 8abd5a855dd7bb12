// Passing over the paths, types and patterns inside expressions.
#include "syntax/expr_embedded.h"

#include "syntax/expr_tokens.h"
#include "syntax/messages.h"
#include "syntax/pat.h"

namespace quarn::syntax {

namespace {

bool is_path_keyword_token(const TokenTree& tree) {
  return tree.is_ident("self") || tree.is_ident("Self") || tree.is_ident("super") ||
         tree.is_ident("crate");
}

bool is_path_segment_token(const TokenTree& tree) {
  // `fn` is no segment, while `r#fn` is, and so are `self`, `Self`, `super` and `crate` although
  // they are keywords.
  return tree.is_ident() &&
         (tree.raw() || !is_strict_or_reserved_keyword(tree) || is_path_keyword_token(tree));
}

// From a `<` to its matching `>`; the `>` of `->` closes nothing.
Result<void> skip_angle_brackets(Cursor& in) {
  // Precondition: the cursor stands at the `<`. The body runs before the test because the depth is
  // still 0 then; `<Vec<u8>>` goes 1, 2, 1, 0.
  size_t depth = 0;
  bool after_minus = false;
  do {
    if (in.at_end()) return in.error(msg::kExpectedCloseAngle);
    // A group is one step, so a `<` inside brackets, parentheses or braces is not counted.
    const TokenTree& tree = in.next();
    if (tree.is_punct('<')) {
      ++depth;
    } else if (tree.is_punct('>') && !after_minus) {
      --depth;
    }
    // `->` comes as two trees, a joint `-` and a `>`. In `<fn() -> u8>` the flag keeps the depth
    // at 1 through the arrow, and the last `>` brings it to 0.
    after_minus = tree.is_punct('-') && tree.spacing() == Spacing::Joint;
  } while (depth > 0);
  return Result<void>::ok();
}

Result<void> skip_path_segment(Cursor& in) {
  if (in.at_end() || !is_path_segment_token(in.peek())) {
    return in.error(msg::kExpectedPathSegment);
  }
  in.bump();
  return Result<void>::ok();
}

// `Vec<u8>`, `Fn(u8) -> u8`: the arguments a segment of a path in a type may carry.
Result<void> skip_type_segment_args(Cursor& in) {
  // `Vec::<u8>` is allowed in a type as well. The `::` is passed only when a `<` follows it;
  // otherwise it is left for the loop in skip_type_path, which expects a segment after it.
  if (at_glued(in, "::") && in.peek_ahead(2) != nullptr && in.peek_ahead(2)->is_punct('<')) {
    bump_trees(in, 2);
  }
  if (!in.at_end() && in.peek().is_punct('<')) return skip_angle_brackets(in);
  if (!at_group(in, Delimiter::Parenthesis)) return Result<void>::ok();
  // The arguments of `Fn(u8)` are a single group, stepped over unread; only a return type after it
  // needs reading.
  in.bump();
  if (!at_glued(in, "->")) return Result<void>::ok();
  bump_trees(in, 2);
  return skip_cast_type(in);
}

Result<void> skip_type_path(Cursor& in) {
  // In `<T as Trait>::Item` the angle brackets take the place of the first segment.
  if (!in.at_end() && in.peek().is_punct('<')) {
    if (Result<void> self = skip_angle_brackets(in); !self) return self;
  } else {
    if (at_glued(in, "::")) bump_trees(in, 2);
    if (Result<void> first = skip_path_segment(in); !first) return first;
    if (Result<void> args = skip_type_segment_args(in); !args) return args;
  }
  while (at_glued(in, "::")) {
    bump_trees(in, 2);
    if (Result<void> segment = skip_path_segment(in); !segment) return segment;
    if (Result<void> args = skip_type_segment_args(in); !args) return args;
  }
  return Result<void>::ok();
}

// `fn(u8) -> u8`, `unsafe extern "C" fn()`.
Result<void> skip_bare_fn_type(Cursor& in) {
  while (at_keyword(in, "unsafe") || at_keyword(in, "extern") ||
         (!in.at_end() && in.peek().is_literal())) {
    // The literal is there for the ABI string of `extern "C"`.
    in.bump();
  }
  if (!at_keyword(in, "fn")) return in.error(msg::kExpectedType);
  in.bump();
  if (!at_group(in, Delimiter::Parenthesis)) return in.error(msg::kExpectedType);
  in.bump();
  if (!at_glued(in, "->")) return Result<void>::ok();
  bump_trees(in, 2);
  return skip_cast_type(in);
}

}  // namespace

bool peek_path_start(const Cursor& in) {
  if (in.at_end()) return false;
  if (is_path_segment_token(in.peek())) return true;
  // Only the first `<` is looked at, so the `<<` of `<<T as A>::B as C>::d` counts as a start too.
  return at_glued(in, "::") || in.peek().is_punct('<');
}

Result<void> skip_expr_path(Cursor& in) {
  // Precondition: not at the end, as peek() asserts it; peek_path_start makes sure of that.
  if (in.peek().is_punct('<')) {
    if (Result<void> self = skip_angle_brackets(in); !self) return self;
    if (!at_glued(in, "::")) return in.error(msg::kExpectedPathSep);
  } else {
    if (at_glued(in, "::")) bump_trees(in, 2);
    if (Result<void> first = skip_path_segment(in); !first) return first;
  }
  while (at_glued(in, "::")) {
    // `::` is two trees, so what follows it is two steps ahead. In an expression, generic
    // arguments need the `::` before them: a bare `<`, as in `a < b`, ends the path and is left as
    // an operator.
    const TokenTree* after = in.peek_ahead(2);
    if (after != nullptr && after->is_punct('<')) {
      if (Result<void> args = skip_turbofish(in); !args) return args;
      continue;
    }
    bump_trees(in, 2);
    if (Result<void> segment = skip_path_segment(in); !segment) return segment;
  }
  return Result<void>::ok();
}

Result<void> skip_turbofish(Cursor& in) {
  // Precondition: the cursor stands at a `::`, which is passed without a check.
  bump_trees(in, 2);
  if (in.at_end() || !in.peek().is_punct('<')) return in.error(msg::kExpectedPathSegment);
  return skip_angle_brackets(in);
}

Result<void> skip_cast_type(Cursor& in) {
  // Return types nest by coming back here, as in `fn() -> fn() -> u8`, so each arrow adds a level.
  // Reference and pointer prefixes are looped over and add none.
  DepthGuard depth(in);
  if (depth.too_deep()) return in.error(msg::kNestedTooDeeply);
  for (;;) {
    if (at_glued(in, "&") || at_glued(in, "&&")) {
      // `&&` is two references in one glued operator, hence two trees. A lifetime is two trees as
      // well, the `'` and its name: `&'a mut T` takes 1, then 2, then 1, and leaves `T`.
      bump_trees(in, at_glued(in, "&&") ? 2 : 1);
      if (at_label(in)) bump_trees(in, 2);
      if (at_keyword(in, "mut")) in.bump();
    } else if (at_glued(in, "*")) {
      in.bump();
      if (at_keyword(in, "const") || at_keyword(in, "mut")) in.bump();
    } else {
      break;
    }
  }
  if (in.at_end()) return in.error(msg::kExpectedType);
  const TokenTree& tree = in.peek();
  // Tuples, arrays and invisible groups are one tree and are passed unread, so a mistake inside
  // them is not reported here. A brace is no type and falls through to the error below.
  if ((tree.is_group() && !tree.is_group(Delimiter::Brace)) || tree.is_punct('!') ||
      tree.is_ident("_")) {
    in.bump();
    return Result<void>::ok();
  }
  if (tree.is_ident("fn") || tree.is_ident("unsafe") || tree.is_ident("extern")) {
    return skip_bare_fn_type(in);
  }
  // Only one path is read after `impl` or `dyn`, so a `+` and further bounds stay with the caller.
  if (tree.is_ident("impl") || tree.is_ident("dyn")) in.bump();
  if (!peek_path_start(in)) return in.error(msg::kExpectedType);
  return skip_type_path(in);
}

// Parameter and return types follow the same rules as the type after `as`.
Result<void> skip_param_type(Cursor& in) { return skip_cast_type(in); }

Result<void> skip_return_type(Cursor& in) { return skip_cast_type(in); }

Result<void> skip_param_pattern(Cursor& in) {
  // A closure's `|` closes its parameter list, so it must not be read as the start of another
  // alternative.
  Result<Pat> pattern = read_single_pattern(in);
  if (!pattern) return pattern.take_error();
  return Result<void>::ok();
}

Result<void> skip_pattern(Cursor& in) {
  // The pattern is built only to find its end and its errors, then dropped; what stays is the
  // moved cursor.
  Result<Pat> pattern = read_pattern(in);
  if (!pattern) return pattern.take_error();
  return Result<void>::ok();
}

}  // namespace quarn::syntax
