// The host's side of an expansion as the core's layers see it, without the seam's records:
// the level inside one of its groups, and the one question it answers about a function's
// body instead (the contract is the seam's, in wire.h).
#pragma once

#include <cstdint>

#include "base/str_view.h"
#include "token/token.h"

namespace quarn {

// What the host tells of a body that may go back to it unchanged.
struct BodyShape {
  bool opens_with_pound = false;     // an inner attribute may open it
  bool has_invisible_group = false;  // one of its trees may hold a `;`
  // The spans of the first and the last tree of its last statement; the call site for none.
  Span last_start = kCallSite;
  Span last_end = kCallSite;
};

// A plain function table and its state, so that no virtual call (and no C++ runtime support
// for one) is needed. Each returns what went wrong (a static text), or an empty text.
struct GroupSource {
  void* self = nullptr;
  // Fills `out` with the level inside host group `handle`; without `names`, idents may have
  // empty texts.
  StringView (*read)(void* self, uint32_t handle, bool names, TokenStream& out) = nullptr;
  // Answers for host group `handle`; null when the host answers no question.
  StringView (*ask_body)(void* self, uint32_t handle, BodyShape& out) = nullptr;
};

}  // namespace quarn
