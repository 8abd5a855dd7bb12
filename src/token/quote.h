// Builds generated code from fixed templates: template tokens take the chosen span,
// interpolated trees keep their own.
#pragma once

#include <cstdint>

#include "base/str_view.h"
#include "token/group_stack.h"
#include "token/internal_messages.h"
#include "token/token.h"

namespace quarn {

// A template's tokens, lexed from its words. The core's templates are constexpr variables,
// lexed when the core is compiled (see compiled()), so an expansion only copies their trees.
//
// Words are separated by spaces. A word starting with a letter or `_` is an identifier
// (`r#` makes it raw); any other word is punctuation, one token per character, joint but the
// last (`::` is two puncts, the first joint). Delimiters are written with Quote::open().
class Template {
 public:
  static constexpr size_t kCapacity = 16;

  // Implicit, so that a Quote takes a word list where it takes a template.
  constexpr Template(StringView words);  // NOLINT(google-explicit-constructor)
  constexpr Template(const char* words)  // NOLINT(google-explicit-constructor)
      : Template(StringView(words)) {}
  template <TextWithData Text>
  constexpr Template(const Text& words)  // NOLINT(google-explicit-constructor)
      : Template(StringView(words)) {}

  const TokenTree* begin() const { return trees_; }
  const TokenTree* end() const { return trees_ + size_; }
  // Why the words make no template (an internal error's text), or an empty text.
  constexpr StringView fault() const { return fault_; }

 private:
  constexpr void push(const TokenTree& tree);

  TokenTree trees_[kCapacity] = {};
  size_t size_ = 0;
  StringView fault_;
};

// Not constexpr: reached while lexing a template when the core is compiled, it stops the
// compilation at the malformed template.
StringView malformed_template(StringView fault);

// `words` lexed when the core is compiled: a constexpr variable's initializer, so a
// malformed template does not compile.
constexpr Template compiled(StringView words) {
  const Template lexed(words);
  if (!lexed.fault().empty()) malformed_template(lexed.fault());
  return lexed;
}

class Quote {
 public:
  Quote(Context& ctx, Span span) : ctx_(ctx), span_(span) {}

  // The template's trees at the current span; a malformed template fails the Context.
  // Its texts are views: static words only.
  Quote& text(const Template& words);
  Quote& tree(const TokenTree& tree);
  Quote& stream(const TokenStream& trees);

  // A group; it takes the span current when it is opened.
  Quote& open(Delimiter delimiter);
  Quote& close();

  // Everything written; every opened group must be closed.
  TokenStream finish();

 private:
  Context& ctx_;
  Span span_;
  GroupStack trees_;  // everything written
};

constexpr Template::Template(StringView words) {
  auto starts_ident = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  size_t at = 0;
  while (at < words.size() && fault_.empty()) {
    if (words[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < words.size() && words[end] != ' ') ++end;
    const StringView word = words.substr(at, end - at);
    at = end;
    TokenTree tree;
    if (starts_ident(word[0])) {
      const bool raw = word.size() > 2 && word[0] == 'r' && word[1] == '#';
      tree.kind = TokenKind::Ident;
      tree.set_raw(raw);
      tree.text = raw ? word.substr(2) : word;
      push(tree);
      continue;
    }
    for (size_t i = 0; i < word.size(); ++i) {
      tree.kind = TokenKind::Punct;
      tree.set_spacing(i + 1 < word.size() ? Spacing::Joint : Spacing::Alone);
      tree.punct = word[i];
      tree.text = Context::punct_text(word[i]);
      if (tree.text.empty()) fault_ = internal_msg::kNotPunctuation;
      push(tree);
    }
  }
}

constexpr void Template::push(const TokenTree& tree) {
  if (size_ == kCapacity) {
    fault_ = internal_msg::kTemplateTooLong;
    return;
  }
  trees_[size_++] = tree;
}

}  // namespace quarn
