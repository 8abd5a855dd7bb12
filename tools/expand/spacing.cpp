// The spacing rules of the tool's layout.
#include "spacing.h"

#include <algorithm>
#include <array>

namespace quarn::tool {
namespace {

// Decides from what was printed last whether the next tree on a line needs a space before it.
// `space_before` only reads the state; `printed` and `closed` move it on, so they must be told of
// each leaf and finished group in print order, after the question for that tree is asked. The
// state sorts the last tree into word, keyword, operator and so on, and remembers open generics
// and closures. Words missing from this table, such as `self`, count as operands, which makes a
// following `-` binary.
constexpr std::array<std::string_view, 35> kKeywords{
    "as",    "async",  "await", "box",    "break", "const", "continue", "dyn",    "else",
    "enum",  "extern", "fn",    "for",    "if",    "impl",  "in",       "let",    "loop",
    "match", "mod",    "move",  "mut",    "pub",   "ref",   "return",   "static", "struct",
    "trait", "type",   "union", "unsafe", "use",   "where", "while",    "yield"};

// Items whose name may be followed by generic parameters.
constexpr std::array<std::string_view, 6> kGenericItems{"fn",    "struct", "enum",
                                                        "trait", "type",   "union"};

// Two characters that, written together, lex as (part of) one operator or open a comment:
// `&&`, `<=`, `..=`, `//`. Apart they must stay apart.
constexpr std::array<std::string_view, 24> kFusingPairs{
    "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<", ">>", "<=", ">=",
    "==", "!=", "&&", "||", "..", ".=", "::", "->", "=>", "<-", "//", "/*"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool fuse(char first, char second) {
  const std::array<char, 2> pair{first, second};
  return contains(kFusingPairs, std::string_view(pair.data(), pair.size()));
}

bool is_prefix_char(char c) { return c == '&' || c == '*' || c == '-' || c == '!' || c == '|'; }

}  // namespace

// The generics depth is kept, so a `>` on the next line still closes a `<` from this one.
void Spacer::line_start() {
  last_ = Last::Start;
  joint_ = unary_ = path_sep_ = closure_open_ = false;
}

// Tells binary from prefix: `-` after a word or a closed group subtracts, while after a keyword,
// as in `return -x`, it negates.
bool Spacer::after_operand() const {
  return last_ == Last::Word || last_ == Last::Lifetime || last_ == Last::Literal ||
         last_ == Last::Close || last_ == Last::GenericClose;
}

bool Spacer::after_punct() const {
  return last_ == Last::Punct || last_ == Last::GenericOpen || last_ == Last::GenericClose;
}

// Lower-case names open generics only right after an item keyword: `fn map<` does, `a < b`
// compares.
bool Spacer::opens_generics(const TokenTree& tree) const {
  if (!tree.is_punct('<')) return false;
  if (path_sep_ || (last_ == Last::Keyword && word_ == "impl")) return true;
  if (last_ != Last::Word) return false;
  return (word_[0] >= 'A' && word_[0] <= 'Z') || contains(kGenericItems, keyword_before_);
}

bool Spacer::closes_generics(const TokenTree& tree) const {
  if (!tree.is_punct('>') || generics_ == 0) return false;
  return !(last_ == Last::Punct && joint_ && (punct_ == '-' || punct_ == '='));
}

bool Spacer::space_before(const TokenTree& tree) const {
  if (last_ == Last::Start || joint_) return false;
  // Closing generics may touch however they came: `>>` there is split again by the parser.
  const bool closes_twice = last_ == Last::GenericClose && closes_generics(tree);
  // Tested before the prefix and generics rules, which would drop the space: `&` before `&b` is a
  // prefix, yet `a & &b` must not become `&&`. In `Vec<Vec<u8>>` the last `>` still finds a depth
  // of 1, so it may touch.
  if (after_punct() && tree.is_punct() && fuse(punct_, tree.text[0]) && !closes_twice) {
    return true;
  }
  if (last_ == Last::GenericOpen) return false;
  if (last_ == Last::Punct &&
      (punct_ == '.' || punct_ == '#' || run_start_ == '.' || unary_ || path_sep_)) {
    return false;
  }
  if (tree.is_group()) return space_before_group(tree);
  if (tree.is_punct()) return space_before_punct(tree);
  return true;
}

bool Spacer::space_before_group(const TokenTree& group) const {
  switch (group.delimiter()) {
    case Delimiter::Brace:
      return true;
    case Delimiter::None:
      return false;
    case Delimiter::Parenthesis:
    case Delimiter::Bracket:
      break;
  }
  if (last_ == Last::Lifetime) return true;  // `&'a [u8]`
  if (after_operand()) return false;         // a call, an index, a tuple struct
  // `fn(u8)` and `pub(crate)` stay closed up; `match (a, b)` is spaced.
  if (last_ == Last::Keyword) return word_ != "fn" && word_ != "pub";
  return !(last_ == Last::Punct && punct_ == '!');  // a macro's arguments
}

bool Spacer::space_before_punct(const TokenTree& punct) const {
  const char c = punct.text[0];
  if (c == ',' || c == ';' || c == '.' || c == '?') return false;
  if (c == ':') {
    // A joint `:` begins `::`, which touches the path before it but stands apart in `x: ::std`.
    if (punct.spacing() == Spacing::Alone) return false;  // `x: u8`
    return !(last_ == Last::Word || last_ == Last::Close || last_ == Last::GenericClose);
  }
  if (c == '!' && last_ == Last::Word) return false;  // a macro's name
  if (c == '|' && closure_open_) return false;        // `|x|`
  return !opens_generics(punct) && !closes_generics(punct);
}

void Spacer::printed(const TokenTree& leaf) {
  if (leaf.is_ident()) {
    const bool lifetime = last_ == Last::Punct && punct_ == '\'' && joint_;
    // Read before `word_` and `last_` are overwritten below. Both words are views, so the leaf's
    // text must outlive later questions.
    keyword_before_ = last_ == Last::Keyword ? word_ : std::string_view();
    word_ = leaf.text;
    if (lifetime) {
      last_ = Last::Lifetime;
    } else {
      // A raw identifier is a name even if its text matches a keyword.
      last_ = !leaf.raw() && contains(kKeywords, leaf.text) ? Last::Keyword : Last::Word;
    }
    joint_ = unary_ = path_sep_ = false;
    return;
  }
  if (leaf.is_literal()) {
    last_ = Last::Literal;
    joint_ = unary_ = path_sep_ = false;
    return;
  }
  const char c = leaf.text[0];
  // The second character of one operator, as `&&` or `::`; `<&` are two.
  const bool continues = joint_ && fuse(punct_, c);
  // Both answers depend on the previous leaf's state, so they are taken before any of it changes.
  const bool opens = opens_generics(leaf);
  const bool closes = closes_generics(leaf);
  // A continuing character keeps the first one's `unary_`: `&&x` stays tight, `a && b` is spaced.
  if (!continues) {
    run_start_ = c;
    // Without this, the second `|` of `|a,| a` would follow a comma and pass for a prefix.
    const bool closes_closure = c == '|' && closure_open_;
    unary_ = is_prefix_char(c) && !after_operand() && !closes_closure;
    if (c == '|' && leaf.spacing() == Spacing::Alone) closure_open_ = unary_;
  } else if (c == '|') {
    unary_ = false;  // `|| x`: an empty closure's parameters
  }
  path_sep_ = continues && c == ':' && punct_ == ':';
  if (opens) {
    ++generics_;
    last_ = Last::GenericOpen;
  } else if (closes) {
    --generics_;
    last_ = Last::GenericClose;
  } else {
    last_ = Last::Punct;
  }
  punct_ = c;
  joint_ = leaf.spacing() == Spacing::Joint;
}

// A finished group is an operand: in `f(x) - 1` the minus is binary.
void Spacer::closed(const TokenTree& /*group*/) {
  last_ = Last::Close;
  joint_ = unary_ = path_sep_ = false;
}

}  // namespace quarn::tool
