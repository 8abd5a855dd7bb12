// The expression reader's parts, shared by the files that read operators, operands and
// the keyword-led forms. Each part advances past what it read or returns the error.
#pragma once

#include "diag/error.h"
#include "syntax/cursor.h"
#include "syntax/expr_operator.h"

namespace quarn::syntax {

// What the expression being read may hold at its top level.
struct ExprRules {
  bool struct_literal = true;  // false in `if x {}`: the brace is the block, not `x {}`
  bool let_operand = false;    // `if let p = e && f {}`: `let` leads an operand

  // The rules for an operand of this expression that continues no let chain.
  QUARN_INLINE ExprRules without_let() const { return ExprRules{.struct_literal = struct_literal}; }
};

// `if x {}`, `while let Some(v) = it.next() {}`: the brace ends the condition, which may be
// a let chain.
inline constexpr ExprRules kConditionRules{.struct_literal = false, .let_operand = true};
// `match x {}`: the brace ends the scrutinee.
inline constexpr ExprRules kScrutineeRules{.struct_literal = false};

// The parts of the expression reader, shared by the files that read operators, operands and
// keyword-led forms. Their recursion is counted on the cursors they read from.
namespace expr {

// A whole expression, assignment included.
Result<void> read(Cursor& in, ExprRules rules);

// Operands joined by binary operators that bind at least as tightly as `min`; a range
// ends the level, as ranges do not chain. Every recursion passes here, so the depth
// guard stands here.
Result<void> read_binary(Cursor& in, Prec min, ExprRules rules);

// Whether an expression can start at the cursor: how `return`, `break` and a range
// know whether an operand follows.
bool can_begin(const Cursor& in, ExprRules rules);

// Attributes and prefix operators, then a primary expression and its postfix operators.
Result<void> read_operand(Cursor& in, ExprRules rules);

Result<void> read_prefix_range(Cursor& in, ExprRules rules);
Result<void> read_range_end(Cursor& in, const BinaryOp& op, ExprRules rules);

// expr_primary.cpp
using ReadPart = Result<void> (*)(Cursor& inside);
// A whole group read by `read_part` from the inside; `in` moves past the group.
Result<void> read_inside_group(Cursor& in, ReadPart read_part);
Result<void> read_primary(Cursor& in, ExprRules rules);
Result<void> read_keyword_led(Cursor& in, ExprRules rules);
Result<void> read_path_led(Cursor& in, ExprRules rules);
Result<void> read_postfix(Cursor& in);
Result<void> read_field_or_method(Cursor& in);
// `(a, b)`, `[a, b]`, `f(a, b)`: comma-separated expressions, a trailing comma allowed.
Result<void> read_list(Cursor& group);
Result<void> read_array(Cursor& group);
Result<void> read_index(Cursor& group);
Result<void> read_struct_fields(Cursor& group);

// expr_keyword.cpp
Result<void> read_if(Cursor& in);
Result<void> read_condition(Cursor& in);
Result<void> read_let(Cursor& in);
Result<void> read_match(Cursor& in);
Result<void> read_loop(Cursor& in);
Result<void> read_labeled(Cursor& in);
Result<void> read_closure(Cursor& in, ExprRules rules);
Result<void> read_closure_params(Cursor& in);
Result<void> read_jump(Cursor& in, ExprRules rules);
Result<void> read_async(Cursor& in, ExprRules rules);

}  // namespace expr

}  // namespace quarn::syntax
