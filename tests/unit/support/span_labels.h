// Output trees written out with the span of every token, so one string states a whole
// expansion token for token and span for span.
#pragma once

#include <string>

#include "support/fixture.h"
#include "token/token.h"

namespace quarn {

// The trees in pre-order, separated by spaces: an identifier, punct or literal as its text, a
// group as its delimiters around its contents (an invisible one as `«` `»`). A token at the
// call site is followed by `@^`; one whose span is another token's by `@` and the source text
// under that span. A token whose span is its own text carries no label, nor does a group as
// lexed (distinct spans for its delimiters); a group whose span was set shows it after its
// opening delimiter.
std::string span_labels(Fixture& fx, const TokenStream& trees);

}  // namespace quarn
