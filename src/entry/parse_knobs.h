// The generated wrapper: the marked `async fn` made synchronous, building a runtime with the
// configured options and blocking on the body.
#pragma once

#include "entry/config.h"
#include "entry/item_fn.h"
#include "token/token.h"

namespace quarn::entry {

// The rewritten function, token for token and span for span. The scaffolding that names the
// runtime points at the last statement's first tree, the final block at its last tree, so
// diagnostics about them land in the user's body; both are the call site for an empty body.
// Cannot fail: the options were checked before.
TokenStream parse_knobs(Context& ctx, ItemFn item, EntryKind entry, const FinalConfig& config);

}  // namespace quarn::entry
