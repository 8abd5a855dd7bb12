// Error records and their compile-error tokens.
#include "token/error.h"

#include "token/str.h"

namespace quarn {

// Builds error records from spans or trees, merges them, and writes them out as compile-error
// tokens. The factories for one span and for trees both end in the two-span one, so each starts
// with one message; combine() appends more, and to_compile_error() writes them in that order.
Error::Error() = default;
Error::Error(const Error& other) = default;
Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(const Error& other) = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

Error Error::at(Span span, String text) { return over(span, span, std::move(text)); }

Error Error::over(Span start, Span end, String text) {
  return Error(Message{SpanRange{start, end}, std::move(text)});
}

Error Error::over(const TokenStream& trees, String text) {
  if (trees.empty()) return at(kCallSite, std::move(text));
  return over(trees.front().span, trees.back().span, std::move(text));
}

// Taking `other` by value gives the loop its own vector, so an error combined with itself does not
// walk the list it grows.
void Error::combine(Error other) {
  for (Message& message : other.messages_) messages_.push_back(std::move(message));
}

void Error::to_compile_error(Context& ctx, TokenStream& out) const {
  for (const Message& message : messages_) {
    const Span start = message.range.start;
    push_path_sep(out, start);
    out.push_back(Context::ident("core", start));
    push_path_sep(out, start);
    out.push_back(Context::ident("compile_error", start));
    out.push_back(Context::punct('!', Spacing::Alone, start));
    TokenStream text{ctx.string_literal(message.text, message.range.end)};
    out.push_back(ctx.make_group(Delimiter::Brace, std::move(text), message.range.end));
  }
}

}  // namespace quarn
