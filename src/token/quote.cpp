// The template writer.
#include "token/quote.h"

#include <utility>

#include "token/internal_error.h"

namespace quarn {
namespace {

bool starts_ident(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

Quote& Quote::text(std::string_view words) {
  TokenStream& out = stack_.back().trees;
  size_t pos = 0;
  while (pos < words.size()) {
    if (words[pos] == ' ') {
      ++pos;
      continue;
    }
    size_t end = words.find(' ', pos);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view word = words.substr(pos, end - pos);
    if (starts_ident(word[0])) {
      out.push_back(Context::ident(word, span_));
    } else {
      for (size_t i = 0; i < word.size(); ++i) {
        const Spacing spacing = i + 1 < word.size() ? Spacing::Joint : Spacing::Alone;
        out.push_back(Context::punct(word[i], spacing, span_));
      }
    }
    pos = end;
  }
  return *this;
}

Quote& Quote::tree(const TokenTree& tree) {
  stack_.back().trees.push_back(tree);
  return *this;
}

Quote& Quote::stream(const TokenStream& trees) {
  TokenStream& out = stack_.back().trees;
  out.insert(out.end(), trees.begin(), trees.end());
  return *this;
}

Quote& Quote::open(Delimiter delimiter) {
  stack_.push_back(Level{delimiter, span_, {}});
  return *this;
}

Quote& Quote::close() {
  if (stack_.size() < 2) throw InternalError("a template closes a group it never opened");
  Level inner = std::move(stack_.back());
  stack_.pop_back();
  stack_.back().trees.push_back(
      ctx_.make_group(inner.delimiter, std::move(inner.trees), inner.span));
  return *this;
}

TokenStream Quote::finish() {
  if (stack_.size() != 1) throw InternalError("a template leaves a group open");
  return std::move(stack_.back().trees);
}

}  // namespace quarn
