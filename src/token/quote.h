// Builds generated code from templates that read as the code they make: template tokens take
// the chosen span, the trees that fill a template's holes keep their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "base/inline.h"
#include "base/str_view.h"
#include "base/vec.h"
#include "token/group_stack.h"
#include "token/internal_messages.h"
#include "token/token.h"

namespace quarn {

// One step of a template, in the order of its words.
struct TemplateStep {
  enum Kind : uint8_t {
    Trees,  // the next `count` trees of the template
    Open,   // a group with `delimiter`, holding what the steps up to its Close write
    Close,  // the end of the innermost open group, which has `delimiter`
    Hole,   // the trees filling the hole `name`, the template's `count`th hole (from 0)
  };
  Kind kind = Trees;
  Delimiter delimiter = Delimiter::Parenthesis;
  uint32_t count = 0;
  StringView name;  // a hole's name with its braces: "{crate}"
};

// A template's steps and trees, wherever they are kept.
struct TemplateView {
  const TemplateStep* steps = nullptr;
  size_t step_count = 0;
  const TokenTree* trees = nullptr;
  size_t hole_count = 0;
  StringView fault;  // why the words make no template (an internal error's text), or empty
};

// What a template's words make: how many steps and trees, and why they make no template
// (an internal error's text), or an empty text.
struct TemplateSize {
  size_t steps = 0;
  size_t trees = 0;
  size_t holes = 0;
  StringView fault;
};

// Lexes template words into `steps` and `trees`, or only counts them when both are null (a
// first pass that sizes a Template).
//
// Words are separated by spaces. `(`, `[` and `{` open a group and `)`, `]` and `}` close
// it, each a word of its own; `{name}`, a name of lower-case letters and `_` in braces, is a
// hole. A word starting with a letter or `_` is an identifier (`r#` makes it raw); any other
// word is punctuation, one token per character, joint but the last (`::` is two puncts, the
// first joint).
constexpr TemplateSize lex_template(StringView words, TemplateStep* steps, TokenTree* trees);

// How deep a template's groups may nest: their delimiters are kept in 64 bits.
inline constexpr size_t kMaxTemplateDepth = 32;

constexpr TemplateSize template_size(StringView words) {
  return lex_template(words, nullptr, nullptr);
}

// Not constexpr: reached while lexing a template when the core is compiled, it stops the
// compilation at the malformed template.
StringView malformed_template(StringView fault);

// A template lexed from a string literal, with room for just its steps and trees: see
// QUARN_TEMPLATE. It views its own arrays, so it is never copied.
template <size_t Steps, size_t Trees>
class Template : public TemplateView {
 public:
  // A malformed template does not compile.
  constexpr explicit Template(StringView words) : TemplateView{steps_, Steps, trees_, 0, {}} {
    const TemplateSize lexed = lex_template(words, steps_, trees_);
    hole_count = lexed.holes;
    fault = lexed.fault;
    if (!fault.empty()) malformed_template(fault);
  }
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

 private:
  // Never empty, which C++ does not allow; a template without trees has one unused.
  TemplateStep steps_[Steps == 0 ? 1 : Steps] = {};
  TokenTree trees_[Trees == 0 ? 1 : Trees] = {};
};

// A template from a string literal, lexed when the core is compiled; the core's templates
// are constexpr variables, so an expansion only copies their trees:
//   constexpr auto kBuilder = QUARN_TEMPLATE("{crate} :: runtime :: Builder :: new ( )");
// A macro because a literal cannot be a template argument: it is read once to size the
// template and once to fill it.
#define QUARN_TEMPLATE(words) \
  ::quarn::Template<::quarn::template_size(words).steps, ::quarn::template_size(words).trees>(words)

// The trees that fill a template's hole, named with its braces as in the template. The name
// is a plain pointer to a literal: a view made from one at each of the core's call sites,
// unoptimized, cost more to compile than the rest of the call.
struct TreeHole {
  TreeHole(const char* hole_name, const TokenStream& trees)
      : name(hole_name), first(trees.begin()), last(trees.end()), lost(trees.lost()) {}
  TreeHole(const char* hole_name, const TokenTree& tree)
      : name(hole_name), first(&tree), last(&tree + 1) {}

  const char* name;
  const TokenTree* first;
  const TokenTree* last;
  bool lost = false;  // the trees are a stream that misses some
};

class Quote {
 public:
  Quote(Context& ctx, Span span) : ctx_(ctx), span_(span) {}

  // The template's trees and groups at the current span, its holes filled by `holes`, one
  // for each in the template's order (a name that stands twice is two holes); checked builds
  // stop at a name out of order. A malformed template or another number of holes fails the
  // Context. Its texts are views: static words only.
  Quote& text(const TemplateView& words, std::initializer_list<TreeHole> holes = {});
  // Words known only at run time, lexed now; no holes. A template, so that only code that
  // lexes at run time (tests and tools) compiles the lexer and vectors for it.
  template <typename Words>
  requires std::is_convertible_v<const Words&, StringView> Quote& text(const Words& words) {
    const StringView view = words;
    Vec<TemplateStep> steps;
    Vec<TokenTree> trees;
    steps.resize(view.size(), TemplateStep{});
    trees.resize(view.size(), TokenTree{});
    if (steps.lost() || trees.lost()) return *this;  // the heap has failed the expansion
    const TemplateSize size = lex_template(view, steps.data(), trees.data());
    return text(TemplateView{steps.data(), size.steps, trees.data(), size.holes, size.fault});
  }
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

// One function with plain loops, no lambdas and few calls: the core's templates are lexed
// by the compiler's constant evaluator, for which every call and every expression costs.
constexpr TemplateSize lex_template(StringView words, TemplateStep* steps, TokenTree* trees) {
  const bool write = steps != nullptr;
  TemplateSize size;
  size_t open = 0;                               // groups open
  uint64_t open_delimiters = 0;                  // theirs, two bits each, the innermost lowest
  TemplateStep::Kind last = TemplateStep::Open;  // the last step's
  const char* const text = words.data();
  const size_t text_size = words.size();
  size_t at = 0;
  while (at < text_size) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const char* const word = text + at;
    size_t length = 1;
    while (at + length < text_size && word[length] != ' ') ++length;
    at += length;
    const char first = word[0];

    TemplateStep::Kind kind = TemplateStep::Trees;
    Delimiter delimiter = Delimiter::Parenthesis;
    if (length == 1) {
      switch (first) {
        case '(':
          kind = TemplateStep::Open;
          break;
        case '[':
          kind = TemplateStep::Open;
          delimiter = Delimiter::Bracket;
          break;
        case '{':
          kind = TemplateStep::Open;
          delimiter = Delimiter::Brace;
          break;
        case ')':
          kind = TemplateStep::Close;
          break;
        case ']':
          kind = TemplateStep::Close;
          delimiter = Delimiter::Bracket;
          break;
        case '}':
          kind = TemplateStep::Close;
          delimiter = Delimiter::Brace;
          break;
        default:
          break;
      }
    } else if (first == '{' && word[length - 1] == '}') {
      kind = TemplateStep::Hole;
    }

    if (kind == TemplateStep::Trees) {
      const bool ident =
          first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
      const size_t count = ident ? 1 : length;
      if (write && ident) {  // over a default tree: a punct, alone, at the call site
        TokenTree& tree = trees[size.trees];
        tree.kind = TokenKind::Ident;
        const bool raw = length > 2 && first == 'r' && word[1] == '#';
        if (raw) tree.set_raw(true);
        tree.text = raw ? StringView(word + 2, length - 2) : StringView(word, length);
      }
      for (size_t i = 0; write && !ident && i < length; ++i) {
        const auto code = static_cast<unsigned char>(word[i]);
        if (code >= 128 || code == 0 || detail::kPunctText.chars[code] != word[i]) {
          size.fault = internal_msg::kNotPunctuation;
          break;
        }
        TokenTree& tree = trees[size.trees + i];
        if (i + 1 < length) tree.set_spacing(Spacing::Joint);
        tree.punct = word[i];
        tree.text = StringView(&detail::kPunctText.chars[code], 1);
      }
      if (last != TemplateStep::Trees) {
        if (write) steps[size.steps] = TemplateStep{};
        ++size.steps;
        last = TemplateStep::Trees;
      }
      if (write) steps[size.steps - 1].count += static_cast<uint32_t>(count);
      size.trees += count;
      continue;
    }

    uint32_t count = 0;
    if (kind == TemplateStep::Open) {
      if (open == kMaxTemplateDepth) size.fault = internal_msg::kTemplateTooDeep;
      open_delimiters = open_delimiters << 2 | static_cast<uint64_t>(delimiter);
      ++open;
    } else if (kind == TemplateStep::Close) {
      if (open == 0 || (open_delimiters & 3) != static_cast<uint64_t>(delimiter)) {
        size.fault = internal_msg::kClosesUnopenedGroup;
      }
      open_delimiters >>= 2;
      --open;
    } else {
      for (size_t i = 1; write && i + 1 < length; ++i) {
        if (word[i] != '_' && (word[i] < 'a' || word[i] > 'z')) {
          size.fault = internal_msg::kBadHoleName;
        }
      }
      count = static_cast<uint32_t>(size.holes++);
    }
    if (write) {
      const StringView name = kind == TemplateStep::Hole ? StringView(word, length) : StringView();
      steps[size.steps] = TemplateStep{kind, delimiter, count, name};
    }
    ++size.steps;
    last = kind;
  }
  if (size.fault.empty() && open != 0) size.fault = internal_msg::kLeavesGroupOpen;
  return size;
}

}  // namespace quarn
