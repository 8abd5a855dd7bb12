// Lines and positions of the source file.
#include "source_file.h"

#include <algorithm>
#include <utility>

namespace quarn::tool {

// Maps byte offsets in the source text to lines and columns. The constructor records where each
// line begins, and position, line and line_start rely on that sorted table, which starts with 0
// and so is never empty. Text ending in a line break gets a last, empty line.
SourceFile::SourceFile(std::string name, std::string text)
    : name_(std::move(name)), text_(std::move(text)), line_starts_{0} {
  for (size_t at = 0; at < text_.size(); ++at) {
    if (text_[at] == '\n') line_starts_.push_back(at + 1);
  }
}

Position SourceFile::position(size_t offset) const {
  offset = std::min(offset, text_.size());
  const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  const size_t line = static_cast<size_t>(after - line_starts_.begin());
  const size_t start = line_starts_[line - 1];
  return Position{line, count_chars(std::string_view(text_).substr(start, offset - start)) + 1};
}

std::string_view SourceFile::line(size_t line) const {
  if (line == 0 || line > line_starts_.size()) return {};
  const size_t start = line_starts_[line - 1];
  size_t end = line < line_starts_.size() ? line_starts_[line] - 1 : text_.size();
  // Drops the carriage return of a `\r\n` break too.
  if (end > start && text_[end - 1] == '\r') --end;
  return std::string_view(text_).substr(start, end - start);
}

size_t SourceFile::line_start(size_t offset) const {
  const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  return *(after - 1);
}

size_t count_chars(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Continuation bytes have the form 10xxxxxx, so the two bytes of `é`, C3 A9, count once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace quarn::tool
