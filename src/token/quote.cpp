// The template writer.
#include "token/quote.h"

#include <utility>

namespace quarn {
namespace {

bool starts_ident(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Every expansion writes its templates anew, so the words are scanned by pointer: the
// unoptimized core would call out for each character of a string_view.
Quote& Quote::text(StringView words) {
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
      trees_.push_back(Context::ident(StringView(at, static_cast<size_t>(word_end - at)), span_));
    } else {
      for (const char* c = at; c != word_end; ++c) {
        const Spacing spacing = c + 1 != word_end ? Spacing::Joint : Spacing::Alone;
        const TokenTree punct = Context::punct(*c, spacing, span_);
        if (punct.text.empty()) ctx_.fail("not a punctuation character");
        trees_.push_back(punct);
      }
    }
    at = word_end;
  }
  return *this;
}

Quote& Quote::tree(const TokenTree& tree) {
  trees_.push_back(tree);
  return *this;
}

Quote& Quote::stream(const TokenStream& trees) {
  append(trees_, trees);
  return *this;
}

Quote& Quote::open(Delimiter delimiter) {
  open_.push_back(static_cast<uint32_t>(trees_.size()));
  TokenTree group;
  group.kind = TokenKind::Group;
  group.flag = static_cast<uint8_t>(delimiter);
  group.set_span(span_);
  trees_.push_back(group);
  return *this;
}

Quote& Quote::close() {
  if (open_.empty()) {
    ctx_.fail("a template closes a group it never opened");
    return *this;
  }
  const auto at = static_cast<ptrdiff_t>(open_.back());
  open_.pop_back();
  if (static_cast<size_t>(at) >= trees_.size()) {  // the opening tree found no memory
    ctx_.out_of_memory();
    return *this;
  }
  const TokenTree opened = trees_[static_cast<size_t>(at)];
  TokenStream inside(trees_.begin() + at + 1, trees_.end());
  trees_.truncate(static_cast<size_t>(at));
  trees_.push_back(ctx_.make_group(opened.delimiter(), std::move(inside), opened.span));
  return *this;
}

TokenStream Quote::finish() {
  if (!open_.empty()) ctx_.fail("a template leaves a group open");
  ctx_.check(open_);
  ctx_.check(trees_);
  return std::move(trees_);
}

}  // namespace quarn
