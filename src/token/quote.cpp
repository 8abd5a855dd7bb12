// The template writer.
#include "token/quote.h"

#include <utility>

#include "token/internal_messages.h"

namespace quarn {
namespace {

bool starts_ident(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

Quote& Quote::text(StringView words) {
  TokenStream& out = trees_.written();
  const char* at = words.data();
  const char* const end = at + words.size();
  while (at != end) {
    if (*at == ' ') {
      ++at;
      continue;
    }
    const char* word_end = at;
    while (word_end != end && *word_end != ' ') ++word_end;
    if (starts_ident(*at)) {
      out.push_back(Context::ident(StringView(at, static_cast<size_t>(word_end - at)), span_));
    } else {
      for (const char* c = at; c != word_end; ++c) {
        const Spacing spacing = c + 1 != word_end ? Spacing::Joint : Spacing::Alone;
        const TokenTree punct = Context::punct(*c, spacing, span_);
        if (punct.text.empty()) ctx_.fail(internal_msg::kNotPunctuation);
        out.push_back(punct);
      }
    }
    at = word_end;
  }
  return *this;
}

Quote& Quote::tree(const TokenTree& tree) {
  trees_.written().push_back(tree);
  return *this;
}

Quote& Quote::stream(const TokenStream& trees) {
  trees_.written().append(trees);
  return *this;
}

Quote& Quote::open(Delimiter delimiter) {
  TokenTree group;
  group.kind = TokenKind::Group;
  group.set_delimiter(delimiter);
  group.set_span(span_);
  trees_.open(group);
  return *this;
}

Quote& Quote::close() {
  if (!trees_.has_open()) {
    ctx_.fail(internal_msg::kClosesUnopenedGroup);
    return *this;
  }
  if (trees_.close(ctx_) == nullptr) ctx_.out_of_memory();
  return *this;
}

TokenStream Quote::finish() {
  if (trees_.has_open()) ctx_.fail(internal_msg::kLeavesGroupOpen);
  ctx_.check(trees_);
  return trees_.finish();
}

}  // namespace quarn
