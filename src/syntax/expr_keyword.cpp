// Expressions led by a keyword or a label: blocks, `if`, `match`, loops, closures and jumps.
// Their blocks are skipped whole: only what decides where the expression ends is read.
#include "syntax/attr.h"
#include "syntax/expr_reader.h"
#include "syntax/expr_tokens.h"
#include "syntax/messages.h"
#include "syntax/pat.h"
#include "syntax/token_readers.h"
#include "syntax/ty.h"

namespace quarn::syntax {

namespace {

Result<void> skip_expr_block(Cursor& in) {
  if (!peek_delimited(in, Delimiter::Brace)) return in.error(msg::kExpectedBlock);
  in.bump();
  return Result<void>::ok();
}

// Patterns are read only to know where they end.
Result<void> passed(Result<Pat> pattern) {
  if (!pattern) return pattern.take_error();
  return Result<void>::ok();
}

bool peek_closure_bar(const Cursor& in) { return at_glued(in, "|") || at_glued(in, "||"); }

}  // namespace

namespace expr {

Result<void> read_keyword_led(Cursor& in, ExprRules rules) {
  const TokenTree& keyword = in.peek();
  if (keyword.is_ident("if")) return read_if(in);
  if (keyword.is_ident("match")) return read_match(in);
  if (keyword.is_ident("loop") || keyword.is_ident("while") || keyword.is_ident("for")) {
    return read_loop(in);
  }
  if (keyword.is_ident("unsafe") || keyword.is_ident("const")) {
    in.bump();
    return skip_expr_block(in);
  }
  if (keyword.is_ident("async")) return read_async(in, rules);
  if (keyword.is_ident("move")) return read_closure(in, rules);
  if (keyword.is_ident("return") || keyword.is_ident("break") || keyword.is_ident("continue")) {
    return read_jump(in, rules);
  }
  if (keyword.is_ident("let") && rules.let_operand) return read_let(in);
  return in.error(msg::kExpectedExpression);
}

// `if c {} else if d {} else {}`: the chain is walked in a loop, not by recursion.
Result<void> read_if(Cursor& in) {
  for (;;) {
    in.bump();  // `if`
    if (Result<void> condition = read_condition(in); !condition) return condition;
    if (Result<void> then = skip_expr_block(in); !then) return then;
    if (!peek_keyword(in, "else")) return Result<void>::ok();
    in.bump();
    if (!peek_keyword(in, "if")) return skip_expr_block(in);
  }
}

Result<void> read_condition(Cursor& in) { return read(in, kConditionRules); }

// `let pattern = scrutinee`, an operand of a condition; the scrutinee stops before `&&`,
// `||`, a range and an assignment.
Result<void> read_let(Cursor& in) {
  in.bump();  // `let`
  if (Result<void> pattern = passed(read_pattern(in)); !pattern) return pattern;
  if (!at_glued(in, "=")) return in.error(msg::kExpectedEquals);
  in.bump();
  return read_binary(in, Prec::Compare, kScrutineeRules);
}

Result<void> read_match(Cursor& in) {
  in.bump();  // `match`
  if (Result<void> scrutinee = read(in, kScrutineeRules); !scrutinee) return scrutinee;
  return skip_expr_block(in);  // the arms
}

Result<void> read_loop(Cursor& in) {
  const TokenTree& keyword = in.next();
  if (keyword.is_ident("while")) {
    if (Result<void> condition = read_condition(in); !condition) return condition;
  } else if (keyword.is_ident("for")) {
    if (Result<void> pattern = passed(read_pattern(in)); !pattern) return pattern;
    if (!peek_keyword(in, "in")) return in.error(msg::kExpectedIn);
    in.bump();
    if (Result<void> iterated = read(in, kScrutineeRules); !iterated) return iterated;
  }
  return skip_expr_block(in);
}

// `'a: loop {}`, `'a: while c {}`, `'a: for x in y {}`, `'a: {}`.
Result<void> read_labeled(Cursor& in) {
  in.bump(2);
  if (!at_glued(in, ":")) return in.error(msg::kExpectedColon);
  in.bump();
  if (peek_keyword(in, "loop") || peek_keyword(in, "while") || peek_keyword(in, "for")) {
    return read_loop(in);
  }
  if (!peek_delimited(in, Delimiter::Brace)) return in.error(msg::kExpectedAfterLabel);
  in.bump();
  return Result<void>::ok();
}

// `async {}`, `async move {}`, or an async closure `async |x| ..`, `async move || ..`.
Result<void> read_async(Cursor& in, ExprRules rules) {
  const TokenTree* after = in.peek_ahead(1);
  const bool moves = after != nullptr && after->is_ident("move");
  Cursor ahead = in;
  ahead.bump(moves ? 2 : 1);
  if (peek_closure_bar(ahead)) return read_closure(in, rules);
  in = ahead;
  return skip_expr_block(in);
}

// `move |a, b: u8| a + b`, `|| -> u8 { 1 }`: the body is an expression, or a block after
// a return type.
Result<void> read_closure(Cursor& in, ExprRules rules) {
  if (peek_keyword(in, "async")) in.bump();
  if (peek_keyword(in, "move")) in.bump();
  if (at_glued(in, "||")) {
    in.bump(2);
  } else if (at_glued(in, "|")) {
    in.bump();
    if (Result<void> params = read_closure_params(in); !params) return params;
  } else {
    return in.error(msg::kExpectedBar);
  }
  if (!at_glued(in, "->")) return read(in, rules.without_let());
  in.bump(2);
  if (Result<void> output = skip_type(in, TypeBounds::Deny); !output) return output;
  return skip_expr_block(in);
}

// After the opening `|`: `#[a] pattern: Type, ...` up to and past the closing `|`.
Result<void> read_closure_params(Cursor& in) {
  for (;;) {
    if (peek_closure_bar(in)) break;
    if (Result<void> attrs = skip_outer_attributes(in); !attrs) return attrs;
    if (Result<void> pattern = passed(read_single_pattern(in)); !pattern) return pattern;
    if (at_glued(in, ":")) {
      in.bump();
      if (Result<void> type = skip_type(in); !type) return type;
    }
    if (peek_closure_bar(in)) break;
    if (!at_glued(in, ",")) return in.error(msg::kExpectedBar);
    in.bump();
  }
  in.bump();  // the closing `|`; of a `||`, the second bar begins the body
  return Result<void>::ok();
}

// `return`, `break 'a value`, `continue 'a`: a label, then a value where one can start.
Result<void> read_jump(Cursor& in, ExprRules rules) {
  const TokenTree& keyword = in.next();
  if (!keyword.is_ident("return")) eat_lifetime(in);
  if (keyword.is_ident("continue")) return Result<void>::ok();
  const ExprRules value_rules = rules.without_let();
  if (!can_begin(in, value_rules)) return Result<void>::ok();
  return read(in, value_rules);
}

}  // namespace expr
}  // namespace quarn::syntax
