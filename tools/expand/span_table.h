// The tool's spans: every lexed token gets its own id, and each id leads back to its bytes.
#pragma once

#include <cstddef>
#include <vector>

#include "lex/lexer.h"
#include "token/token.h"

namespace quarn::tool {

// A half-open range of bytes of the source file.
struct ByteRange {
  size_t begin = 0;
  size_t end = 0;
};

// Ids are counted from 1, in the order the lexer asks; 0 stays the call site, which is a
// different attribute for every expansion and so is supplied by the caller.
class SpanTable final : public SpanMaker {
 public:
  Span span_for(size_t begin, size_t end) override;

  // The bytes behind `span`; `call_site` for the call site and for ids never made.
  ByteRange range(Span span, ByteRange call_site) const;
  // From the start of `start` to the end of `end`, as an error record covers them.
  ByteRange range(Span start, Span end, ByteRange call_site) const;

  size_t size() const { return ranges_.size(); }

 private:
  std::vector<ByteRange> ranges_{ByteRange{}};
};

}  // namespace quarn::tool
