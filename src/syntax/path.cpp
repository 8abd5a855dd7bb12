// Paths and their generic arguments.
#include "syntax/path.h"

#include <utility>

#include "base/optional.h"
#include "syntax/bounds.h"
#include "syntax/messages.h"
#include "syntax/token_readers.h"
#include "syntax/ty.h"

namespace quarn::syntax {

namespace {

// The raw test comes before the keyword test, so `r#match` can be a segment while a plain `match`
// cannot. `_` arrives as an identifier too and has to be refused by its text.
bool is_segment_token(const TokenTree& tree) {
  if (!tree.is_ident()) return false;
  if (tree.raw() || is_path_keyword(tree) || tree.text == "$crate") return true;
  return !is_keyword(tree) && tree.text != "_";
}

bool peek_segment(const Cursor& in) {
  const TokenTree* tree = peek_unwrapped(in);
  return tree != nullptr && is_segment_token(*tree);
}

// An invisible group of more than one tree, as a macro wraps `$p:path`.
bool peek_wrapped_run(const Cursor& in) {
  const TokenTree* tree = peek_unwrapped(in);
  return tree != nullptr && tree->is_group(Delimiter::None);
}

// Reads one path, building it into `out_` unless that is null (passing over only).
class PathReader {
 public:
  PathReader(PathStyle style, Path* out) : style_(style), out_(out) {}

  // Picks the form of the path from its first tree. For a plain path such as `::a::b`, the
  // optional `::` and the first segment are read here and read_rest takes `::b`. Every branch but
  // the lone `unsafe` ends in read_rest.
  Result<void> read(Cursor& in) {
    if (style_ != PathStyle::Meta && peek_open_angle(in)) return read_qualified(in);
    if (style_ == PathStyle::Meta && peek_keyword(in, "unsafe")) {
      // Returns without read_rest, so a `::` after `unsafe` is left unread for the caller.
      add_segment(TokenStream{}, take_unwrapped(in), TokenStream{});
      return Result<void>::ok();
    }
    if (peek_wrapped_run(in)) return read_wrapped(in);
    Cursor start = in;
    eat_punct(in, "::");
    // Empty when no `::` was eaten, which is how a first segment without a leading `::` is
    // recorded.
    TokenStream colons = in.since(start);
    if (!peek_segment(in)) return expected_ident_error(in);
    if (Result<void> first = read_segment(in, std::move(colons)); !first) return first;
    return read_rest(in);
  }

  // `::b::<T>::c` after a first segment.
  Result<void> read_rest(Cursor& in) {
    // Zero rounds are fine here, so a caller that needs a segment must check for the `::` first,
    // as read_qualified does. Once a `::` is seen, a segment has to follow.
    while (peek_punct(in, "::")) {
      Cursor start = in;
      eat_punct(in, "::");
      if (!peek_segment(in)) return in.error(msg::kExpectedPathSegment);
      // The argument is built before read_segment moves `in`, so it holds just the `::`.
      if (Result<void> segment = read_segment(in, in.since(start)); !segment) return segment;
    }
    return Result<void>::ok();
  }

 private:
  // `<T as Trait>::Name`, `<[u8]>::len`: the qualified self type, then the segments.
  Result<void> read_qualified(Cursor& in) {
    Cursor start = in;
    in.bump();
    if (Result<void> self_ty = skip_type(in); !self_ty) return self_ty;
    if (eat_keyword(in, "as")) {
      if (Result<void> trait = skip_path(in, PathStyle::Type); !trait) return trait;
    }
    if (!peek_close_angle(in)) return in.error(msg::kExpectedCloseAngle);
    in.bump();
    // Taken after the `>` is passed, so for `<T as Trait>::Name` this is `<T as Trait>` and the
    // segments start with `::Name`.
    if (out_ != nullptr) out_->qself = in.since(start);
    if (!peek_punct(in, "::")) return in.error(msg::kExpectedPathSep);
    return read_rest(in);
  }

  // An invisible group holding a whole path; its segments are this path's first ones.
  Result<void> read_wrapped(Cursor& in) {
    // Groups of one group nest without bound; each level is a frame here.
    DepthGuard depth(in);
    if (depth.too_deep()) return in.error(msg::kNestedTooDeeply);
    GroupCursor group = in.enter();
    Cursor inside = group.inside;
    // Recurses with the same `out_`, so segments are appended in source order: a group holding
    // `a::b` followed by `::c` gives `a`, `b`, `c`. The walk uses a copy of the cursor, and `in`
    // moves past the group only once its contents were read to the end.
    if (Result<void> path = read(inside); !path) return path;
    if (Result<void> end = expect_end(inside); !end) return end;
    in = group.after;
    return read_rest(in);
  }

  // Needs a segment token next, which callers check with peek_segment. The arguments are passed
  // over and then kept as the trees between two cursor positions; that range is empty when there
  // are none.
  Result<void> read_segment(Cursor& in, TokenStream colons) {
    const TokenTree& ident = take_unwrapped(in);
    Cursor args_start = in;
    if (style_ != PathStyle::Meta) {
      if (Result<void> args = skip_generic_args(in, style_); !args) return args;
    }
    add_segment(std::move(colons), ident, in.since(args_start));
    return Result<void>::ok();
  }

  void add_segment(TokenStream colons, const TokenTree& ident, TokenStream args) {
    if (out_ == nullptr) return;
    out_->segments.push_back(PathSegment{std::move(colons), ident, std::move(args)});
  }

  PathStyle style_;
  // Not owned; null when the path is only passed over.
  Path* out_;
};

// `Item = u8`, `Item: Clone`, `Item<'a> = &'a T`, or a type that starts with a path
// segment: reads the name and its arguments once, then whatever they turn out to begin.
Result<void> skip_named_arg(Cursor& in) {
  // For `Item<'a> = &'a T` this takes `Item`, the next line `<'a>`, and the `=` branch the type.
  // With `T::Item` neither `=` nor `:` matches, and the path goes on from its second segment.
  in.bump();
  if (Result<void> args = skip_generic_args(in, PathStyle::Type); !args) return args;
  if (peek_punct(in, "=")) {
    in.bump();
    return skip_type(in);
  }
  if (peek_punct(in, ":")) {
    in.bump();
    return skip_bounds(in, BoundCount::AtLeastOne);
  }
  if (Result<void> rest = PathReader(PathStyle::Type, nullptr).read_rest(in); !rest) return rest;
  return skip_type_after_path(in, TypeBounds::Allow);
}

// One argument between `<` and `>`.
Result<void> skip_generic_arg(Cursor& in) {
  if (eat_lifetime(in)) return Result<void>::ok();
  if (peek_literal(in)) {
    take_unwrapped(in);
    return Result<void>::ok();
  }
  if (peek_negative_literal(in)) {
    // Two trees: the `-` and the literal after it.
    in.bump(2);
    return Result<void>::ok();
  }
  // A braced const argument is one tree, so it is passed over whole and its contents are not
  // checked.
  if (!in.at_end() && in.peek().is_group(Delimiter::Brace)) {
    in.bump();
    return Result<void>::ok();
  }
  if (peek_ident(in)) return skip_named_arg(in);
  return skip_type_in_counted_level(in);
}

// `(A, B) -> C` after `Fn`, the group next.
Result<void> skip_fn_sugar(Cursor& in) {
  GroupCursor parens = in.enter();
  Cursor inside = parens.inside;
  while (!inside.at_end()) {
    if (Result<void> input = skip_type(inside); !input) return input;
    // Leaves before the comma is required, so `(A, B)` and `(A, B,)` both pass; `()` never enters
    // the loop.
    if (inside.at_end()) break;
    if (!eat_punct(inside, ",")) return inside.error(msg::kExpectedComma);
  }
  in = parens.after;
  if (!eat_punct(in, "->")) return Result<void>::ok();
  // Bounds are denied so that in `Fn(A) -> B + Send` the `+ Send` is not taken as part of the
  // return type.
  return skip_type(in, TypeBounds::Deny);
}

}  // namespace

Path::Path() = default;
Path::Path(const Path& other) = default;
Path::Path(Path&& other) noexcept = default;
Path& Path::operator=(const Path& other) = default;
Path& Path::operator=(Path&& other) noexcept = default;
Path::~Path() = default;

bool Path::is_ident() const {
  // The size is tested before `front()` is used. `a` passes; `::a`, `a::b` and `a<T>` do not.
  return qself.empty() && segments.size() == 1 && segments.front().colons.empty() &&
         !segments.front().has_args();
}

void Path::print(TokenStream& out) const {
  append(out, qself);
  for (const PathSegment& segment : segments) {
    append(out, segment.colons);
    out.push_back(segment.ident);
    append(out, segment.args);
  }
}

Result<Path> read_path(Cursor& in, PathStyle style) {
  Path path;
  if (Result<void> read = PathReader(style, &path).read(in); !read) return read.take_error();
  // add_segment does not check its push, so a failed allocation is caught here, once for all
  // segments.
  if (path.segments.lost()) return in.out_of_memory();
  return path;
}

// Runs the same reader as read_path, so both accept the same input and stop at the same tree.
Result<void> skip_path(Cursor& in, PathStyle style) { return PathReader(style, nullptr).read(in); }

// A true answer is no promise that read_path succeeds: a `::` with no segment after it, or an
// invisible group holding something else, still gives an error there.
bool peek_path(const Cursor& in, PathStyle style) {
  if (peek_segment(in) || peek_wrapped_run(in) || peek_punct(in, "::")) return true;
  if (style == PathStyle::Meta) return peek_keyword(in, "unsafe");
  return peek_open_angle(in);
}

Result<void> skip_generic_args(Cursor& in, PathStyle style) {
  // Arguments hold types that can have arguments of their own, as in `A<B<C>>`, so each nested
  // list counts as a level.
  DepthGuard depth(in);
  if (depth.too_deep()) return in.error(msg::kNestedTooDeeply);
  if (style == PathStyle::Meta) return Result<void>::ok();
  // The `::` is eaten on a copy. For `a::b` it turns out to start the next segment, not arguments,
  // and `in` must still stand before it for read_rest.
  Cursor after_colons = in;
  const bool colons = eat_punct(after_colons, "::");
  if (style == PathStyle::Expr && !colons) return Result<void>::ok();
  if (peek_open_angle(after_colons)) {
    in = after_colons;
    return skip_angle_list(in, skip_generic_arg);
  }
  // Only Type style takes a parenthesized list.
  if (style == PathStyle::Type && !after_colons.at_end() &&
      after_colons.peek().is_group(Delimiter::Parenthesis)) {
    in = after_colons;
    return skip_fn_sugar(in);
  }
  return Result<void>::ok();
}

}  // namespace quarn::syntax
