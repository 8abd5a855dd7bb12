// The `Out` enum and `Mask` alias that a select with n branches declares.
#pragma once

#include "token/expansion.h"
#include "token/token.h"

namespace quarn::select {

// `(_ _ _)` gives `pub(super) enum Out<_0, _1, _2> { _0(_0), _1(_1), _2(_2), Disabled, }
// pub(super) type Mask = u8;`, every token at the call site. Each top-level tree of the
// first group is one branch (a nested group counts once, unread); trees after the group
// are ignored. Panics when the input does not start with a group or has over 64 branches.
Expansion declare_output_enum(Context& ctx, const TokenStream& input);

}  // namespace quarn::select
