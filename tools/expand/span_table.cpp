// Recording and looking up the byte ranges behind span ids.
#include "span_table.h"

#include <algorithm>

namespace quarn::tool {

Span SpanTable::span_for(size_t begin, size_t end) {
  ranges_.push_back(ByteRange{begin, end});
  return static_cast<Span>(ranges_.size() - 1);
}

ByteRange SpanTable::range(Span span, ByteRange call_site) const {
  if (span == kCallSite || span >= ranges_.size()) return call_site;
  return ranges_[span];
}

ByteRange SpanTable::range(Span start, Span end, ByteRange call_site) const {
  const ByteRange first = range(start, call_site);
  const ByteRange last = range(end, call_site);
  // An end before the start (the call site after a later token) shows the start alone.
  if (last.end < first.begin) return first;
  return ByteRange{first.begin, std::max(first.end, last.end)};
}

}  // namespace quarn::tool
