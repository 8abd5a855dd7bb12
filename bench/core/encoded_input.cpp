// Encoding a lexed input the way the Rust shell encodes a token stream.
#include "encoded_input.h"

#include <stdexcept>
#include <utility>

#include "lex/lexer.h"

namespace quarn::bench {
namespace {

// A span id for every token, as the shell gives one to every span it sees.
class CountingSpans final : public SpanMaker {
 public:
  // The range is ignored: each call hands out the next number, so ids run 1, 2, 3 in the order the
  // lexer asks for them.
  Span span_for(size_t /*begin*/, size_t /*end*/) override { return next_++; }

 private:
  Span next_ = 1;
};

TokenStream lex_or_throw(Context& ctx, std::string_view source, SpanMaker& spans) {
  Result<TokenStream> trees = lex(ctx, source, spans);
  if (!trees) throw std::runtime_error("benchmark source does not lex: " + trees.error().text());
  return std::move(*trees);
}

// Every tree of `trees` at every depth, a group counting as one besides its contents.
size_t count_tokens(Context& ctx, const TokenStream& trees) {
  size_t count = 0;
  // An explicit stack, so nesting depth does not grow the call stack; the visiting order is free
  // because only a sum is kept. For `f(a, b)` the top level adds 2 and the group's contents 3,
  // giving 5.
  std::vector<const TokenStream*> pending{&trees};
  while (!pending.empty()) {
    const TokenStream* level = pending.back();
    pending.pop_back();
    count += level->size();
    for (const TokenTree& tree : *level) {
      if (tree.is_group()) pending.push_back(&ctx.contents(tree));
    }
  }
  return count;
}

}  // namespace

EncodedInput::EncodedInput(std::string_view args, std::string_view item)
    : args_source_(args), item_source_(item) {
  // One counter serves both sources, so the item's ids continue where the arguments' ended and no
  // id repeats.
  CountingSpans spans;
  const TokenStream args_trees = lex_or_throw(ctx_, args_source_, spans);
  const TokenStream item_trees = lex_or_throw(ctx_, item_source_, spans);
  // Group handles count in the order groups are met, breadth first, as levels are encoded.
  std::vector<const TokenTree*> groups;
  encode(args_trees, groups);
  encode(item_trees, groups);
  // encode() appends to `groups` while this loop runs, so the size is read again on each pass and
  // an index is used, which survives reallocation. Handle h thereby becomes level 2 + h: with no
  // arguments and the item `fn f() { g(); }`, the handles are 0 for `()`, 1 for the body and 2 for
  // the call's `()`, stored as levels 2, 3 and 4.
  for (size_t handle = 0; handle < groups.size(); ++handle) {
    encode(ctx_.contents(*groups[handle]), groups);
  }
  item_tokens_ = count_tokens(ctx_, item_trees);
}

void EncodedInput::encode(const TokenStream& trees, std::vector<const TokenTree*>& groups) {
  Level& level = levels_.emplace_back();
  level.tokens.reserve(trees.size());
  for (const TokenTree& tree : trees) {
    QuarnWireToken token{};
    token.span = tree.span;
    token.handle = kNoHandle;
    // Tokens address their text by offset into the level's shared string. In `let x = 1;` the
    // ranges (start, length) are `let` (0, 3), `x` (3, 1), `=` (4, 0) and `1` (4, 1).
    token.text_start = static_cast<uint32_t>(level.text.size());
    switch (tree.kind) {
      case TokenKind::Ident:
        token.kind = QUARN_IDENT;
        token.flag = tree.raw() ? 1 : 0;
        break;
      case TokenKind::Punct:
        token.kind = QUARN_PUNCT;
        token.flag = tree.spacing() == Spacing::Joint ? 1 : 0;
        token.punct = static_cast<uint8_t>(tree.text[0]);
        break;
      case TokenKind::Literal:
        token.kind = QUARN_LITERAL;
        token.flag = 0;
        // Literals are numbered across all levels, apart from groups, so a literal and a group may
        // carry the same number and only the kind tells them apart.
        token.handle = literals_++;
        break;
      case TokenKind::Group:
        token.kind = QUARN_GROUP;
        token.flag = static_cast<uint8_t>(tree.delimiter());
        token.handle = static_cast<uint32_t>(groups.size());
        token.open_span = tree.open;
        token.close_span = tree.close;
        groups.push_back(&tree);
        break;
    }
    if (!tree.is_group() && !tree.is_punct()) level.text.append(tree.text);
    token.text_len = static_cast<uint32_t>(level.text.size() - token.text_start);
    level.tokens.push_back(token);
  }
}

QuarnLevel EncodedInput::view(size_t index) const {
  const Level& level = levels_[index];
  return QuarnLevel{level.tokens.data(), level.tokens.size(),
                    reinterpret_cast<const uint8_t*>(level.text.data()), level.text.size()};
}

QuarnInput EncodedInput::input(QuarnMacro which) {
  read_ = levels_[0].tokens.size() + levels_[1].tokens.size();
  // No answers about bodies: every level the core reads crosses whole.
  return QuarnInput{static_cast<uint32_t>(which), view(0), view(1), this, &fetch, nullptr};
}

int32_t EncodedInput::fetch(void* host, uint32_t handle, uint32_t /*flags*/, QuarnLevel* out) {
  auto* self = static_cast<EncodedInput*>(host);
  // Level 2 + handle must exist: with 5 levels, handles 0 to 2 succeed and 3 returns 1, leaving
  // `out` and the count untouched.
  if (size_t{handle} + 2 >= self->levels_.size()) return 1;
  *out = self->view(size_t{handle} + 2);
  self->read_ += out->len;
  return 0;
}

}  // namespace quarn::bench
