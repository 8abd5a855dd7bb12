// The core's one source of memory: the C library's heap. Containers allocate through here
// alone, so a test can link a substitute that fails on demand; and an allocation that finds
// no memory fails the expansion running on its thread, whatever its caller then does.
#pragma once

#include <cstddef>
#include <new>

#include "base/inline.h"

namespace quarn {

// `bytes` of memory aligned for any scalar, or null when there is none. The raw heap, which
// memory.cpp alone defines: the core takes memory through take().
void* allocate(size_t bytes);
// Frees what allocate() gave; null is ignored.
void release(void* memory);

// Whether readers see containers lost (the default). A test build of the core defines
// QUARN_LOST_UNSEEN, so that every check of lost() a reader makes finds nothing: no
// expansion may then end otherwise than with them (tests/robust).
#ifdef QUARN_LOST_UNSEEN
inline constexpr bool kLostSeen = false;
#else
inline constexpr bool kLostSeen = true;
#endif

// Marks the running Heap out of memory.
void note_out_of_memory();

// As allocate(), and no memory marks the running Heap: the core's containers take memory
// here, so that a failure is seen where the expansion ends even if the code that asked drops
// what it was filling.
QUARN_INLINE void* take(size_t bytes) {
  void* memory = allocate(bytes);
  if (memory == nullptr) note_out_of_memory();
  return memory;
}

// Whether an expansion ran out of memory. Each Context owns one, which runs while the
// Context lives: allocations on its thread that find no memory mark it. A pointer per thread
// finds the running one (rustc may expand on several threads), and a Heap made while
// another runs gives it back when it ends, so the heaps of a thread nest as their Contexts
// do. Nothing else is kept outside a Context.
class Heap {
 public:
  Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;
  ~Heap();

  bool ran_out() const { return ran_out_; }

 private:
  friend void note_out_of_memory();

  Heap* outer_;  // the Heap that ran before this one on its thread, if any
  bool ran_out_ = false;
};

// A T made on the core's heap, or null when there is no memory.
template <typename T, typename... Args>
T* make(Args&&... args) {
  static_assert(alignof(T) <= alignof(std::max_align_t), "the heap aligns for scalars only");
  void* memory = take(sizeof(T));
  if (memory == nullptr) return nullptr;
  return ::new (memory) T(static_cast<Args&&>(args)...);
}

// Ends and frees what make() made; null is ignored.
template <typename T>
void destroy(T* object) {
  if (object == nullptr) return;
  object->~T();
  release(object);
}

}  // namespace quarn
