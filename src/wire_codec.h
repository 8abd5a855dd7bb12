// Turns host levels into trees and trees into output records, without recursion.
#pragma once

#include <string>

#include "token/token.h"
#include "token/vec.h"
#include "wire.h"

namespace quarn {

// Views of a level's trees; their texts point into the level's pool, which the host keeps
// alive for the whole expansion.
void decode_level(const QuarnLevel& level, TokenStream& out);

// The host's groups, fetched through its callback.
class HostGroupSource final : public GroupSource {
 public:
  HostGroupSource(void* host, QuarnFetch fetch) : host_(host), fetch_(fetch) {}
  bool fetch(uint32_t handle, LevelDetail detail, TokenStream& out) override;

 private:
  void* host_;
  QuarnFetch fetch_;
};

// Pre-order records of `trees`: host groups as handles, made groups opened and closed.
void encode_stream(Context& ctx, const TokenStream& trees, Vec<QuarnWireOut>& records,
                   std::string& pool);

}  // namespace quarn
