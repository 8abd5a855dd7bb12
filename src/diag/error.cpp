// Error records and their compile-error tokens.
#include "diag/error.h"

#include "base/str.h"

namespace quarn {

// With none_ set, first_ is just a default Message that stands for nothing: message_count() gives
// 0 and to_compile_error() emits no tokens.
Error::Error() : none_(true) {}
Error::Error(const Error& other) = default;
Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(const Error& other) = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

Error Error::at(Span span, String text) { return over(span, span, std::move(text)); }

// The text has to be marked by hand, since an empty String lacks nothing on its own; lost() then
// finds the mark through first_.
Error Error::out_of_memory() {
  String nothing;
  nothing.mark_lost();
  return at(kCallSite, std::move(nothing));
}

Error Error::over(Span start, Span end, String text) {
  return Error(Message{SpanRange{start, end}, std::move(text)});
}

Error Error::over(const TokenStream& trees, String text) {
  if (trees.empty()) return at(kCallSite, std::move(text));
  return over(trees.front().span, trees.back().span, std::move(text));
}

// Taken by value, so appending an error to itself works on a separate copy. Order is kept: A, B
// combined with C, D pushes C after B, then appends D, giving A, B, C, D.
void Error::combine(Error other) {
  if (other.none_) return;
  // Replacing the whole record also clears none_; pushing into more_ instead would leave the empty
  // first_ counted as a message.
  if (none_) {
    *this = std::move(other);
    return;
  }
  more_.push_back(std::move(other.first_));
  more_.append(other.more_);
}

bool Error::lost() const {
  // more_.lost() tells of messages that were dropped; the loop below finds kept ones whose text is
  // cut short.
  if (first_.text.lost() || more_.lost()) return true;
  for (const Message& message : more_) {
    if (message.text.lost()) return true;
  }
  return false;
}

namespace {

void push_compile_error(Context& ctx, const Error::Message& message, TokenStream& out) {
  const Span start = message.range.start;
  push_path_sep(out, start);
  out.push_back(Context::ident("core", start));
  push_path_sep(out, start);
  out.push_back(Context::ident("compile_error", start));
  out.push_back(Context::punct('!', Spacing::Alone, start));
  TokenStream text{ctx.string_literal(message.text, message.range.end)};
  out.push_back(ctx.make_group(Delimiter::Brace, std::move(text), message.range.end));
}

}  // namespace

void Error::to_compile_error(Context& ctx, TokenStream& out) const {
  if (none_) return;
  push_compile_error(ctx, first_, out);
  for (const Message& message : more_) push_compile_error(ctx, message, out);
}

}  // namespace quarn
