// The entry of the expression reader, its operator-precedence loop and prefix operators.
#include "syntax/expr.h"

#include <utility>

#include "base/str.h"
#include "syntax/attr.h"
#include "syntax/expr_reader.h"
#include "syntax/expr_tokens.h"
#include "syntax/messages.h"
#include "syntax/token_readers.h"
#include "syntax/ty.h"

namespace quarn::syntax {

namespace {

bool is_literal_expr_token(const TokenTree& tree) {
  return tree.is_literal() || tree.is_ident("true") || tree.is_ident("false");
}

// `1` or `true`, maybe inside invisible groups; nothing for anything else.
Expr classify_expr(Context& ctx, TokenStream tokens) {
  // `-1` written as two trees is no literal, and neither is `(1)`, whose parentheses are a visible
  // group.
  if (tokens.size() == 1) {
    const TokenTree& tree = unwrap_invisible(ctx, tokens.front());
    if (is_literal_expr_token(tree)) {
      const TokenTree literal = tree;  // `tree` may point into `tokens`
      return Expr(std::move(tokens), literal);
    }
  }
  return Expr(std::move(tokens), kAbsent);
}

}  // namespace

Result<Expr> read_expr(Cursor& in, ExprContext context) {
  if (context == ExprContext::AttributeValue && peek_outer_attribute(in)) {
    return Error::at(in.peek().span, String::of_static(msg::kAttributeInAttribute));
  }
  const ExprRules rules = context == ExprContext::Condition ? kConditionRules : ExprRules{};
  // The fork marks where the expression began; `since` later copies out the trees that the reader
  // passed over.
  Cursor start = in;
  if (Result<void> read = expr::read(in, rules); !read) return read.take_error();
  return classify_expr(in.ctx(), in.since(start));
}

namespace expr {

Result<void> read(Cursor& in, ExprRules rules) { return read_binary(in, Prec::Assign, rules); }

// Precedence climbing: the loop takes operators that bind at least as tightly as `min` and leaves
// looser ones to the caller. In `a - b - c` the right side of the first `-` is read one level
// tighter, so it stops after `b` and this loop takes the second `-`. In `a * b + c` the `+`
// likewise comes back here.
Result<void> read_binary(Cursor& in, Prec min, ExprRules rules) {
  DepthGuard depth(in);
  if (depth.too_deep()) return in.error(msg::kNestedTooDeeply);
  if (min <= Prec::Range && peek_range_op(in)) return read_prefix_range(in, rules);
  if (Result<void> lhs = read_operand(in, rules); !lhs) return lhs;
  // `let` may open the first operand or follow `&&`; the right side of any other operator loses
  // that permission.
  const ExprRules operand_rules = rules.without_let();
  bool compared = false;
  for (;;) {
    const Optional<BinaryOp> op = peek_binary_op(in);
    if (!op || op->prec < min) return Result<void>::ok();
    // The right side of a comparison is read above Prec::Compare, so the second `<` of `a < b < c`
    // returns to this loop and is caught. In `a < b && c < d` the second one belongs to a nested
    // call with its own flag.
    if (op->prec == Prec::Compare && compared) return in.error(msg::kChainedComparison);
    compared = op->prec == Prec::Compare;
    in.bump(op->width);
    // A range ends this level: in `a..b..c` the call returns before the second `..`.
    if (op->prec == Prec::Range) return read_range_end(in, *op, operand_rules);
    if (op->prec == Prec::Cast) {
      if (Result<void> ty = skip_type(in, TypeBounds::Deny); !ty) return ty;
      continue;
    }
    // `&&` passes the let chain on: `if let a = b && let c = d {}`.
    const ExprRules rhs_rules = op->prec == Prec::And ? rules : operand_rules;
    // Assignment groups to the right: keeping the same minimum lets the right side of `a = b = c`
    // take `b = c` whole.
    const Prec rhs_min = op->prec == Prec::Assign ? Prec::Assign : next_prec(op->prec);
    if (Result<void> rhs = read_binary(in, rhs_min, rhs_rules); !rhs) return rhs;
  }
}

// Precondition: a range operator is next, as `op` is dereferenced without a test.
Result<void> read_prefix_range(Cursor& in, ExprRules rules) {
  const Optional<BinaryOp> op = peek_binary_op(in);
  in.bump(op->width);
  return read_range_end(in, *op, rules.without_let());
}

// The end of `a..b` is optional, that of `a..=b` is not.
Result<void> read_range_end(Cursor& in, const BinaryOp& op, ExprRules rules) {
  // Where the rules forbid struct literals a `{` begins no expression, so the `0..` of `0.. {}`
  // ends there and the block is left to the caller.
  if (!can_begin(in, rules)) {
    if (op.inclusive) return in.error(msg::kExpectedExpression);
    return Result<void>::ok();
  }
  return read_binary(in, next_prec(Prec::Range), rules);
}

bool can_begin(const Cursor& in, ExprRules rules) {
  if (in.at_end()) return false;
  const TokenTree& tree = in.peek();
  switch (tree.kind) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Group:
      return rules.struct_literal || !tree.is_group(Delimiter::Brace);
    case TokenKind::Ident:
      // A raw identifier such as `r#if` is a plain name, whatever word it spells.
      return tree.raw() || !is_keyword(tree) || is_expression_keyword(tree);
    case TokenKind::Punct:
      break;
  }
  // The glued text is compared whole, so `&&`, `||` and `<<` need entries beside their single
  // forms.
  const StringView glued = peek_glued_punct(in);
  for (StringView start :
       {"-", "!", "*", "&", "&&", "|", "||", "..", "..=", "<", "<<", "::", "#", "'"}) {
    if (glued == start) return true;
  }
  return false;
}

// Prefix operators and attributes are passed in a loop, so a long run like `!!!!x` adds no
// recursion depth.
Result<void> read_operand(Cursor& in, ExprRules rules) {
  for (;;) {
    if (peek_outer_attribute(in)) {
      if (Result<void> attrs = skip_outer_attributes(in); !attrs) return attrs;
      continue;
    }
    const StringView glued = peek_glued_punct(in);
    if (glued == "-" || glued == "!" || glued == "*") {
      in.bump();
      continue;
    }
    // `&&x` borrows twice; `&raw const x`, `&raw mut x` and `&mut x` carry a marker.
    if (glued == "&" || glued == "&&") {
      in.bump(glued.size());
      // `raw` can also be a variable's name, as in `&raw`, so it is skipped only with the word
      // that makes it a marker.
      if (peek_keyword(in, "raw") && at_raw_marker(in)) {
        in.bump(2);
      } else if (peek_keyword(in, "mut")) {
        in.bump();
      }
      continue;
    }
    break;
  }
  if (Result<void> primary = read_primary(in, rules); !primary) return primary;
  return read_postfix(in);
}

}  // namespace expr
}  // namespace quarn::syntax
