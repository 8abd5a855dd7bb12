// The file being expanded: its name as the user gave it, its text, and where lines begin.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::tool {

// 1-based; the column counts characters (code points), as the compiler's locations do.
struct Position {
  size_t line = 1;
  size_t column = 1;
};

class SourceFile {
 public:
  SourceFile(std::string name, std::string text);

  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }

  Position position(size_t offset) const;
  // The text of line `line` (1-based), without its line break.
  std::string_view line(size_t line) const;
  // The byte offset where the line holding `offset` begins.
  size_t line_start(size_t offset) const;

 private:
  std::string name_;
  std::string text_;
  std::vector<size_t> line_starts_;
};

// Counts code points: every byte that does not continue a UTF-8 sequence.
size_t count_chars(std::string_view text);

}  // namespace quarn::tool
