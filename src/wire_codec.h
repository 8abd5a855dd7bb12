// Turns host levels into trees and trees into output records, without recursion.
#pragma once

#include "base/str.h"
#include "base/vec.h"
#include "token/group_source.h"
#include "token/token.h"
#include "wire.h"

namespace quarn {

// Views of a level's trees; their texts point into the level's pool, which the host keeps
// alive for the whole expansion. Returns what is wrong with the level (a static text), or
// an empty text; `out` is then lost when memory ran out.
StringView decode_level(const QuarnLevel& level, TokenStream& out);

// The host's groups, fetched through its callbacks.
class HostGroupSource {
 public:
  HostGroupSource(void* host, QuarnFetch fetch, QuarnAskBody ask_body = nullptr)
      : host_(host), fetch_(fetch), ask_body_(ask_body) {}
  // Reads one group's level into trees, idents with their names when `names`; `handle` is
  // the host's. Returns, as decode_level, what went wrong or an empty text.
  StringView fetch(uint32_t handle, bool names, TokenStream& out);
  // The host's answer about group `handle` as a body.
  StringView ask_body(uint32_t handle, BodyShape& out);
  // The core's way to this host's groups.
  GroupSource source() { return GroupSource{this, &read, ask_body_ == nullptr ? nullptr : &ask}; }

 private:
  static StringView read(void* self, uint32_t handle, bool names, TokenStream& out);
  static StringView ask(void* self, uint32_t handle, BodyShape& out);

  void* host_;
  QuarnFetch fetch_;
  QuarnAskBody ask_body_;
};

// Pre-order records of `trees`: host groups as handles, made groups opened and closed. A
// tree no host could take fails `ctx`; so does memory running out.
void encode_stream(Context& ctx, const TokenStream& trees, Vec<QuarnWireOut>& records,
                   String& pool);

}  // namespace quarn
