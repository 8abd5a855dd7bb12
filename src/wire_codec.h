// Turns host levels into trees and trees into output records, without recursion.
#pragma once

#include "base/str.h"
#include "base/vec.h"
#include "token/token.h"
#include "wire.h"

namespace quarn {

// Views of a level's trees; their texts point into the level's pool, which the host keeps
// alive for the whole expansion. Returns what is wrong with the level (a static text), or
// an empty text; `out` is then lost when memory ran out.
StringView decode_level(const QuarnLevel& level, TokenStream& out);

// The codec's steps of one tree: a class, so that it may copy the byte of a TokenTree that
// the wire's flag numbers alike (rawness, spacing, delimiter) without an accessor per tree.
class WireCodec {
 public:
  // The steps of the codec's loops, inlined into them (defined and used in wire_codec.cpp
  // alone): they run for every tree that crosses.
  //
  // Fills `tree`, a default tree, from its record; returns what is wrong with the record (a
  // text of the internal catalogue), or null.
  QUARN_INLINE static const StringView* decode_token(const QuarnWireToken& wire,
                                                     const QuarnLevel& level, TokenTree& tree);
  // An input leaf goes back by its handle, so the host neither reads its text nor makes it
  // anew; the handle stays only on trees whose kind, text and flag are the input's.
  QUARN_INLINE static void encode_leaf(Context& ctx, const TokenTree& tree,
                                       Vec<QuarnWireOut>& records, String& pool);
};

// The host's groups, fetched through its callback.
class HostGroupSource {
 public:
  HostGroupSource(void* host, QuarnFetch fetch) : host_(host), fetch_(fetch) {}
  // Reads one group's level into trees as `detail` asks; `handle` is the host's. Returns,
  // as decode_level, what went wrong or an empty text.
  StringView fetch(uint32_t handle, LevelDetail detail, TokenStream& out);
  // The core's way to this host's groups.
  GroupSource source() { return GroupSource{this, &read}; }

 private:
  static StringView read(void* self, uint32_t handle, LevelDetail detail, TokenStream& out);

  void* host_;
  QuarnFetch fetch_;
};

// Pre-order records of `trees`: host groups as handles, made groups opened and closed. A
// tree no host could take fails `ctx`; so does memory running out.
void encode_stream(Context& ctx, const TokenStream& trees, Vec<QuarnWireOut>& records,
                   String& pool);

}  // namespace quarn
