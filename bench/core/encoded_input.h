// An input as the Rust shell hands it over, every level encoded once up front, so that
// timing an expansion measures the core alone. The core's fetches are counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "token/token.h"
#include "wire.h"

namespace quarn::bench {

class EncodedInput {
 public:
  // Lexes both sources (one span id per token) and encodes every level, breadth first.
  EncodedInput(std::string_view args, std::string_view item);
  EncodedInput(const EncodedInput&) = delete;
  EncodedInput& operator=(const EncodedInput&) = delete;

  // The input of one expansion; it reads this object's levels.
  QuarnInput input(QuarnMacro which);

  // Tokens handed to the core: the two top levels and every level it fetched since input().
  size_t tokens_read() const { return read_; }
  // Every token of the item, at every depth.
  size_t item_tokens() const { return item_tokens_; }

 private:
  struct Level {
    std::vector<QuarnWireToken> tokens;
    std::string text;
  };

  static int32_t fetch(void* host, uint32_t handle, uint32_t flags, QuarnLevel* out);
  void encode(const TokenStream& trees, std::vector<const TokenTree*>& groups);
  QuarnLevel view(size_t index) const;

  Context ctx_;
  std::string args_source_;
  std::string item_source_;
  std::deque<Level> levels_;  // [0] the arguments, [1] the item, [2 + h] group h's contents
  uint32_t literals_ = 0;
  size_t read_ = 0;
  size_t item_tokens_ = 0;
};

}  // namespace quarn::bench
