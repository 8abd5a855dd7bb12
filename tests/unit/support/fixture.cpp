// The source-text fixture and the token comparison for tests.
#include "support/fixture.h"

#include <utility>

#include "lex/lexer.h"
#include "support/print.h"
#include "syntax/lit.h"

namespace quarn {

// The lexer calls this for each span it needs, with offsets into the source. The text goes into
// the fixture's table and its index is returned as the span id, so ids and table entries stay in
// step. As the table is held by reference, numbering runs on from one source to the next.
class Fixture::Recorder final : public SpanMaker {
 public:
  Recorder(std::vector<std::string_view>& texts, std::string_view source)
      : texts_(texts), source_(source) {}

  Span span_for(size_t begin, size_t end) override {
    // Only a view is stored, so the source string must stay where it is for as long as the fixture
    // is used; lex_source sees to that.
    texts_.push_back(source_.substr(begin, end - begin));
    return static_cast<Span>(texts_.size() - 1);
  }

 private:
  std::vector<std::string_view>& texts_;
  std::string_view source_;
};

// The call site's entry has to be in the table before lexing starts, so that the first recorded
// span gets id 1. A lexing error is kept, not reported, which lets a test look at it through
// lex_error; it becomes a test failure only when tokens() is called.
Fixture::Fixture(std::string_view source) : span_texts_{"<call site>"} {
  Result<TokenStream> lexed = lex_source(source);
  if (lexed) {
    tokens_ = std::move(*lexed);
  } else {
    lex_error_ = lexed.take_error();
  }
}

Result<TokenStream> Fixture::lex_source(std::string_view source) {
  // A deque does not move its elements when one is added at the end, so views into earlier sources
  // stay valid. In a vector the strings could move, and a short string keeps its characters inside
  // itself.
  const std::string& kept = sources_.emplace_back(source);
  Recorder recorder(span_texts_, kept);
  return lex(ctx_, kept, recorder);
}

const TokenStream& Fixture::tokens() const {
  if (lex_error_) {
    ADD_FAILURE() << "the fixture did not lex: " << lex_error_->text() << " at `"
                  << text_of(lex_error_->start()) << "`";
  }
  return tokens_;
}

TokenStream Fixture::lex_more(std::string_view source) {
  Result<TokenStream> lexed = lex_source(source);
  if (!lexed) {
    // ADD_FAILURE marks the test as failed but lets it run on, so the caller gets an empty stream
    // to work with.
    ADD_FAILURE() << "the source did not lex: " << lexed.error().text();
    return {};
  }
  return std::move(*lexed);
}

std::string_view Fixture::text_of(Span span) const {
  if (span >= span_texts_.size()) return "<unknown span>";
  return span_texts_[span];
}

Span Fixture::span_of(std::string_view text, size_t occurrence) const {
  for (size_t id = 1; id < span_texts_.size(); ++id) {
    // The count goes down only on a match, because `&&` skips it otherwise. With occurrence 1, the
    // first match lowers it to 0 and the second is returned. Entry 0, the call site, is never a
    // candidate.
    if (span_texts_[id] == text && occurrence-- == 0) return static_cast<Span>(id);
  }
  ADD_FAILURE() << "no token `" << text << "` in the fixture";
  return kCallSite;
}

std::vector<std::string> Fixture::span_texts(const TokenStream& trees) const {
  std::vector<std::string> texts;
  texts.reserve(trees.size());
  for (const TokenTree& tree : trees) texts.emplace_back(text_of(tree.span));
  return texts;
}

std::vector<std::string> Fixture::span_texts_deep(const TokenStream& trees) {
  std::vector<std::string> texts;
  // Each entry is a stream and the index of its next tree. Keeping the levels here instead of
  // recursing means that depth of nesting costs heap and not call stack.
  std::vector<std::pair<const TokenStream*, size_t>> stack{{&trees, 0}};
  while (!stack.empty()) {
    // These names refer into the top entry of the stack, and the emplace_back below may move that
    // entry. They must not be used after it, which is why `next` is advanced before the push; the
    // parent then resumes behind the group.
    auto& [level, next] = stack.back();
    if (next == level->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& tree = (*level)[next++];
    // For `f(x)` the entries are `f`, `(x)` and `x`.
    texts.emplace_back(text_of(tree.span));
    if (tree.is_group()) stack.emplace_back(&ctx_.contents(tree), 0);
  }
  return texts;
}

std::string Fixture::print(const TokenStream& trees) { return print_tokens(ctx_, trees); }

namespace {

std::string_view kind_name(const TokenTree& tree) {
  switch (tree.kind) {
    case TokenKind::Ident:
      return "identifier";
    case TokenKind::Punct:
      return "punct";
    case TokenKind::Literal:
      return "literal";
    case TokenKind::Group:
      return "group";
  }
  return "token";
}

// A literal as its source text would read.
std::string literal_source(const TokenTree& literal) {
  switch (literal.literal_form()) {
    case LiteralForm::Usize:
      // A Usize literal holds only its digits, so `4` has to gain its suffix to equal `4usize` in
      // an expected source.
      return std::string(literal.text) + "usize";
    case LiteralForm::String:
      // This wording is for messages only: same_literal deals with String values before it
      // compares source texts.
      return "<the string value `" + std::string(literal.text) + "`>";
    case LiteralForm::Host:
    case LiteralForm::Source:
      break;
  }
  return std::string(literal.text);
}

// The value of a string literal written as source (`"a\n"`, `r#"a"#`), without a suffix;
// nothing for any other literal.
std::optional<std::string> string_literal_value(const TokenTree& literal) {
  const syntax::Lit lit = syntax::Lit::of(literal);
  if (lit.kind() != syntax::LitKind::Str || !lit.suffix().empty()) return std::nullopt;
  return lit.value();
}

// A String literal holds a value and other forms hold source text, so where just one side is a
// value the other is resolved first. A literal with no string value yields nullopt, which never
// equals a string. Two literals in source form must be spelled alike: `16` and `0x10` differ.
bool same_literal(const TokenTree& actual, const TokenTree& expected) {
  const bool actual_is_value = actual.literal_form() == LiteralForm::String;
  const bool expected_is_value = expected.literal_form() == LiteralForm::String;
  if (actual_is_value && expected_is_value) return actual.text == expected.text;
  if (actual_is_value) return string_literal_value(expected) == actual.text;
  if (expected_is_value) return string_literal_value(actual) == expected.text;
  return literal_source(actual) == literal_source(expected);
}

std::string describe(const TokenTree& tree) {
  std::string text(kind_name(tree));
  text += " `";
  if (tree.is_literal()) {
    text += literal_source(tree);
  } else if (tree.is_group()) {
    // Indexed by the numeric value of Delimiter, so the order here must follow that enum.
    constexpr std::string_view kDelimiters[] = {"( )", "{ }", "[ ]", "invisible"};
    text += kDelimiters[static_cast<size_t>(tree.delimiter())];
  } else {
    if (tree.raw()) text += "r#";
    text += tree.text;
  }
  text += '`';
  // Two puncts may differ in spacing alone; without this note the message would show the same text
  // as expected and as got.
  if (tree.is_punct() && tree.spacing() == Spacing::Joint) text += " (joint)";
  return text;
}

// Empty when the two trees match, leaving group contents aside; else what differs.
std::string tree_difference(const TokenTree& actual, const TokenTree& expected) {
  // The kind is settled first, since rawness, spacing and delimiter are each read only for the
  // kind that has them.
  bool same = actual.kind == expected.kind;
  if (same) {
    switch (actual.kind) {
      case TokenKind::Ident:
        same = actual.text == expected.text && actual.raw() == expected.raw();
        break;
      case TokenKind::Punct:
        same = actual.text == expected.text && actual.spacing() == expected.spacing();
        break;
      case TokenKind::Literal:
        same = same_literal(actual, expected);
        break;
      case TokenKind::Group:
        same = actual.delimiter() == expected.delimiter();
        break;
    }
  }
  if (same) return {};
  return "expected " + describe(expected) + ", got " + describe(actual);
}

// The path {3, 0, 2} becomes `at tree 3.0.2`: index 2 inside the group at index 0 inside the group
// at index 3, all counted from 0.
std::string where(const std::vector<size_t>& path) {
  std::string text = "at tree ";
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(path[i]);
  }
  return text;
}

// The first difference of the two streams, or empty; iterative over any depth.
std::string first_difference(Context& actual_ctx, const TokenStream& actual, Context& expected_ctx,
                             const TokenStream& expected) {
  struct Level {
    const TokenStream* actual;
    const TokenStream* expected;
    size_t next;
  };
  std::vector<Level> stack{{&actual, &expected, 0}};
  // Holds one index for each level on the stack, so the two are pushed and popped together and the
  // path at any moment names the trees being compared.
  std::vector<size_t> path{0};
  while (!stack.empty()) {
    Level& level = stack.back();
    const size_t at = level.next++;
    path.back() = at;
    const bool actual_done = at == level.actual->size();
    const bool expected_done = at == level.expected->size();
    // Both streams end together, so this level matches and the walk goes back to the parent. If
    // only one has ended, the next tree of the longer one is reported; past those checks `at` is a
    // valid index in both.
    if (actual_done && expected_done) {
      stack.pop_back();
      path.pop_back();
      continue;
    }
    if (actual_done) {
      return where(path) + ": expected " + describe((*level.expected)[at]) + ", got the end";
    }
    if (expected_done) {
      return where(path) + ": expected the end, got " + describe((*level.actual)[at]);
    }
    const TokenTree& a = (*level.actual)[at];
    const TokenTree& e = (*level.expected)[at];
    if (std::string difference = tree_difference(a, e); !difference.empty()) {
      return where(path) + ": " + difference;
    }
    // Testing one side is enough: tree_difference has found equal kinds and delimiters, so `e` is
    // a group too. Each side's contents must be looked up in the context that made it.
    if (a.is_group()) {
      stack.push_back(Level{&actual_ctx.contents(a), &expected_ctx.contents(e), 0});
      path.push_back(0);
    }
  }
  return {};
}

}  // namespace

::testing::AssertionResult same_trees(Context& actual_ctx, const TokenStream& actual,
                                      Context& expected_ctx, const TokenStream& expected) {
  // An empty string stands for a match, so the two streams are printed only when the comparison
  // fails.
  const std::string difference = first_difference(actual_ctx, actual, expected_ctx, expected);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << difference << "\n  actual:   " << print_tokens(actual_ctx, actual)
         << "\n  expected: " << print_tokens(expected_ctx, expected);
}

::testing::AssertionResult same_tokens(Context& ctx, const TokenStream& actual,
                                       std::string_view expected_source) {
  // The expected trees get a context of their own, which lives until the comparison is done. All
  // their tokens share the call site's span, as spans play no part in it.
  Context expected_ctx;
  SingleSpan spans(kCallSite);
  Result<TokenStream> expected = lex(expected_ctx, expected_source, spans);
  if (!expected) {
    return ::testing::AssertionFailure()
           << "the expected source does not lex: " << expected.error().text();
  }
  return same_trees(ctx, actual, expected_ctx, *expected);
}

}  // namespace quarn
