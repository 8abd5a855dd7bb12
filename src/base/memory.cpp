// The heap behind the core's containers; only this file may be replaced at link time.
#include "base/memory.h"

#include <cstdlib>

namespace quarn {

void* allocate(size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void release(void* memory) { std::free(memory); }

}  // namespace quarn
