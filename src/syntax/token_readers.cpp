// The shared token readers.
#include "syntax/token_readers.h"

#include <cstring>
#include <utility>

#include "base/str.h"
#include "diag/fill.h"
#include "syntax/messages.h"

namespace quarn::syntax {

namespace {

// Small readers that the syntax readers share for testing and taking single tokens from a cursor.
// The peek functions leave the cursor alone, the eat functions move it only on a match, and the
// others report a mismatch as an error. Identifiers, keywords and literals are looked at through
// invisible groups by way of unwrap_invisible, while puncts and lifetimes are matched on the
// cursor's own trees. Keyword tests use a table built at compile time from the list below, grouped
// by size.
constexpr StringView kStrictAndReservedKeywords[] = {
    "as",    "break",  "const",    "continue", "crate",  "else", "enum",  "extern", "false",
    "fn",    "for",    "if",       "impl",     "in",     "let",  "loop",  "match",  "mod",
    "move",  "mut",    "pub",      "ref",      "return", "self", "Self",  "static", "struct",
    "super", "trait",  "true",     "type",     "unsafe", "use",  "where", "while",  "async",
    "await", "dyn",    "abstract", "become",   "box",    "do",   "final", "macro",  "override",
    "priv",  "typeof", "unsized",  "virtual",  "yield",  "try",
};

// The first tree of `tree`, looking into invisible groups (empty ones are passed over);
// null when they hold nothing at all. An invisible group kMaxReadDepth levels in is taken
// as it is, unopened, as the readers take it: each call then costs at most what lies within
// the read depth, however deep the wrapping. Explicit stack: nesting costs no recursion.
const TokenTree* first_visible(Context& ctx, const TokenTree& tree) {
  if (!tree.is_group(Delimiter::None)) return &tree;
  WalkStack stack(WalkLevel{&ctx.contents(tree), 0});
  for (uint32_t depth = 1; depth > 0;) {
    WalkLevel& level = stack.top();
    if (level.done()) {
      stack.pop();
      --depth;
      continue;
    }
    const TokenTree& next = level.take();
    if (!next.is_group(Delimiter::None) || depth == kMaxReadDepth) return &next;
    stack.push(WalkLevel{&ctx.contents(next), 0});
    if (stack.lost()) return nullptr;
    ++depth;
  }
  return nullptr;
}

// `'` joint to an identifier: the two trees of a lifetime.
bool is_lifetime(const TokenTree& quote, const TokenTree* name) {
  return quote.is_punct('\'') && quote.spacing() == Spacing::Joint && name != nullptr &&
         name->is_ident();
}

// A `$l:lifetime` fragment: an invisible group (or several, one in another) around the two
// trees of a lifetime.
bool is_lifetime_fragment(Context& ctx, const TokenTree& tree) {
  const TokenTree& group = unwrap_invisible(ctx, tree);
  if (!group.is_group(Delimiter::None)) return false;
  const TokenStream& inside = ctx.contents(group);
  return inside.size() == 2 && is_lifetime(inside.front(), &inside.back());
}

// The keywords as pointers and sizes, grouped by size, for is_keyword's scan of the keywords
// of one size.
struct Keyword {
  const char* text;
  size_t size;
};

constexpr size_t kKeywordCount = sizeof(kStrictAndReservedKeywords) / sizeof(StringView);
constexpr size_t kLongestKeyword = 8;  // "continue", "abstract", "override"

struct KeywordTable {
  Keyword entries[kKeywordCount];
  // The keywords of size `n` are entries[first[n]] up to entries[first[n + 1]].
  size_t first[kLongestKeyword + 2];
};

// Goes over the whole list once per size. No keyword has size 0 or 1, so first[0] to first[2] are
// 0; the five of size 2 (as, fn, if, in, do) fill entries 0 to 4, and first[3] is 5.
constexpr KeywordTable kKeywords = [] {
  KeywordTable table{};
  size_t at = 0;
  for (size_t size = 0; size <= kLongestKeyword; ++size) {
    table.first[size] = at;
    for (const StringView keyword : kStrictAndReservedKeywords) {
      if (keyword.size() == size) table.entries[at++] = {keyword.data(), keyword.size()};
    }
  }
  table.first[kLongestKeyword + 1] = at;
  return table;
}();
// The fill loop passes over a keyword longer than kLongestKeyword, which leaves the total short of
// the count and stops the build.
static_assert(kKeywords.first[kLongestKeyword + 1] == kKeywordCount, "a keyword is too long");

}  // namespace

// Called on most idents a reader meets: only the keywords of the ident's size are looked at,
// and their characters only when the first one matches.
bool is_keyword(const TokenTree& tree) {
  QUARN_ASSERT(!tree.has_no_name());
  if (!tree.is_ident() || tree.raw()) return false;
  const size_t size = tree.text.size();
  // Also keeps the index `size + 1` below within `first`.
  if (size > kLongestKeyword) return false;
  const char* const text = tree.text.data();
  const Keyword* const end = kKeywords.entries + kKeywords.first[size + 1];
  // For an empty text the range is empty, so `text[0]` is not read.
  for (const Keyword* keyword = kKeywords.entries + kKeywords.first[size]; keyword != end;
       ++keyword) {
    if (keyword->text[0] == text[0] && std::memcmp(keyword->text, text, size) == 0) return true;
  }
  return false;
}

// Peels groups that hold exactly one tree: `x` inside two such groups gives `x`, while a group of
// `a b` or an empty one is returned itself. The result refers to `tree` or into the contents kept
// by `ctx`; nothing is copied.
const TokenTree& unwrap_invisible(Context& ctx, const TokenTree& tree) {
  const TokenTree* at = &tree;
  for (uint32_t depth = 0; depth < kMaxReadDepth && at->is_group(Delimiter::None); ++depth) {
    const TokenStream& inside = ctx.contents(*at);
    if (inside.size() != 1) break;
    at = &inside.front();
  }
  return *at;
}

// Keywords that may still stand as path segments; peek_ident turns them down like other keywords.
bool is_path_keyword(const TokenTree& tree) {
  return tree.is_ident("crate") || tree.is_ident("self") || tree.is_ident("super") ||
         tree.is_ident("Self");
}

const TokenTree* peek_unwrapped(const Cursor& in) {
  if (in.at_end()) return nullptr;
  return &unwrap_invisible(in.ctx(), in.peek());
}

// Needs a tree at the cursor, unlike peek_unwrapped, which gives null at the end. One bump passes
// the outermost group, however many were peeled.
const TokenTree& take_unwrapped(Cursor& in) {
  const TokenTree& tree = unwrap_invisible(in.ctx(), in.peek());
  in.bump();
  return tree;
}

bool peek_punct(const Cursor& in, StringView punct) {
  for (size_t i = 0; i < punct.size(); ++i) {
    const TokenTree* tree = in.peek_ahead(i);
    if (tree == nullptr || !tree->is_punct(punct[i])) return false;
    // The last character's spacing is not looked at, so `&` matches the start of `&&` and `=` the
    // start of `==`. Between characters Joint is required: `: :` is not `::`.
    const bool last = i + 1 == punct.size();
    if (!last && tree->spacing() != Spacing::Joint) return false;
  }
  // The one punct that is refused as the start of a longer one: otherwise `a::b` would read as `a`
  // followed by a type.
  if (punct == ":") {
    const TokenTree* second = in.peek_ahead(1);
    const bool path_sep =
        in.peek().spacing() == Spacing::Joint && second != nullptr && second->is_punct(':');
    return !path_sep;
  }
  return true;
}

bool eat_punct(Cursor& in, StringView punct) {
  if (!peek_punct(in, punct)) return false;
  // Each character is a tree of its own, so `...` takes three bumps.
  for (size_t i = 0; i < punct.size(); ++i) in.bump();
  return true;
}

Result<void> expect_punct(Cursor& in, StringView punct, StringView message) {
  if (eat_punct(in, punct)) return Result<void>::ok();
  return in.error(message);
}

bool peek_keyword(const Cursor& in, StringView keyword) {
  const TokenTree* tree = peek_unwrapped(in);
  return tree != nullptr && tree->is_ident(keyword);
}

// Hands back the keyword's tree and not just a flag, so that callers can print it with its span.
Optional<TokenTree> eat_keyword(Cursor& in, StringView keyword) {
  if (!peek_keyword(in, keyword)) return kAbsent;
  return take_unwrapped(in);
}

// `_` is an identifier tree too, so it is ruled out by name.
bool peek_ident(const Cursor& in) {
  const TokenTree* tree = peek_unwrapped(in);
  return tree != nullptr && tree->is_ident() && !is_keyword(*tree) && !tree->is_ident("_");
}

Result<TokenTree> read_ident(Cursor& in) {
  if (peek_ident(in)) return take_unwrapped(in);
  return expected_ident_error(in);
}

Error expected_ident_error(const Cursor& in) {
  // Only keywords get the message that names what was found; `_`, puncts and the end of input get
  // the general one.
  const TokenTree* tree = peek_unwrapped(in);
  if (tree != nullptr && is_keyword(*tree)) {
    return Error::at(tree->span,
                     fill(msg::kExpectedIdentifierFoundKeyword, {{"{keyword}", tree->text}}));
  }
  return in.error(msg::kExpectedIdentifier);
}

// `true` and `false` are identifier trees. `-1` does not match, as its first tree is a punct.
bool peek_literal(const Cursor& in) {
  const TokenTree* tree = peek_unwrapped(in);
  return tree != nullptr &&
         (tree->is_literal() || tree->is_ident("true") || tree->is_ident("false"));
}

bool peek_lifetime(const Cursor& in) {
  if (in.at_end()) return false;
  const TokenTree& first = in.peek();
  if (first.is_group(Delimiter::None)) return is_lifetime_fragment(in.ctx(), first);
  return is_lifetime(first, in.peek_ahead(1));
}

bool eat_lifetime(Cursor& in) {
  if (!peek_lifetime(in)) return false;
  in.bump(in.peek().is_group(Delimiter::None) ? 1 : 2);
  return true;
}

// Expects `<` at the cursor and bumps it unchecked. The loop condition is tested again after each
// comma, so `<>` and `<T,>` pass; `<T U>` fails at `U`.
Result<void> skip_angle_list(Cursor& in, SkipItem skip_item) {
  in.bump();
  while (!peek_close_angle(in)) {
    if (Result<void> item = skip_item(in); !item) return item;
    if (peek_close_angle(in)) break;
    if (!eat_punct(in, ",")) return in.error(msg::kExpectedCloseAngle);
  }
  in.bump();
  return Result<void>::ok();
}

bool peek_delimited(const Cursor& in, Delimiter delimiter) {
  const TokenTree* tree = peek_unwrapped(in);
  return tree != nullptr && tree->is_group(delimiter);
}

// Trailing invisible groups with nothing visible in them count as the end. Otherwise the error
// falls on the first visible tree, even deep inside a group, and not on the group.
Result<void> expect_end(const Cursor& in) {
  Cursor rest = in;
  while (!rest.at_end()) {
    const TokenTree* first = first_visible(in.ctx(), rest.peek());
    if (first != nullptr) return Error::at(first->span, String::of_static(msg::kUnexpectedToken));
    rest.bump();
  }
  return Result<void>::ok();
}

namespace {

// The span of the first (or last) tree of `tree`, looking into invisible groups.
Span written_span(Context& ctx, const TokenTree& tree, bool last) {
  const TokenTree* at = &tree;
  for (uint32_t depth = 0; depth < kMaxReadDepth && at->is_group(Delimiter::None); ++depth) {
    const TokenStream& inside = ctx.contents(*at);
    if (inside.empty()) break;
    at = last ? &inside.back() : &inside.front();
  }
  return at->span;
}

}  // namespace

Error error_over(Context& ctx, const TokenStream& trees, String text) {
  if (trees.empty()) return Error::over(trees, std::move(text));
  return Error::over(written_span(ctx, trees.front(), false), written_span(ctx, trees.back(), true),
                     std::move(text));
}

void print_optional(TokenStream& out, const Optional<TokenTree>& tree) {
  if (tree) out.push_back(*tree);
}

}  // namespace quarn::syntax
