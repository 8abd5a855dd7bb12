// The Rust functions the core's benchmarks expand, as source text.
#pragma once

#include <cstddef>
#include <string>

namespace quarn::bench {

// An async fn of 22 statements as users write them: awaits, matches, loops, closures,
// spawned tasks and nested blocks.
std::string realistic_function();

// `statements` statements (each holding a block) at the top level of the body.
std::string wide_function(size_t statements);

// The same statements nested in the blocks of 10 top-level statements.
std::string nested_function(size_t statements);

}  // namespace quarn::bench
