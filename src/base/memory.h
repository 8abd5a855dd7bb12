// The core's one source of memory: the C library's heap. Containers allocate through here
// alone, so a test can link a substitute that fails on demand.
#pragma once

#include <cstddef>
#include <new>

namespace quarn {

// `bytes` of memory aligned for any scalar, or null when there is none.
void* allocate(size_t bytes);
// Frees what allocate() gave; null is ignored.
void release(void* memory);

// A T made on the core's heap, or null when there is no memory.
template <typename T, typename... Args>
T* make(Args&&... args) {
  static_assert(alignof(T) <= alignof(std::max_align_t), "the heap aligns for scalars only");
  void* memory = allocate(sizeof(T));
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
