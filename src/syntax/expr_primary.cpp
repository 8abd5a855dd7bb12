// Primary expressions and their postfix operators: literals, groups, paths, struct
// literals, macro invocations, calls, indexing, fields, methods, `.await` and `?`.
#include "syntax/attr.h"
#include "syntax/expr_reader.h"
#include "syntax/expr_tokens.h"
#include "syntax/messages.h"
#include "syntax/path.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {

namespace {

// Passes over one operand and the postfix operators after it, checking their form but building no
// tree. `read_primary` picks a reader by the kind of the next token tree and sends closures,
// labels and keyword-led forms to their own readers, while `read_postfix` loops over calls,
// indexing, `?` and `.` until something else comes. The contents of a group are read through a
// cursor of their own by `read_inside_group`, and the readers it is given call back into `read`,
// so nested expressions recurse. Errors are passed up at once.
bool is_tuple_index_digits(StringView text) {
  // Without this, the empty half after the dot of `1.` would pass as an index.
  if (text.empty()) return false;
  for (char c : text) {
    // Turns away suffixes, underscores and other bases too: `0u8`, `1_0` and `0x1` are no indices.
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// `x.0` is an integer literal after the dot; `x.0.1` one float literal, both indices.
bool is_tuple_index(const TokenTree& tree) {
  if (!tree.is_literal()) return false;
  const size_t dot = tree.text.find('.');
  if (dot == StringView::npos) return is_tuple_index_digits(tree.text);
  // `0.1` splits into `0` and `1`, and both must be plain digits.
  return is_tuple_index_digits(tree.text.substr(0, dot)) &&
         is_tuple_index_digits(tree.text.substr(dot + 1));
}

// `0` in `T { 0: a }`.
bool is_field_number(const TokenTree& tree) {
  return tree.is_literal() && is_tuple_index_digits(tree.text);
}

// A raw identifier may spell a keyword, so `x.r#match` names a member while `x.match` does not.
bool is_member_name(const TokenTree& tree) {
  return tree.is_ident() && (tree.raw() || !is_keyword(tree));
}

}  // namespace

namespace expr {

// The part reader sees only the inside, so it cannot run past the closing delimiter. It must
// itself read or reject everything there, as leftovers are not checked here. `in` moves on only
// after success.
Result<void> read_inside_group(Cursor& in, ReadPart read_part) {
  GroupCursor group = in.enter();
  if (Result<void> inside = read_part(group.inside); !inside) return inside;
  in = group.after;
  return Result<void>::ok();
}

Result<void> read_primary(Cursor& in, ExprRules rules) {
  if (in.at_end()) return in.error(msg::kExpectedExpression);
  const TokenTree& tree = in.peek();
  switch (tree.kind) {
    case TokenKind::Literal:
      in.bump();
      return Result<void>::ok();
    case TokenKind::Group:
      switch (tree.delimiter()) {
        case Delimiter::Parenthesis:
          return read_inside_group(in, read_list);
        case Delimiter::Bracket:
          return read_inside_group(in, read_array);
        case Delimiter::Brace:  // a block: its statements are not read
        case Delimiter::None:   // a whole expression, as a macro passed it on
          in.bump();
          return Result<void>::ok();
      }
      break;
    case TokenKind::Ident:
      // Tested ahead of the keywords, because `read_keyword_led` has no case for these and would
      // report an error.
      if (tree.is_ident("_") || tree.is_ident("true") || tree.is_ident("false")) {
        in.bump();
        return Result<void>::ok();
      }
      // Keywords that can begin a path, such as `self` or `crate`, go on to the path reader.
      if (is_keyword(tree) && !peek_path(in, PathStyle::Expr)) return read_keyword_led(in, rules);
      return read_path_led(in, rules);
    case TokenKind::Punct:
      break;
  }
  // A punct falls through to here: a bar opens a closure, a lifetime a label, and `<` or `::` a
  // path.
  if (at_glued(in, "|") || at_glued(in, "||")) return read_closure(in, rules);
  if (peek_lifetime(in)) return read_labeled(in);
  if (peek_path(in, PathStyle::Expr)) return read_path_led(in, rules);
  return in.error(msg::kExpectedExpression);
}

// A path, then maybe `!` and a group (a macro invocation) or braces (a struct literal).
Result<void> read_path_led(Cursor& in, ExprRules rules) {
  // Noted before the path is skipped, since the cursor is past the `<` afterwards.
  const bool qualified = !in.at_end() && in.peek().is_punct('<');
  if (Result<void> path = skip_path(in, PathStyle::Expr); !path) return path;
  // After a qualified path neither `!` nor a brace is taken; they stay for the caller.
  if (qualified) return Result<void>::ok();
  // The glued test keeps `a != b` out: there the punctuation is `!=`, not `!`.
  if (at_glued(in, "!")) {
    in.bump();
    if (in.at_end() || !in.peek().is_group() || in.peek().is_group(Delimiter::None)) {
      return in.error(msg::kExpectedMacroDelimiter);
    }
    in.bump();  // the macro's input is its own business
    return Result<void>::ok();
  }
  // When struct literals are barred, the brace stays unread, so `if x {}` still finds its block.
  if (rules.struct_literal && at_group(in, Delimiter::Brace)) {
    return read_inside_group(in, read_struct_fields);
  }
  return Result<void>::ok();
}

// Chains are walked in a loop, so their length adds no recursion: `a.b(c)[0]?` takes three turns,
// for `.b(c)`, `[0]` and `?`.
Result<void> read_postfix(Cursor& in) {
  for (;;) {
    if (in.at_end()) return Result<void>::ok();
    const TokenTree& tree = in.peek();
    Result<void> step = Result<void>::ok();
    if (tree.is_group(Delimiter::Parenthesis)) {
      step = read_inside_group(in, read_list);
    } else if (tree.is_group(Delimiter::Bracket)) {
      step = read_inside_group(in, read_index);
    } else if (tree.is_punct('?')) {
      in.bump();
    } else if (at_glued(in, ".")) {
      // `a..b` does not get here, as its dots glue to `..`; they are left for the range operator.
      in.bump();
      step = read_field_or_method(in);
    } else {
      return Result<void>::ok();
    }
    if (!step) return step;
  }
}

// After a `.`: `await`, a field, a tuple index, or a method call with its turbofish.
Result<void> read_field_or_method(Cursor& in) {
  if (in.at_end()) return in.error(msg::kExpectedFieldName);
  const TokenTree& member = in.peek();
  // `await` must come before the name test, which refuses keywords. Parentheses after a tuple
  // index, as in `x.0(a)`, are taken as a call on the next turn of `read_postfix`.
  if (member.is_ident("await") || is_tuple_index(member)) {
    in.bump();
    return Result<void>::ok();
  }
  if (!is_member_name(member)) return in.error(msg::kExpectedFieldName);
  in.bump();
  if (at_glued(in, "::")) {
    if (Result<void> args = skip_generic_args(in, PathStyle::Expr); !args) return args;
    // Generic arguments make sense only on a call, so `x.f::<T>` without parentheses is an error,
    // while `x.f` is a field.
    if (!at_group(in, Delimiter::Parenthesis)) return in.error(msg::kExpectedCallParens);
  }
  if (at_group(in, Delimiter::Parenthesis)) {
    return read_inside_group(in, read_list);
  }
  return Result<void>::ok();
}

Result<void> read_list(Cursor& group) {
  while (!group.at_end()) {
    // Default rules apply again inside delimiters: in `if f(x {}) {}` the inner brace belongs to
    // `x`, as the parentheses keep it apart from the block.
    if (Result<void> element = read(group, ExprRules{}); !element) return element;
    if (group.at_end()) break;
    if (!at_glued(group, ",")) return group.error(msg::kExpectedComma);
    // After a trailing comma the loop test finds the end, so `(a, b,)` passes.
    group.bump();
  }
  return Result<void>::ok();
}

// `[a, b]` or `[value; count]`.
Result<void> read_array(Cursor& group) {
  if (group.at_end()) return Result<void>::ok();
  if (Result<void> first = read(group, ExprRules{}); !first) return first;
  if (!at_glued(group, ";")) {
    if (group.at_end()) return Result<void>::ok();
    if (!at_glued(group, ",")) return group.error(msg::kExpectedComma);
    group.bump();
    // The rest is an ordinary list, possibly empty: `[a,]` gets here with nothing left.
    return read_list(group);
  }
  group.bump();
  if (Result<void> count = read(group, ExprRules{}); !count) return count;
  if (!group.at_end()) return group.error(msg::kUnexpectedToken);
  return Result<void>::ok();
}

// Exactly one expression must fill the brackets: `a[1, 2]` stops at the comma with an error.
Result<void> read_index(Cursor& group) {
  if (Result<void> index = read(group, ExprRules{}); !index) return index;
  if (!group.at_end()) return group.error(msg::kUnexpectedToken);
  return Result<void>::ok();
}

// `a, b: 1, 0: x, ..base`: shorthand fields, named or numbered fields with a value, and
// the base last.
Result<void> read_struct_fields(Cursor& group) {
  while (!group.at_end()) {
    if (Result<void> attrs = skip_outer_attributes(group); !attrs) return attrs;
    if (at_glued(group, "..")) {
      // Two trees, one for each dot.
      group.bump(2);
      if (Result<void> base = read(group, ExprRules{}); !base) return base;
      // Nothing may follow the base, not even a comma.
      if (!group.at_end()) return group.error(msg::kUnexpectedToken);
      break;
    }
    // The end is tested again because attributes may have used up the group.
    if (group.at_end() || !(is_member_name(group.peek()) || is_field_number(group.peek()))) {
      return group.error(msg::kExpectedFieldName);
    }
    // Kept before the bump for the check below: `T { a }` is shorthand, but `T { 0 }` names no
    // variable and needs a colon.
    const bool numbered = group.peek().is_literal();
    group.bump();
    if (at_glued(group, ":")) {
      group.bump();
      if (Result<void> value = read(group, ExprRules{}); !value) return value;
    } else if (numbered) {
      return group.error(msg::kExpectedColon);
    }
    if (group.at_end()) break;
    if (!at_glued(group, ",")) return group.error(msg::kExpectedComma);
    group.bump();
  }
  return Result<void>::ok();
}

}  // namespace expr
}  // namespace quarn::syntax
