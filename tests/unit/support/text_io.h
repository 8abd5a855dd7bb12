// The core's texts on a test's streams, so that GoogleTest prints them in its messages.
#pragma once

#include <ostream>
#include <string_view>

#include "base/str_view.h"

namespace quarn {

inline std::ostream& operator<<(std::ostream& out, StringView text) {
  return out << std::string_view(text.data(), text.size());
}

}  // namespace quarn
