// The Rust shell's side of the seam, in memory: input trees become levels fetched lazily by
// group handle, and output records become trees again, handles mapped back to the input's.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "token/token.h"
#include "wire.h"

namespace quarn {

// An expansion's result as the shell would see it.
struct HostResult {
  TokenStream tokens;
  bool panicked = false;
  std::string panic;  // the message the shell would panic with
  std::string fault;  // how the output broke the seam's contract, where the shell would panic
};

class MemoryHost {
 public:
  // `ctx` holds the input trees and receives the decoded output.
  explicit MemoryHost(Context& ctx) : ctx_(ctx) {}
  MemoryHost(const MemoryHost&) = delete;
  MemoryHost& operator=(const MemoryHost&) = delete;

  // Runs macro `which` (a QuarnMacro, or any id) through quarn_expand as the shell does.
  HostResult expand(uint32_t which, const TokenStream& args, const TokenStream& item);

  // One level of `trees` as the shell encodes it; it lives as long as the host.
  // Without `names`, idents cross without their texts, as the shell sends them when the
  // core asks so.
  QuarnLevel encode_level(const TokenStream& trees, bool names = true);
  // The answer about a body of `trees`, as the shell gives it (src/bridge/body.rs, step for
  // step); the trees its spans name cross.
  QuarnBodyShape shape_of_body(const TokenStream& trees);
  // An expansion's output as the shell takes it: the panic message, or the records as trees
  // of the context, checked as the shell checks them.
  HostResult decode(const QuarnOutput& output);
  HostResult decode(const QuarnWireOut* records, size_t len, const uint8_t* text, size_t text_len);

  // What the core needs to fetch group levels from this host.
  void* host() { return this; }
  static QuarnFetch fetch_callback() { return &fetch; }
  static QuarnAskBody ask_body_callback() { return &ask_body; }

  // Group levels the core asked for, and bodies it asked about.
  size_t fetches() const { return fetches_; }
  size_t body_questions() const { return body_questions_; }

 private:
  struct EncodedLevel {
    std::vector<QuarnWireToken> tokens;
    std::string text;
  };
  class Decoder;

  static int32_t fetch(void* host, uint32_t handle, uint32_t flags, QuarnLevel* out);
  static int32_t ask_body(void* host, uint32_t handle, QuarnBodyShape* out);
  QuarnWireToken encode_tree(const TokenTree& tree, std::string& text, bool names);
  QuarnLevel view(const EncodedLevel& level) const;
  void cross(Span span);
  uint32_t keep_leaf(const TokenTree& tree);
  bool crossed(Span span) const;

  Context& ctx_;
  std::deque<EncodedLevel> levels_;  // a deque: levels handed out never move
  std::vector<TokenTree> groups_;    // by handle
  std::vector<TokenTree> leaves_;    // idents, puncts and literals, by handle
  std::vector<bool> crossed_spans_;  // span ids the core has been given
  size_t fetches_ = 0;
  size_t body_questions_ = 0;
};

}  // namespace quarn
