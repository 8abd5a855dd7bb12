// The pattern reader: one function per kind, dispatched on the first trees.
#include "syntax/pat.h"

#include <utility>

#include "base/str.h"
#include "base/vec.h"
#include "syntax/attr.h"
#include "syntax/messages.h"
#include "syntax/path.h"
#include "syntax/token_readers.h"

namespace quarn::syntax {
namespace {

// Where a pattern stands decides what it may hold and how an invisible group around it
// prints.
enum class PatPlace : uint8_t {
  Alternative,  // an alternative of `a | b`: a grouped or-pattern just adds alternatives
  Single,       // the single-pattern entry: no alternatives, not even inside a group
  Subpattern,   // after `@`: a grouped or-pattern needs parentheses
  Referent,     // after `&`: as after `@`, and a range cannot follow
};

// A name a binding or a field may have: not a keyword unless written raw, not `_`.
bool is_binding_name(const TokenTree& tree) {
  return tree.is_ident() && !is_keyword(tree) && !tree.is_ident("_");
}

// `..`, `..=` or `...` at the cursor, as the compiler glues dots; empty for anything else.
StringView peek_dots(const Cursor& in) {
  for (StringView dots : {"..=", "...", ".."}) {
    if (peek_punct(in, dots)) return dots;
  }
  return {};
}

// What can end a range: a literal, a negated literal, a path, or one of these in an
// invisible group.
bool peek_range_bound(const Cursor& in) {
  if (in.at_end()) return false;
  const TokenTree& tree = in.peek();
  return tree.is_literal() || tree.is_group(Delimiter::None) || peek_negative_literal(in) ||
         peek_path(in, PathStyle::Expr);
}

// An expression path (`a::b`, `Vec::<u8>::new`, `<T as Tr>::C`) as the trees it prints.
Result<TokenStream> read_pattern_path(Cursor& in) {
  Result<Path> path = read_path(in, PathStyle::Expr);
  if (!path) return path.take_error();
  TokenStream trees;
  path->print(trees);
  return trees;
}

Pat make_pat(PatKind kind) {
  Pat pat;
  pat.kind = kind;
  return pat;
}

Pat tokens_pat(PatKind kind, TokenStream tokens) {
  Pat pat = make_pat(kind);
  pat.tokens = std::move(tokens);
  return pat;
}

// A bare name: no `ref`, `mut` or `@`.
bool is_bare_name(const Pat& pat) {
  return pat.kind == PatKind::Ident && !pat.ref_kw && !pat.mut_kw && !pat.at;
}

// A pattern that can be a range's lower bound or a path: a literal, a path, or a bare name
// (which a longer pattern reads as a path).
bool is_bound(const Pat& pat) {
  return pat.kind == PatKind::Literal || pat.kind == PatKind::Path || is_bare_name(pat);
}

// The trees of a pattern that is_bound.
TokenStream bound_trees(const Pat& pat) {
  return pat.kind == PatKind::Ident ? TokenStream{pat.name} : pat.tokens;
}

bool is_path_pat(const Pat& pat) { return pat.kind == PatKind::Ident || pat.kind == PatKind::Path; }

// The readers of the pattern kinds, calling one another; the depth lives on the cursor.
Result<Pat> read_no_top_alt(Cursor& in, PatPlace place);
Result<Pat> read_kind(Cursor& in, PatPlace place);
Result<Pat> read_through_group(Cursor& in, PatPlace place);
Result<Pat> read_reference(Cursor& in);
Result<Pat> read_binding(Cursor& in);
Result<void> read_binding_name(Cursor& in, Pat& ident);
Result<Pat> read_rest_or_range_to(Cursor& in);
Result<Pat> read_literal(Cursor& in, PatPlace place);
Result<Pat> read_parenthesized(Cursor& in);
Result<Pat> read_slice(Cursor& in);
Result<Pat> read_keyword_led(Cursor& in);
Result<Pat> read_path_led(Cursor& in, PatPlace place);
Result<Pat> continue_path(TokenStream path, Cursor& in, PatPlace place);
Result<Pat> read_struct(TokenStream path, Cursor& in);
Result<FieldPat> read_field(Cursor& fields);
// Fills `pat.group`, `pat.pats` and `pat.separators` from the group at the cursor.
Result<void> read_list(Cursor& in, Pat& pat);
Result<Pat> read_range(TokenStream lower, Cursor& in);
Result<TokenStream> read_range_bound(Cursor& in);

}  // namespace

Result<Pat> read_pattern(Cursor& in) {
  Optional<TokenTree> leading_bar;
  if (!in.at_end() && in.peek().is_punct('|')) leading_bar = in.next();
  Result<Pat> first = read_no_top_alt(in, PatPlace::Alternative);
  if (!first) return first;
  if (!leading_bar && (in.at_end() || !in.peek().is_punct('|'))) return first;
  Pat alternatives = make_pat(PatKind::Or);
  alternatives.leading_bar = leading_bar;
  alternatives.pats.push_back(std::move(*first));
  while (!in.at_end() && in.peek().is_punct('|')) {
    alternatives.separators.push_back(in.next());
    Result<Pat> next = read_no_top_alt(in, PatPlace::Alternative);
    if (!next) return next;
    alternatives.pats.push_back(std::move(*next));
  }
  if (alternatives.pats.lost() || alternatives.separators.lost()) {
    return in.out_of_memory();
  }
  return alternatives;
}

namespace {

Result<Pat> read_no_top_alt(Cursor& in, PatPlace place) {
  // Every recursion of the reader passes here, so the depth is counted here.
  const DepthGuard depth(in);
  if (depth.too_deep()) return in.error(msg::kPatternTooDeep);
  return read_kind(in, place);
}

Result<Pat> read_kind(Cursor& in, PatPlace place) {
  if (in.at_end()) return in.error(msg::kExpectedPattern);
  const TokenTree& first = in.peek();
  if (first.is_group(Delimiter::None)) return read_through_group(in, place);
  if (first.is_group(Delimiter::Parenthesis)) return read_parenthesized(in);
  if (first.is_group(Delimiter::Bracket)) return read_slice(in);
  if (first.is_punct('&')) return read_reference(in);
  if (!peek_dots(in).empty()) return read_rest_or_range_to(in);
  if (first.is_literal() || first.is_ident("true") || first.is_ident("false") ||
      peek_negative_literal(in)) {
    return read_literal(in, place);
  }
  if (first.is_ident("_")) return tokens_pat(PatKind::Wild, TokenStream{in.next()});
  if (first.is_ident("ref") || first.is_ident("mut")) return read_binding(in);
  if (first.is_ident("box") || first.is_ident("const")) return read_keyword_led(in);
  if (peek_path(in, PathStyle::Expr)) return read_path_led(in, place);
  return in.error(msg::kExpectedPattern);
}

// The pattern inside an invisible group (how a macro passes a `$p:pat`), printed without
// the group. Its trees may begin a longer pattern: `$lo..=$hi`, `$path { .. }`.
Result<Pat> read_through_group(Cursor& in, PatPlace place) {
  GroupCursor group = in.enter();
  Result<Pat> inner =
      place == PatPlace::Single ? read_no_top_alt(group.inside, place) : read_pattern(group.inside);
  if (!inner) return inner;
  if (Result<void> end = expect_end(group.inside); !end) return end.take_error();
  in = group.after;
  if (inner->kind == PatKind::Or) {
    if (place != PatPlace::Alternative) inner->parenthesized = group.group.span;
    return inner;
  }
  if (!is_bound(*inner)) return inner;
  if (place != PatPlace::Referent && !peek_dots(in).empty()) {
    return read_range(bound_trees(*inner), in);
  }
  const bool list_follows = !in.at_end() && (in.peek().is_group(Delimiter::Parenthesis) ||
                                             in.peek().is_group(Delimiter::Brace));
  if (is_path_pat(*inner) && list_follows) return continue_path(bound_trees(*inner), in, place);
  return inner;
}

// `&pat`, `&mut pat`; the first `&` of `&&` is the outer reference.
Result<Pat> read_reference(Cursor& in) {
  Pat reference = make_pat(PatKind::Reference);
  reference.amp = in.next();
  if (!in.at_end() && in.peek().is_ident("mut")) reference.mut_kw = in.next();
  Result<Pat> inner = read_no_top_alt(in, PatPlace::Referent);
  if (!inner) return inner;
  reference.pats.push_back(std::move(*inner));
  if (reference.pats.lost()) return in.out_of_memory();
  return reference;
}

// `ref x`, `mut x`, `ref mut x @ sub`, and a bare `x` (from read_path_led).
Result<Pat> read_binding(Cursor& in) {
  Pat ident = make_pat(PatKind::Ident);
  if (Result<void> name = read_binding_name(in, ident); !name) return name.take_error();
  if (!in.at_end() && in.peek().is_punct('@')) {
    ident.at = in.next();
    Result<Pat> sub = read_no_top_alt(in, PatPlace::Subpattern);
    if (!sub) return sub;
    ident.pats.push_back(std::move(*sub));
    if (ident.pats.lost()) return in.out_of_memory();
  }
  return ident;
}

// `ref`? `mut`? name, without the `@` a field's shorthand cannot have.
Result<void> read_binding_name(Cursor& in, Pat& ident) {
  ident.kind = PatKind::Ident;
  if (!in.at_end() && in.peek().is_ident("ref")) ident.ref_kw = in.next();
  if (!in.at_end() && in.peek().is_ident("mut")) ident.mut_kw = in.next();
  if (in.at_end() || !is_binding_name(in.peek())) return in.error(msg::kExpectedIdentifier);
  ident.name = in.next();
  return Result<void>::ok();
}

// `..` alone, `..=hi`, or `..hi`.
Result<Pat> read_rest_or_range_to(Cursor& in) {
  const StringView dots = peek_dots(in);
  if (dots == "...") return in.error(msg::kExpectedPattern);
  TokenStream tokens;
  in.take(dots.size(), tokens);
  if (tokens.lost()) return in.out_of_memory();
  if (!peek_range_bound(in)) {
    if (dots == "..") return tokens_pat(PatKind::Rest, std::move(tokens));
    return Error::at(tokens.front().span, String::of_static(msg::kRangeWithNoEnd));
  }
  Result<TokenStream> upper = read_range_bound(in);
  if (!upper) return upper.take_error();
  append(tokens, *upper);
  return tokens_pat(PatKind::Range, std::move(tokens));
}

// `1`, `-1`, `'a'`, `true`, and a range they begin: `0..=9`, `'a'..`.
Result<Pat> read_literal(Cursor& in, PatPlace place) {
  TokenStream tokens;
  in.take(in.peek().is_punct('-') ? 2 : 1, tokens);
  if (place != PatPlace::Referent && !peek_dots(in).empty()) {
    return read_range(std::move(tokens), in);
  }
  return tokens_pat(PatKind::Literal, std::move(tokens));
}

// After the lower bound: `..=hi`, `...hi`, `..hi`, or `..` alone.
Result<Pat> read_range(TokenStream lower, Cursor& in) {
  const StringView dots = peek_dots(in);
  const Span op = in.peek().span;
  in.take(dots.size(), lower);
  if (!peek_range_bound(in)) {
    if (dots == "..") return tokens_pat(PatKind::Range, std::move(lower));
    return Error::at(op, String::of_static(msg::kRangeWithNoEnd));
  }
  Result<TokenStream> upper = read_range_bound(in);
  if (!upper) return upper.take_error();
  append(lower, *upper);
  return tokens_pat(PatKind::Range, std::move(lower));
}

// Precondition: peek_range_bound(in). A bound in an invisible group is read through it.
Result<TokenStream> read_range_bound(Cursor& in) {
  const TokenTree& first = in.peek();
  if (first.is_group(Delimiter::None)) {
    const DepthGuard depth(in);
    if (depth.too_deep()) return in.error(msg::kPatternTooDeep);
    GroupCursor group = in.enter();
    if (!peek_range_bound(group.inside)) return group.inside.error(msg::kExpectedPattern);
    Result<TokenStream> inner = read_range_bound(group.inside);
    if (!inner) return inner;
    if (Result<void> end = expect_end(group.inside); !end) return end.take_error();
    in = group.after;
    return inner;
  }
  if (first.is_literal() || first.is_punct('-')) {
    TokenStream tokens;
    in.take(first.is_punct('-') ? 2 : 1, tokens);
    return tokens;
  }
  return read_pattern_path(in);
}

// `(a, b)`, `(a,)`, `()`, `(..)` are tuples; `(a)` is a parenthesised pattern.
Result<Pat> read_parenthesized(Cursor& in) {
  Pat pat = make_pat(PatKind::Tuple);
  if (Result<void> list = read_list(in, pat); !list) return list.take_error();
  const bool one_without_comma = pat.pats.size() == 1 && pat.separators.empty();
  if (!one_without_comma || pat.pats.front().kind == PatKind::Rest) return pat;
  pat.kind = PatKind::Paren;
  return pat;
}

Result<Pat> read_slice(Cursor& in) {
  Pat pat = make_pat(PatKind::Slice);
  if (Result<void> list = read_list(in, pat); !list) return list.take_error();
  return pat;
}

// The comma-separated patterns of the group at the cursor; a trailing comma is kept.
Result<void> read_list(Cursor& in, Pat& pat) {
  GroupCursor group = in.enter();
  pat.group = group.group;
  Cursor& items = group.inside;
  while (!items.at_end()) {
    Result<Pat> elem = read_pattern(items);
    if (!elem) return elem.take_error();
    pat.pats.push_back(std::move(*elem));
    if (items.at_end()) break;
    if (!items.peek().is_punct(',')) return items.error(msg::kExpectedComma);
    pat.separators.push_back(items.next());
  }
  if (pat.pats.lost() || pat.separators.lost()) return in.out_of_memory();
  in = group.after;
  return Result<void>::ok();
}

// `box pat`, kept as its trees; `const { ... }`.
Result<Pat> read_keyword_led(Cursor& in) {
  const Cursor start = in;
  const TokenTree& keyword = in.next();
  if (keyword.is_ident("const")) {
    if (in.at_end() || !in.peek().is_group(Delimiter::Brace)) return in.error(msg::kExpectedBlock);
    in.bump();
    return tokens_pat(PatKind::Const, in.since(start));
  }
  Result<Pat> inner = read_no_top_alt(in, PatPlace::Referent);
  if (!inner) return inner;
  return tokens_pat(PatKind::Box, in.since(start));
}

// A bare name binds unless a path, a list, a macro's `!` or a range follows it.
Result<Pat> read_path_led(Cursor& in, PatPlace place) {
  const TokenTree* next = in.peek_ahead(1);
  const bool continues =
      next != nullptr && (next->is_punct('!') || next->is_group(Delimiter::Parenthesis) ||
                          next->is_group(Delimiter::Brace));
  if (is_binding_name(in.peek()) && !continues) {
    Cursor after = in;
    after.bump();
    if (!peek_punct(after, "::") && (place == PatPlace::Referent || peek_dots(after).empty())) {
      return read_binding(in);
    }
  }
  Result<TokenStream> path = read_pattern_path(in);
  if (!path) return path.take_error();
  return continue_path(std::move(*path), in, place);
}

// After a path: `(..)` a tuple struct, `{..}` a struct, `!(..)` a macro, `..` a range.
Result<Pat> continue_path(TokenStream path, Cursor& in, PatPlace place) {
  if (in.at_end()) return tokens_pat(PatKind::Path, std::move(path));
  const TokenTree& next = in.peek();
  if (next.is_group(Delimiter::Parenthesis)) {
    Pat tuple = make_pat(PatKind::TupleStruct);
    tuple.path = std::move(path);
    if (Result<void> list = read_list(in, tuple); !list) return list.take_error();
    return tuple;
  }
  if (next.is_group(Delimiter::Brace)) return read_struct(std::move(path), in);
  const TokenTree* after = in.peek_ahead(1);
  if (next.is_punct('!') && after != nullptr && after->is_group() &&
      !after->is_group(Delimiter::None)) {
    in.take(2, path);
    return tokens_pat(PatKind::Macro, std::move(path));
  }
  if (place != PatPlace::Referent && !peek_dots(in).empty()) return read_range(std::move(path), in);
  return tokens_pat(PatKind::Path, std::move(path));
}

Result<Pat> read_struct(TokenStream path, Cursor& in) {
  GroupCursor group = in.enter();
  Pat pat = make_pat(PatKind::Struct);
  pat.path = std::move(path);
  pat.group = group.group;
  Cursor& fields = group.inside;
  while (!fields.at_end()) {
    const Cursor start = fields;
    if (Result<void> attrs = skip_outer_attributes(fields); !attrs) return attrs.take_error();
    TokenStream attrs = fields.since(start);
    if (peek_dots(fields) == "..") {
      pat.rest = std::move(attrs);
      fields.take(2, pat.rest);
      if (!fields.at_end()) return fields.error(msg::kRestNotLast);
      break;
    }
    Result<FieldPat> field = read_field(fields);
    if (!field) return field.take_error();
    field->attrs = std::move(attrs);
    if (!fields.at_end()) {
      if (!fields.peek().is_punct(',')) return fields.error(msg::kExpectedComma);
      field->comma = fields.next();
    }
    pat.fields.push_back(std::move(*field));
  }
  if (pat.fields.lost()) return in.out_of_memory();
  in = group.after;
  return pat;
}

// `name: pat`, `0: pat`, or the shorthand `ref mut name`.
Result<FieldPat> read_field(Cursor& fields) {
  FieldPat field;
  Cursor after_member = fields;
  if (!fields.at_end()) after_member.bump();
  const bool named = !fields.at_end() &&
                     (fields.peek().is_literal() || is_binding_name(fields.peek())) &&
                     peek_punct(after_member, ":");
  if (named) {
    field.member = fields.next();
    field.colon = fields.next();
    Result<Pat> pat = read_pattern(fields);
    if (!pat) return pat.take_error();
    field.pat = std::move(*pat);
    return field;
  }
  if (Result<void> name = read_binding_name(fields, field.pat); !name) return name.take_error();
  return field;
}

// The elements and the commas after them, in the group they were read from.
void print_list(Context& ctx, const Pat& pat, TokenStream& out) {
  TokenStream inside;
  for (size_t i = 0; i < pat.pats.size(); ++i) {
    pat.pats[i].print(ctx, inside);
    if (i < pat.separators.size()) inside.push_back(pat.separators[i]);
  }
  out.push_back(ctx.regroup(pat.group, std::move(inside)));
}

void print_alternatives(Context& ctx, const Pat& pat, TokenStream& out) {
  TokenStream cases;
  print_optional(cases, pat.leading_bar);
  for (size_t i = 0; i < pat.pats.size(); ++i) {
    if (i > 0 && i - 1 < pat.separators.size()) cases.push_back(pat.separators[i - 1]);
    pat.pats[i].print(ctx, cases);
  }
  if (!pat.parenthesized) {
    append(out, cases);
    return;
  }
  out.push_back(ctx.make_group(Delimiter::Parenthesis, std::move(cases), *pat.parenthesized));
}

void print_struct(Context& ctx, const Pat& pat, TokenStream& out) {
  append(out, pat.path);
  TokenStream inside;
  for (const FieldPat& field : pat.fields) {
    append(inside, field.attrs);
    print_optional(inside, field.member);
    print_optional(inside, field.colon);
    field.pat.print(ctx, inside);
    print_optional(inside, field.comma);
  }
  append(inside, pat.rest);
  out.push_back(ctx.regroup(pat.group, std::move(inside)));
}

}  // namespace

void Pat::print(Context& ctx, TokenStream& out) const {
  switch (kind) {
    case PatKind::Ident:
      print_optional(out, ref_kw);
      print_optional(out, mut_kw);
      out.push_back(name);
      print_optional(out, at);
      if (!pats.empty()) pats.front().print(ctx, out);
      return;
    case PatKind::Reference:
      out.push_back(amp);
      print_optional(out, mut_kw);
      if (!pats.empty()) pats.front().print(ctx, out);  // empty only when memory ran out
      return;
    case PatKind::Or:
      return print_alternatives(ctx, *this, out);
    case PatKind::TupleStruct:
      append(out, path);
      return print_list(ctx, *this, out);
    case PatKind::Tuple:
    case PatKind::Slice:
    case PatKind::Paren:
      return print_list(ctx, *this, out);
    case PatKind::Struct:
      return print_struct(ctx, *this, out);
    default:
      append(out, tokens);
  }
}

Result<Pat> read_single_pattern(Cursor& in) { return read_no_top_alt(in, PatPlace::Single); }

Result<Pat> parse_single_pattern(Context& ctx, const TokenStream& input) {
  Cursor in(ctx, input);
  Result<Pat> pat = read_single_pattern(in);
  if (!pat) return pat;
  if (Result<void> end = expect_end(in); !end) return end.take_error();
  return pat;
}

}  // namespace quarn::syntax
