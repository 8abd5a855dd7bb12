// The running Heap of each thread, which records the allocations that found no memory.
#include "base/check.h"
#include "base/memory.h"

namespace quarn {
namespace {

// The only state outside a Context: which Heap runs on this thread, set and given back by
// the Heaps themselves. Constant-initialized and trivial, so it needs no guard and no
// destructor.
constinit thread_local Heap* running = nullptr;

}  // namespace

Heap::Heap() : outer_(running) { running = this; }

Heap::~Heap() {
  QUARN_ASSERT(running == this);
  running = outer_;
}

void note_out_of_memory() {
  if (running != nullptr) running->ran_out_ = true;
}

}  // namespace quarn
