// Meta items and the attribute argument list.
#include "syntax/meta.h"

#include <utility>

#include "syntax/messages.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {

namespace {

// A literal (or `true`/`false`) that is the last tree of its scope.
bool peek_lone_literal(const Cursor& in) { return peek_literal(in) && in.peek_ahead(1) == nullptr; }

Result<Expr> read_meta_value(Cursor& in) {
  if (peek_lone_literal(in)) {
    const TokenTree& written = in.peek();
    const TokenTree& literal = take_unwrapped(in);
    TokenStream tokens{written};
    if (tokens.lost()) return in.out_of_memory();
    return Expr(std::move(tokens), literal);
  }
  return read_expr(in, ExprContext::AttributeValue);
}

bool peek_list_group(const Cursor& in) {
  return !in.at_end() && in.peek().is_group() && !in.peek().is_group(Delimiter::None);
}

Result<Meta> read_written_meta(Cursor& in) {
  Result<Path> path = read_path(in, PathStyle::Meta);
  if (!path) return path.take_error();
  Meta meta{MetaKind::Path, std::move(*path), kAbsent, kAbsent, kAbsent};
  if (peek_list_group(in)) {
    meta.kind = MetaKind::List;
    meta.group = in.next();
    return meta;
  }
  // A bare path ends here; whatever follows it, such as a comma, is left for the caller to judge.
  if (!peek_punct(in, "=")) return meta;
  meta.kind = MetaKind::NameValue;
  meta.eq = in.next();
  Result<Expr> value = read_meta_value(in);
  if (!value) return value.take_error();
  meta.value = std::move(*value);
  return meta;
}

// `$m:meta`: an invisible group that may hold exactly one meta item. A group that a list or
// `=` follows holds the path of the item instead (`$p:path = 1`).
bool peek_meta_group(const Cursor& in) {
  if (in.at_end() || !in.peek().is_group(Delimiter::None)) return false;
  // Looks past the group on a copy, so `in` does not move.
  Cursor after = in;
  after.bump();
  return !peek_list_group(after) && !peek_punct(after, "=");
}

}  // namespace

// One order serves all three kinds, since the parts a kind lacks are absent and print nothing.
void Meta::print(TokenStream& out) const {
  path.print(out);
  print_optional(out, group);
  print_optional(out, eq);
  if (value) value->print(out);
}

Result<Meta> read_meta(Cursor& in) {
  if (peek_meta_group(in)) {
    GroupCursor group = in.enter();
    // Works on a copy, and `in` moves only when the group held one whole item. Otherwise that
    // attempt and its error are dropped, and the item is read again from the group itself.
    Cursor inside = group.inside;
    Result<Meta> wrapped = read_written_meta(inside);
    if (wrapped && expect_end(inside)) {
      in = group.after;
      return wrapped;
    }
  }
  return read_written_meta(in);
}

Result<Vec<Meta>> read_meta_list(Cursor& in) {
  Vec<Meta> list;
  while (!in.at_end()) {
    Result<Meta> meta = read_meta(in);
    if (!meta) return meta.take_error();
    list.push_back(std::move(*meta));
    if (list.lost()) return in.out_of_memory();
    if (in.at_end()) break;
    if (!eat_punct(in, ",")) return in.error(msg::kExpectedComma);
  }
  return list;
}

Result<Vec<Meta>> parse_meta_list(Context& ctx, const TokenStream& input) {
  // No check for leftover trees is needed, as read_meta_list succeeds only at the end of its
  // cursor.
  Cursor whole(ctx, input);
  return read_meta_list(whole);
}

}  // namespace quarn::syntax
