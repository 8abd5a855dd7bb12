// The one way a catalogue text's named holes are filled.
#pragma once

#include <initializer_list>

#include "base/str.h"
#include "base/str_view.h"

namespace quarn {

// A hole's name with its braces ("{field}") and the text that fills it.
struct Hole {
  template <typename Text>
  Hole(StringView hole_name, const Text& text)
      : name(hole_name), value(StringView(text)), lost(lost_text(text)) {}

  StringView name;
  StringView value;
  bool lost;  // the value is a String that misses bytes
};

// `text` with each of its holes filled, the rest byte for byte:
// fill(msg::kIntValueWithReason, {{"{field}", name}, {"{error}", reason}}). A hole is a name
// of lower-case letters and `_` in braces; other braces are text. Every hole of `text` must
// be given and every one given must stand in `text`: checked builds stop at a misspelt or a
// missing one, so the tests that reach a message check its holes. Lost when a value was.
String fill(StringView text, std::initializer_list<Hole> holes);

}  // namespace quarn
