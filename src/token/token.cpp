// Group contents, made trees and interned texts of one expansion.
#include "token/token.h"

#include <utility>

#include "base/memory.h"
#include "base/str.h"
#include "token/group_source.h"
#include "token/internal_messages.h"

namespace quarn {

// The vectors hold plain pointers, so what they point to is destroyed here, in the body, while
// `heap_` still exists: as the first member it is destroyed last.
Context::~Context() {
  for (TokenStream* stream : streams_) destroy(stream);
  for (String* text : texts_) destroy(text);
}

namespace {

// Adds `made` (null when it could not be made) to what `owners` frees; false, with `made`
// freed, when there was no memory for either.
template <typename T>
bool own(Vec<T*>& owners, T* made) {
  if (made == nullptr) return false;
  const size_t before = owners.size();
  owners.push_back(made);
  // An unchanged size is the sign that push_back found no memory.
  if (owners.size() != before) return true;
  destroy(made);
  return false;
}

}  // namespace

// Compares sizes before characters.
bool TokenTree::is_ident(StringView name) const {
  QUARN_ASSERT(!has_no_name());
  // A raw ident is stored without its `r#`, so without the raw() test `r#async` would match the
  // keyword `async`.
  return is_ident() && !raw() && text.size() == name.size() &&
         std::memcmp(text.data(), name.data(), name.size()) == 0;
}

char opening_char(Delimiter delimiter) {
  // Indexed by the enumerator's value, so the order must follow Delimiter: Bracket is 2 and gives
  // '['.
  constexpr char kOpen[] = {'(', '{', '[', '\0'};
  return kOpen[static_cast<size_t>(delimiter)];
}

char closing_char(Delimiter delimiter) {
  constexpr char kClose[] = {')', '}', ']', '\0'};
  return kClose[static_cast<size_t>(delimiter)];
}

void Context::fail(StringView what) {
  // An empty `failure_` means no failure, so an empty `what` would record nothing.
  if (failure_.empty()) failure_ = what;
}

const TokenStream& Context::contents(const TokenTree& group) { return fetch(group, true); }

const TokenStream& Context::contents_without_names(const TokenTree& group) {
  return fetch(group, false);
}

bool Context::ask_body(const TokenTree& group, BodyShape& out) {
  // These cases are no failure: the caller gets false and reads the contents instead. Only a fault
  // reported by the source fails the Context.
  if (group.contents_index != kNoHandle || group.handle == kNoHandle || source_ == nullptr ||
      source_->ask_body == nullptr) {
    return false;
  }
  if (const StringView fault = source_->ask_body(source_->self, group.handle, out);
      !fault.empty()) {
    fail(fault);
    return false;
  }
  return true;
}

// A level read without names is fetched again for a reader that wants them.
const TokenStream& Context::fetch(const TokenTree& group, bool names) {
  if (group.contents_index != kNoHandle) return *streams_[group.contents_index];
  // A made group whose store() found no memory also ends here, since both its index and its handle
  // are kNoHandle.
  if (group.handle == kNoHandle || source_ == nullptr) {
    fail(internal_msg::kGroupWithoutContents);
    return empty_;
  }
  // Slots are found by handle, so handle 7 needs 8 of them; the ones between start as not read.
  // The check above has ruled out kNoHandle, so the addition cannot wrap to 0.
  if (group.handle >= fetched_.size()) fetched_.resize(group.handle + 1, Fetched{});
  // Still too short means the resize found no memory, and indexing would run past the end.
  if (group.handle >= fetched_.size()) return empty_;
  const Fetched known = fetched_[group.handle];
  // A level read with names serves both kinds of reader, one read without them only a reader that
  // needs none.
  if (known.stream != kNoHandle && (known.names || !names)) return *streams_[known.stream];
  TokenStream level;
  if (const StringView fault = source_->read(source_->self, group.handle, names, level);
      !fault.empty()) {
    fail(fault);
    return empty_;
  }
  const uint32_t index = store(std::move(level));
  if (index == kNoHandle) return empty_;
  // After a second read with names the slot points to the new stream. The nameless one stays in
  // `streams_`, so references already handed out remain valid.
  fetched_[group.handle] = Fetched{index, names};
  return *streams_[index];
}

TokenTree Context::make_group(Delimiter delimiter, TokenStream content, Span span) {
  TokenTree group;
  group.kind = TokenKind::Group;
  group.set_delimiter(delimiter);
  group.set_span(span);
  group.contents_index = store(std::move(content));
  return group;
}

TokenTree Context::regroup(const TokenTree& group, TokenStream content) {
  TokenTree copy = group;
  // Clearing the handle keeps the changed group from going back to the host as its unchanged input
  // tree.
  copy.handle = kNoHandle;
  copy.contents_index = store(std::move(content));
  return copy;
}

StringView Context::intern(String text) {
  if (text.lost()) return {};
  String* kept = make<String>(std::move(text));
  if (!own(texts_, kept)) return {};
  // The view points into the kept String, which has its own allocation, so growth of `texts_` does
  // not disturb it.
  return *kept;
}

TokenTree Context::ident(StringView text, Span span) {
  TokenTree tree;
  tree.kind = TokenKind::Ident;
  // Characters, not a comparison of views: every ident the core makes passes here.
  if (text.size() >= 2 && text[0] == 'r' && text[1] == '#') {
    tree.set_raw(true);
    text.remove_prefix(2);
  }
  tree.text = text;
  tree.span = span;
  return tree;
}

TokenTree Context::punct(char c, Spacing spacing, Span span) {
  TokenTree tree;
  tree.kind = TokenKind::Punct;
  tree.set_spacing(spacing);
  tree.punct = c;
  tree.text = punct_text(c);
  tree.span = span;
  return tree;
}

// Inlined into the three factories below, so none pays a call for it.
QUARN_INLINE TokenTree Context::literal(LiteralForm form, StringView text, Span span) {
  TokenTree tree;
  tree.kind = TokenKind::Literal;
  tree.set_literal_form(form);
  tree.text = text;
  tree.span = span;
  return tree;
}

TokenTree Context::string_literal(StringView value, Span span) {
  // The value is copied and interned first, so the caller's text may be short-lived.
  return literal(LiteralForm::String, intern(String(value)), span);
}

TokenTree Context::string_literal_of_static(StringView value, Span span) {
  return literal(LiteralForm::String, value, span);
}

TokenTree Context::usize_literal(uint64_t value, Span span) {
  return literal(LiteralForm::Usize, intern(decimal(value)), span);
}

TokenTree Context::source_literal(StringView source_text, Span span) {
  return literal(LiteralForm::Source, source_text, span);
}

// The index of the new stream, or kNoHandle when memory ran out.
uint32_t Context::store(TokenStream content) {
  // A stream that lost trees for want of memory is refused, so no partial level gets an index.
  if (content.lost()) return kNoHandle;
  TokenStream* kept = make<TokenStream>(std::move(content));
  if (!own(streams_, kept)) return kNoHandle;
  // own() has just appended the stream, so it is the last one. Streams are not removed before the
  // Context ends, which keeps indexes stable.
  return static_cast<uint32_t>(streams_.size() - 1);
}

WalkStack::WalkStack(WalkLevel bottom) { levels_.push_back(bottom); }
WalkStack::~WalkStack() = default;
bool WalkStack::empty() const { return levels_.empty(); }
bool WalkStack::lost() const { return levels_.lost(); }
WalkLevel& WalkStack::top() { return levels_.back(); }
// A level holds a pointer to its stream, not a copy, so the stream must outlive the level.
void WalkStack::push(WalkLevel level) { levels_.push_back(level); }
void WalkStack::pop() { levels_.pop_back(); }

void append(TokenStream& out, const TokenStream& trees) { out.append(trees); }

void append(TokenStream& out, const TokenTree* first, const TokenTree* last) {
  out.append(first, last);
}

void push_path_sep(TokenStream& out, Span span) {
  // Joint ties this colon to the next one, so the pair reads as `::`; the second is Alone, so it
  // does not join a punct that follows.
  out.push_back(Context::punct(':', Spacing::Joint, span));
  out.push_back(Context::punct(':', Spacing::Alone, span));
}

}  // namespace quarn
