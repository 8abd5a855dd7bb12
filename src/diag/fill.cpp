// Filling a catalogue text's holes.
#include "diag/fill.h"

#include <cstdint>

#include "base/check.h"

namespace quarn {
namespace {

// `{name}` with a name of lower-case letters and `_`.
bool is_hole_name(StringView name) {
  if (name.size() < 3) return false;
  for (size_t i = 1; i + 1 < name.size(); ++i) {
    if (!(name[i] >= 'a' && name[i] <= 'z') && name[i] != '_') return false;
  }
  return true;
}

}  // namespace

String fill(StringView text, std::initializer_list<Hole> holes) {
  QUARN_ASSERT(holes.size() < 32);
  String out;
  bool lost = false;
  uint32_t filled = 0;  // bit i: holes[i] was found
  size_t at = 0;
  for (size_t open = text.find('{'); open != StringView::npos; open = text.find('{', at)) {
    const size_t close = text.find('}', open);
    if (close == StringView::npos) break;
    const StringView name = text.substr(open, close + 1 - open);
    out.append(text.substr(at, open - at));
    const Hole* hole = holes.begin();
    while (hole != holes.end() && hole->name != name) ++hole;
    if (hole != holes.end()) {
      out.append(hole->value);
      lost = lost || hole->lost;
      filled |= uint32_t{1} << (hole - holes.begin());
    } else {
      QUARN_ASSERT(!is_hole_name(name));  // a hole of the text that no one filled
      out.append(name);
    }
    at = close + 1;
  }
  out.append(text.substr(at));
  QUARN_ASSERT(filled == (uint32_t{1} << holes.size()) - 1);  // every hole given was found
  if (lost) out.mark_lost();
  return out;
}

}  // namespace quarn
