// Group contents, made trees and interned texts of one expansion.
#include "token/token.h"

#include <utility>

#include "token/internal_error.h"

namespace quarn {

Context::~Context() {
  for (TokenStream* stream : streams_) delete stream;
  for (std::string* text : texts_) delete text;
}

char opening_char(Delimiter delimiter) {
  constexpr char kOpen[] = {'(', '{', '[', '\0'};
  return kOpen[static_cast<size_t>(delimiter)];
}

char closing_char(Delimiter delimiter) {
  constexpr char kClose[] = {')', '}', ']', '\0'};
  return kClose[static_cast<size_t>(delimiter)];
}

const TokenStream& Context::contents(const TokenTree& group) {
  return fetch(group, LevelDetail{LevelDetail::Full});
}

const TokenStream& Context::contents_without_names(const TokenTree& group) {
  return fetch(group, LevelDetail{LevelDetail::WithoutNames});
}

const TokenStream& Context::contents_outline(const TokenTree& group, char stop) {
  return fetch(group, LevelDetail{LevelDetail::Outline, stop});
}

// A level read with less detail than a reader wants is fetched again.
const TokenStream& Context::fetch(const TokenTree& group, LevelDetail detail) {
  if (group.stream != kNoHandle) return *streams_[group.stream];
  if (group.handle == kNoHandle || source_ == nullptr) {
    throw InternalError("a group has no contents");
  }
  if (group.handle >= fetched_.size()) fetched_.resize(group.handle + 1, Fetched{});
  const Fetched known = fetched_[group.handle];
  if (known.stream != kNoHandle && known.detail.serves(detail)) return *streams_[known.stream];
  TokenStream level;
  if (!source_->fetch(group.handle, detail, level)) {
    throw InternalError("the host failed to read a group");
  }
  const uint32_t index = store(std::move(level));
  fetched_[group.handle] = Fetched{index, detail};
  return *streams_[index];
}

TokenTree Context::make_group(Delimiter delimiter, TokenStream content, Span span) {
  TokenTree group;
  group.kind = TokenKind::Group;
  group.flag = static_cast<uint8_t>(delimiter);
  group.set_span(span);
  group.stream = store(std::move(content));
  return group;
}

TokenTree Context::regroup(const TokenTree& group, TokenStream content) {
  TokenTree copy = group;
  copy.handle = kNoHandle;
  copy.stream = store(std::move(content));
  return copy;
}

std::string_view Context::intern(std::string text) {
  texts_.push_back(nullptr);  // first, so that a failing push cannot leak the text
  texts_.back() = new std::string(std::move(text));
  return *texts_.back();
}

TokenTree Context::ident(std::string_view text, Span span) {
  TokenTree tree;
  tree.kind = TokenKind::Ident;
  if (text.substr(0, 2) == "r#") {
    tree.flag = 1;
    text.remove_prefix(2);
  }
  tree.text = text;
  tree.span = span;
  return tree;
}

TokenTree Context::punct(char c, Spacing spacing, Span span) {
  TokenTree tree;
  tree.kind = TokenKind::Punct;
  tree.flag = static_cast<uint8_t>(spacing);
  tree.punct = c;
  tree.text = punct_text(c);
  if (tree.text.empty()) throw InternalError("not a punctuation character");
  tree.span = span;
  return tree;
}

TokenTree Context::string_literal(std::string_view value, Span span) {
  TokenTree tree;
  tree.kind = TokenKind::Literal;
  tree.flag = static_cast<uint8_t>(LiteralForm::String);
  tree.text = intern(std::string(value));
  tree.span = span;
  return tree;
}

TokenTree Context::usize_literal(uint64_t value, Span span) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  TokenTree tree;
  tree.kind = TokenKind::Literal;
  tree.flag = static_cast<uint8_t>(LiteralForm::Usize);
  tree.text = intern(std::string(begin, end));
  tree.span = span;
  return tree;
}

TokenTree Context::source_literal(std::string_view source_text, Span span) {
  TokenTree tree;
  tree.kind = TokenKind::Literal;
  tree.flag = static_cast<uint8_t>(LiteralForm::Source);
  tree.text = source_text;
  tree.span = span;
  return tree;
}

uint32_t Context::store(TokenStream content) {
  streams_.push_back(nullptr);  // first, so that a failing push cannot leak the stream
  streams_.back() = new TokenStream(std::move(content));
  return static_cast<uint32_t>(streams_.size() - 1);
}

WalkStack::WalkStack(WalkLevel bottom) { levels_.push_back(bottom); }
WalkStack::~WalkStack() = default;
bool WalkStack::empty() const { return levels_.empty(); }
WalkLevel& WalkStack::top() { return levels_.back(); }
void WalkStack::push(WalkLevel level) { levels_.push_back(level); }
void WalkStack::pop() { levels_.pop_back(); }

void append(TokenStream& out, const TokenStream& trees) {
  append(out, trees.data(), trees.data() + trees.size());
}

void append(TokenStream& out, const TokenTree* first, const TokenTree* last) {
  out.append(first, last);
}

void push_path_sep(TokenStream& out, Span span) {
  out.push_back(Context::punct(':', Spacing::Joint, span));
  out.push_back(Context::punct(':', Spacing::Alone, span));
}

}  // namespace quarn
