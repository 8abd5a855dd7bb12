// Outer and inner attributes.
#include "syntax/attr.h"

#include <utility>

#include "syntax/token_readers.h"

namespace quarn::syntax {

namespace {

bool is_bracket(const TokenTree* tree) {
  return tree != nullptr && tree->is_group(Delimiter::Bracket);
}

// `#`, the `!` when `inner`, then the brackets and the one meta item inside them.
Result<Attribute> read_attribute(Cursor& in, bool inner) {
  // Both trees are taken unchecked: the caller's peek must have matched the same `inner`, or
  // `next()` and `enter()` can run past the end or meet a tree that is no group.
  const TokenTree pound = in.next();
  Optional<TokenTree> bang;
  if (inner) bang = in.next();
  GroupCursor bracket = in.enter();
  Cursor inside = bracket.inside;
  Result<Meta> meta = read_meta(inside);
  if (!meta) return meta.take_error();
  // `inside` is a copy, so reading the meta item does not move `in`, which still stands at the
  // bracket. Anything left after that item, as in `#[a b]`, is refused here, before `in` steps
  // past the group.
  if (Result<void> end = expect_end(inside); !end) return end.take_error();
  in = bracket.after;
  return Attribute{pound, bang, bracket.group, std::move(*meta)};
}

Result<Vec<Attribute>> read_attributes(Cursor& in, bool inner) {
  Vec<Attribute> attrs;
  // An outer run stops at `#![a]`, because the tree after `#` is then `!` and not a bracket; an
  // inner run stops at `#[a]` likewise.
  while (inner ? peek_inner_attribute(in) : peek_outer_attribute(in)) {
    Result<Attribute> attr = read_attribute(in, inner);
    if (!attr) return attr.take_error();
    attrs.push_back(std::move(*attr));
  }
  // Tested once after the loop: a list that ran out of memory must not pass for a complete one.
  if (attrs.lost()) return in.out_of_memory();
  return attrs;
}

}  // namespace

void Attribute::print(TokenStream& out) const {
  out.push_back(pound);
  print_optional(out, bang);
  out.push_back(bracket);
}

void Attribute::print_outer(TokenStream& out) const {
  // The `#` of `#!` is joint to the `!` it loses; no longer the input's, it is made anew.
  TokenTree alone = pound;
  alone.set_spacing(Spacing::Alone);
  alone.handle = kNoHandle;
  out.push_back(alone);
  out.push_back(bracket);
}

bool peek_outer_attribute(const Cursor& in) {
  return !in.at_end() && in.peek().is_punct('#') && is_bracket(in.peek_ahead(1));
}

bool peek_inner_attribute(const Cursor& in) {
  // Null near the end of the scope, so it is tested before use.
  const TokenTree* bang = in.peek_ahead(1);
  return !in.at_end() && in.peek().is_punct('#') && bang != nullptr && bang->is_punct('!') &&
         is_bracket(in.peek_ahead(2));
}

Result<Vec<Attribute>> read_outer_attributes(Cursor& in) { return read_attributes(in, false); }

Result<Vec<Attribute>> read_inner_attributes(Cursor& in) { return read_attributes(in, true); }

Result<void> skip_outer_attributes(Cursor& in) {
  Result<Vec<Attribute>> attrs = read_outer_attributes(in);
  if (!attrs) return attrs.take_error();
  return Result<void>::ok();
}

}  // namespace quarn::syntax
