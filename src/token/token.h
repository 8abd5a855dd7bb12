// The token model of the core: trees whose group contents live in an expansion's Context.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/check.h"
#include "base/memory.h"
#include "base/str.h"
#include "base/vec.h"

namespace quarn {

// A span is an id into the host's table of the input's spans; 0 is the call site.
// The core copies ids from input tokens or uses kCallSite, never anything else.
using Span = uint32_t;
inline constexpr Span kCallSite = 0;

inline constexpr uint32_t kNoHandle = UINT32_MAX;

enum class TokenKind : uint8_t { Ident, Punct, Literal, Group };

enum class Delimiter : uint8_t {
  Parenthesis,  // ( ... )
  Brace,        // { ... }
  Bracket,      // [ ... ]
  None,         // invisible, as macro_rules! wraps a `$e:expr`
};

// The characters that open and close a group with `delimiter`; '\0' for an invisible one.
char opening_char(Delimiter delimiter);
char closing_char(Delimiter delimiter);

enum class Spacing : uint8_t {
  Alone,  // `=` in `a = b`
  Joint,  // the first `:` of `::`
};

// How a literal goes back to the host.
enum class LiteralForm : uint8_t {
  Host,    // an input literal: its handle, exactly as written
  String,  // `text` is a value; the host quotes and escapes it
  Usize,   // `text` is decimal digits; the host adds the `usize` suffix
  Source,  // `text` is literal source text, e.g. lexed from a string option
};

// One token tree. A group's contents are not here: Context::contents() finds them,
// fetching a host group's level the first time a reader enters it.
struct TokenTree {
  TokenKind kind = TokenKind::Punct;

 private:
  // Read and written by the accessors below, by kind; beside `kind`, where it costs no room.
  // 0 is a default tree's: not raw, Alone, Parenthesis, Host, as the seam numbers them.
  uint8_t flag_ = 0;

 public:
  char punct = 0;         // a punct's character, also its text; 0 for every other tree
  Span span = kCallSite;  // a group's whole span
  Span open = kCallSite;  // a group's opening delimiter
  Span close = kCallSite;
  // Ident without `r#` (empty when fetched without names), the punct character, the
  // literal's text.
  StringView text;
  // The host's tree, by which an unchanged input tree goes back; kNoHandle for trees the core
  // made or changed.
  uint32_t handle = kNoHandle;
  // A made group's contents: the index of their stream in its Context; kNoHandle for a
  // host group, whose contents the Context fetches by handle.
  uint32_t contents_index = kNoHandle;

  QUARN_INLINE bool is_ident() const { return kind == TokenKind::Ident; }
  QUARN_INLINE bool is_punct() const { return kind == TokenKind::Punct; }
  QUARN_INLINE bool is_literal() const { return kind == TokenKind::Literal; }
  QUARN_INLINE bool is_group() const { return kind == TokenKind::Group; }

  // Whether the tree is the ident `name`, not raw. Called out of line: the readers test
  // hundreds of keywords, and unoptimized each inlined test cost more code than its call.
  // Precondition: the tree has its name, as a level fetched without names does not.
  bool is_ident(StringView name) const;
  QUARN_INLINE bool is_punct(char c) const { return punct == c && is_punct(); }
  QUARN_INLINE bool is_group(Delimiter d) const { return is_group() && delimiter() == d; }

  QUARN_INLINE bool raw() const { return is_ident() && flag_ != 0; }
  // An ident of a level fetched without names: every other ident has a text.
  QUARN_INLINE bool has_no_name() const { return is_ident() && text.empty(); }
  // Preconditions: a punct, a group, a literal.
  QUARN_INLINE Spacing spacing() const {
    QUARN_ASSERT(is_punct());
    return static_cast<Spacing>(flag_);
  }
  QUARN_INLINE Delimiter delimiter() const {
    QUARN_ASSERT(is_group());
    return static_cast<Delimiter>(flag_);
  }
  QUARN_INLINE LiteralForm literal_form() const {
    QUARN_ASSERT(is_literal());
    return static_cast<LiteralForm>(flag_);
  }

  // Each for the kind the tree has (set first): whether an ident is raw, a punct's spacing,
  // a group's delimiter, a literal's form. They share one byte.
  QUARN_INLINE constexpr void set_raw(bool raw) { flag_ = raw; }
  QUARN_INLINE constexpr void set_spacing(Spacing spacing) {
    flag_ = static_cast<uint8_t>(spacing);
  }
  QUARN_INLINE constexpr void set_delimiter(Delimiter delimiter) {
    flag_ = static_cast<uint8_t>(delimiter);
  }
  QUARN_INLINE constexpr void set_literal_form(LiteralForm form) {
    flag_ = static_cast<uint8_t>(form);
  }

  // As the host's set_span: a group's open, close and whole spans all become `s`.
  void set_span(Span s) {
    span = s;
    open = s;
    close = s;
  }
};

using TokenStream = Vec<TokenTree>;

// Where a walk over nested groups stands in one of them.
struct WalkLevel {
  const TokenStream* trees;
  size_t next;  // the index of the next tree to visit

  QUARN_INLINE bool done() const { return next == trees->size(); }
  QUARN_INLINE const TokenTree& take() { return (*trees)[next++]; }
};

// The levels of a walk over nested groups, innermost on top: the walks keep one instead of
// recursing, so no nesting depth grows the call stack. Its members live in token.cpp, with
// the code of its vector.
class WalkStack {
 public:
  explicit WalkStack(WalkLevel bottom);
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;
  ~WalkStack();

  bool empty() const;
  // Precondition: !empty(). Valid until the next push.
  WalkLevel& top();
  void push(WalkLevel level);
  void pop();
  // Whether a push found no memory, so that a level was skipped.
  bool lost() const;

 private:
  Vec<WalkLevel> levels_;
};

struct BodyShape;
struct GroupSource;

// Everything one expansion owns: its heap, group contents, texts the core made, the way to
// the host's groups, and whether the expansion failed. Nothing here is shared between
// expansions; references it hands out stay valid for its whole life: each stream and text
// lives in an allocation of its own, which the Context frees when it ends.
//
// A failure (out of memory, an impossible state, a host that cannot deliver) is recorded
// here rather than thrown: the core goes on with empty or partial values, never unsafe
// ones, and the C entry point turns a failed Context into a panic, dropping the output.
// Memory running out is recorded by the Context's Heap wherever it happens, so no reader
// has to report it.
class Context {
 public:
  explicit Context(const GroupSource* source = nullptr) : source_(source) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context();

  // Records an internal error; `what` is a static text. The first one is kept.
  void fail(StringView what);
  bool failed() const { return ran_out_of_memory() || !failure_.empty(); }
  // Out of memory outranks any internal error it may have caused.
  bool ran_out_of_memory() const { return heap_.ran_out(); }
  StringView failure() const { return failure_; }

  // The trees inside `group`; empty, with the Context failed, when the host cannot deliver
  // them.
  const TokenStream& contents(const TokenTree& group);
  // As contents(), but the idents of a host group may have empty texts, which saves the
  // host reading them out: for readers that look only at puncts, groups and spans, and
  // whose trees go back by handle.
  const TokenStream& contents_without_names(const TokenTree& group);
  // Of a host group, what the host answers about it as a function body (see BodyShape);
  // false when it is a made group or the host answers no question, and then the reader
  // reads the contents. False too, with the Context failed, when the host cannot answer.
  bool ask_body(const TokenTree& group, BodyShape& out);

  // A new group over `content`, every span set to `span`.
  TokenTree make_group(Delimiter delimiter, TokenStream content, Span span);
  // The same group holding other trees; the delimiter and its spans stay.
  TokenTree regroup(const TokenTree& group, TokenStream content);

  // Keeps `text` alive as long as the Context and returns a view of it (empty when memory
  // ran out).
  StringView intern(String text);

  // Trees made by the core. Static or interned texts only: the view is not copied.
  static TokenTree ident(StringView text, Span span);
  // `c` must be punctuation; any other character gives a punct without text, which the
  // output's encoder refuses as an internal error.
  static TokenTree punct(char c, Spacing spacing, Span span);
  // A punct's text: `c` itself, in static storage; empty when `c` is no punctuation.
  static constexpr StringView punct_text(char c);
  TokenTree string_literal(StringView value, Span span);
  // Of a static text, which needs no copy.
  static TokenTree string_literal_of_static(StringView value, Span span);
  TokenTree usize_literal(uint64_t value, Span span);
  static TokenTree source_literal(StringView source_text, Span span);

 private:
  // A host level read, and whether with its names.
  struct Fetched {
    uint32_t stream = kNoHandle;  // index into streams_; kNoHandle: not read yet
    bool names = false;
  };

  // A literal of `form` at `span`; `text` static or interned.
  static TokenTree literal(LiteralForm form, StringView text, Span span);
  uint32_t store(TokenStream content);
  const TokenStream& fetch(const TokenTree& group, bool names);

  Heap heap_;  // first: it runs before anything else here allocates
  const GroupSource* source_;
  Vec<TokenStream*> streams_;
  Vec<String*> texts_;
  Vec<Fetched> fetched_;  // by host group handle
  TokenStream empty_;     // what contents() gives when it has nothing to give
  StringView failure_;
};

namespace detail {

// Each punctuation character at its own code, 0 elsewhere: a punct's text is a view of its
// entry, found without a search.
struct PunctTable {
  char chars[128] = {};
};

inline constexpr PunctTable kPunctText = [] {
  PunctTable table;
  for (const char c : StringView("!#$%&'*+,-./:;<=>?@^|~")) {
    table.chars[static_cast<unsigned char>(c)] = c;
  }
  return table;
}();

}  // namespace detail

constexpr StringView Context::punct_text(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code >= 128 || c == 0 || detail::kPunctText.chars[code] != c) return {};
  return StringView(&detail::kPunctText.chars[code], 1);
}

// Appends `::` as two puncts, the first joint, both at `span`.
void push_path_sep(TokenStream& out, Span span);

// Appends `trees` to `out`; lost `trees` make `out` lost.
void append(TokenStream& out, const TokenStream& trees);
void append(TokenStream& out, const TokenTree* first, const TokenTree* last);

}  // namespace quarn
