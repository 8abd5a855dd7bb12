// The storage of every Vec, whatever its element type.
#include "base/vec.h"

#include <cstdint>
#include <cstring>

#include "base/check.h"
#include "base/memory.h"

#ifdef QUARN_ANNOTATE_VEC
#include <sanitizer/common_interface_defs.h>
#endif

namespace quarn {
namespace {

// A first allocation has room for a few elements: the core's streams mostly grow by single
// trees, and unoptimized every reallocation on the way from one to eight costs a copy and two
// calls into the heap.
constexpr size_t kFirstCapacity = 8;

// Whether `bytes` from `first` overlap `capacity` bytes from `data`; compared as addresses,
// as the pointers may belong to unrelated objects.
[[maybe_unused]] bool overlaps(const void* first, size_t bytes, const void* data, size_t capacity) {
  const auto from = reinterpret_cast<uintptr_t>(first);
  const auto begin = reinterpret_cast<uintptr_t>(data);
  return bytes != 0 && from < begin + capacity && from + bytes > begin;
}

}  // namespace

// Written out rather than as a swap with a temporary: the statement cutter moves a Vec per
// statement, and unoptimized every swap is a call.
void VecBase::take_storage(VecBase& other) noexcept {
  release(data_);
  data_ = other.data_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  lost_ = other.lost_;
  other.data_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
  other.lost_ = false;
}

void VecBase::swap_with(VecBase& other) noexcept {
  void* data = data_;
  const size_t size = size_;
  const size_t capacity = capacity_;
  const bool lost = lost_;
  data_ = other.data_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  lost_ = other.lost_;
  other.data_ = data;
  other.size_ = size;
  other.capacity_ = capacity;
  other.lost_ = lost;
}

bool VecBase::grow(size_t needed, size_t element_size, Relocate relocate) {
  if (needed <= capacity_) return true;
  size_t capacity = capacity_ == 0 ? kFirstCapacity : 2 * capacity_;
  if (capacity < needed) capacity = needed;
  return reallocate(capacity, element_size, relocate);
}

bool VecBase::reallocate(size_t capacity, size_t element_size, Relocate relocate) {
  void* moved = nullptr;
  const bool fits = capacity <= static_cast<size_t>(-1) / element_size;
  if (!lost_ && fits) moved = take(capacity * element_size);
  if (!lost_ && !fits) note_out_of_memory();  // more than any heap holds
  if (moved == nullptr) {
    lost_ = true;
    return false;
  }
  if (relocate != nullptr) {
    relocate(moved, data_, size_);
  } else if (size_ != 0) {
    std::memcpy(moved, data_, size_ * element_size);
  }
  QUARN_VEC_ANNOTATE(size_, capacity_, element_size);
  release(data_);
  data_ = moved;
  capacity_ = capacity;
  QUARN_VEC_ANNOTATE(capacity_, size_, element_size);
  return true;
}

void VecBase::append_bytes(const void* first, size_t count, size_t element_size) {
  QUARN_ASSERT(!overlaps(first, count * element_size, data_, capacity_ * element_size));
  if (size_ + count > capacity_ && !grow(size_ + count, element_size, nullptr)) return;
  if (count != 0) {
    QUARN_VEC_ANNOTATE(size_, size_ + count, element_size);
    std::memcpy(static_cast<char*>(data_) + size_ * element_size, first, count * element_size);
  }
  size_ += count;
}

void VecBase::push_bytes(const void* value, size_t element_size) {
  // `value` may live in this array, which growing moves: it is then taken from its new place.
  // Compared as addresses, as the pointers may belong to unrelated objects.
  const auto at = reinterpret_cast<uintptr_t>(value);
  const auto begin = reinterpret_cast<uintptr_t>(data_);
  const bool inside = at >= begin && at < begin + size_ * element_size;
  if (size_ == capacity_ && !grow(size_ + 1, element_size, nullptr)) return;
  const void* source = inside ? static_cast<char*>(data_) + (at - begin) : value;
  QUARN_VEC_ANNOTATE(size_, size_ + 1, element_size);
  std::memcpy(static_cast<char*>(data_) + size_ * element_size, source, element_size);
  ++size_;
}

void VecBase::free_bytes(size_t element_size) {
  QUARN_VEC_ANNOTATE(size_, capacity_, element_size);
  static_cast<void>(element_size);
  release(data_);
}

#ifdef QUARN_ANNOTATE_VEC
void VecBase::annotate(size_t old_size, size_t new_size, size_t element_size) const {
  if (data_ != nullptr) {
    const char* begin = static_cast<const char*>(data_);
    __sanitizer_annotate_contiguous_container(begin, begin + capacity_ * element_size,
                                              begin + old_size * element_size,
                                              begin + new_size * element_size);
  }
}
#endif

}  // namespace quarn
