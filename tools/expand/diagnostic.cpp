// Drawing a diagnostic as the compiler draws one.
#include "diagnostic.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace quarn::tool {
namespace {

// A shown line holds more middle lines than this only as its first one and `...`.
constexpr size_t kMiddleLinesShown = 3;

// Columns as shown: a tab is four spaces, every other character one column.
size_t display_width(std::string_view text) {
  size_t width = 0;
  for (const char c : text) {
    if (c == '\t') {
      width += 4;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++width;
    }
  }
  return width;
}

std::string expand_tabs(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\t') {
      out += "    ";
    } else {
      out += c;
    }
  }
  return out;
}

size_t digits(size_t number) {
  size_t count = 1;
  for (; number >= 10; number /= 10) ++count;
  return count;
}

// The gutter: the line number right-aligned, or blank, then ` |`.
class Gutter {
 public:
  explicit Gutter(size_t last_line) : width_(digits(last_line)) {}

  std::string blank() const { return std::string(width_, ' ') + " |"; }
  std::string numbered(size_t line) const {
    const std::string number = std::to_string(line);
    return std::string(width_ - number.size(), ' ') + number + " |";
  }
  std::string ellipsis() const { return "..."; }
  std::string arrow() const { return std::string(width_, ' ') + "--> "; }

 private:
  size_t width_;
};

// The gutter, a space and the rest, with no blanks left at the end of the line.
void append_line(std::string& out, std::string_view gutter, std::string_view rest) {
  const size_t start = out.size();
  out += gutter;
  out += ' ';
  out += rest;
  const size_t kept = out.find_last_not_of(' ');
  out.resize(kept == std::string::npos || kept < start ? start : kept + 1);
  out += '\n';
}

void draw_single_line(std::string& out, const SourceFile& file, const Gutter& gutter, size_t line,
                      size_t from, size_t to) {
  const std::string_view text = file.line(line);
  const size_t start = display_width(text.substr(0, from));
  const size_t end = std::max(display_width(text.substr(0, to)), start + 1);
  append_line(out, gutter.numbered(line), expand_tabs(text));
  append_line(out, gutter.blank(), std::string(start, ' ') + std::string(end - start, '^'));
}

// The first line opens the margin with `/` when only blanks precede the range, else with an
// underline from the margin to the first character; the last line closes it with `|_…^`.
void draw_multi_line(std::string& out, const SourceFile& file, const Gutter& gutter, Position first,
                     size_t from, Position last, size_t to) {
  const std::string_view first_text = file.line(first.line);
  const std::string_view before = first_text.substr(0, from);
  const bool blank_before = before.find_first_not_of(" \t") == std::string_view::npos;
  if (blank_before) {
    append_line(out, gutter.numbered(first.line), "/ " + expand_tabs(first_text));
  } else {
    append_line(out, gutter.numbered(first.line), "  " + expand_tabs(first_text));
    append_line(out, gutter.blank(), " " + std::string(display_width(before) + 1, '_') + "^");
  }
  const size_t middle = last.line - first.line - 1;
  for (size_t line = first.line + 1; line < last.line; ++line) {
    if (middle > kMiddleLinesShown && line == first.line + 2) {
      append_line(out, gutter.ellipsis(), "");
      break;
    }
    append_line(out, gutter.numbered(line), "| " + expand_tabs(file.line(line)));
  }
  const std::string_view last_text = file.line(last.line);
  append_line(out, gutter.numbered(last.line), "| " + expand_tabs(last_text));
  const size_t end = std::max<size_t>(display_width(last_text.substr(0, to)), 1);
  append_line(out, gutter.blank(), "|" + std::string(end, '_') + "^");
}

}  // namespace

std::string render(const SourceFile& file, const Diagnostic& diagnostic) {
  const ByteRange range = diagnostic.range;
  const Position first = file.position(range.begin);
  const Position last = file.position(std::max(range.end, range.begin));
  const size_t from = range.begin - file.line_start(range.begin);
  const size_t to = range.end - file.line_start(std::max(range.end, range.begin));
  const Gutter gutter(last.line);

  std::string out = "error: " + diagnostic.message + "\n";
  out += gutter.arrow() + file.name() + ":" + std::to_string(first.line) + ":" +
         std::to_string(first.column) + "\n";
  append_line(out, gutter.blank(), "");
  if (last.line == first.line) {
    draw_single_line(out, file, gutter, first.line, from, to);
  } else {
    draw_multi_line(out, file, gutter, first, from, last, to);
  }
  if (!diagnostic.help.empty()) {
    append_line(out, gutter.blank(), "");
    out += std::string(gutter.blank().size() - 1, ' ') + "= help: " + diagnostic.help + "\n";
  }
  out += '\n';
  return out;
}

}  // namespace quarn::tool
