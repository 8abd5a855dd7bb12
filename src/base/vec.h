// The core's growable array: a pointer, a size and a capacity, iterated by pointer.
//
// Out of memory, a Vec keeps what it holds, takes nothing more and says so: lost(). Copies
// and appends of a lost Vec are lost too. The failed allocation has failed the expansion
// already (see take()), so a reader checks lost() only to stop work that is of no use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "base/check.h"
#include "base/inline.h"
#include "base/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_ANNOTATE_VEC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARN_ANNOTATE_VEC 1
#endif
#endif
// Under AddressSanitizer a Vec's capacity past its size is poisoned, so that a read or write
// there is reported as an overflow even though the storage is allocated. Elsewhere the
// annotations are no code at all, not even a call.
#ifdef QUARN_ANNOTATE_VEC
#include <sanitizer/common_interface_defs.h>
#define QUARN_VEC_ANNOTATE(old_size, new_size) annotate(old_size, new_size)
#else
#define QUARN_VEC_ANNOTATE(old_size, new_size) static_cast<void>(0)
#endif

namespace quarn {

template <typename T>
class Vec {
 public:
  Vec() = default;
  Vec(std::initializer_list<T> values) { append(values.begin(), values.end()); }
  Vec(const T* first, const T* last) { append(first, last); }
  Vec(const Vec& other) {
    append(other.begin(), other.end());
    if (other.lost_) lost_ = true;
  }
  QUARN_INLINE Vec(Vec&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_), lost_(other.lost_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
    other.lost_ = false;
  }
  Vec& operator=(const Vec& other) {
    if (this != &other) {
      Vec copy(other);
      swap(copy);
    }
    return *this;
  }
  // Written out rather than as a swap with a temporary: the statement cutter moves a Vec
  // per statement, and unoptimized every swap is a call.
  Vec& operator=(Vec&& other) noexcept {
    if (this == &other) return *this;
    if (data_ != nullptr) {
      clear();
      release(data_);
    }
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    lost_ = other.lost_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
    other.lost_ = false;
    return *this;
  }
  // Inlined to the test alone: most Vecs the core makes and drops never allocate.
  QUARN_INLINE ~Vec() {
    if (data_ != nullptr) free_storage();
  }

  QUARN_INLINE size_t size() const { return size_; }
  QUARN_INLINE bool empty() const { return size_ == 0; }
  // Whether an allocation failed, so that elements are missing.
  QUARN_INLINE bool lost() const { return kLostSeen && lost_; }
  QUARN_INLINE T* data() { return data_; }
  QUARN_INLINE const T* data() const { return data_; }
  QUARN_INLINE T* begin() { return data_; }
  QUARN_INLINE T* end() { return data_ + size_; }
  QUARN_INLINE const T* begin() const { return data_; }
  QUARN_INLINE const T* end() const { return data_ + size_; }
  // Preconditions: i < size(); front() and back() of a non-empty array.
  QUARN_INLINE T& operator[](size_t i) {
    QUARN_ASSERT(i < size_);
    return data_[i];
  }
  QUARN_INLINE const T& operator[](size_t i) const {
    QUARN_ASSERT(i < size_);
    return data_[i];
  }
  QUARN_INLINE T& front() {
    QUARN_ASSERT(size_ != 0);
    return data_[0];
  }
  QUARN_INLINE const T& front() const {
    QUARN_ASSERT(size_ != 0);
    return data_[0];
  }
  QUARN_INLINE T& back() {
    QUARN_ASSERT(size_ != 0);
    return data_[size_ - 1];
  }
  QUARN_INLINE const T& back() const {
    QUARN_ASSERT(size_ != 0);
    return data_[size_ - 1];
  }

  void reserve(size_t capacity) {
    if (capacity > capacity_) reallocate(capacity);
  }

  // The common case, room left for a trivial element, is inlined: the core pushes trees and
  // records everywhere, and unoptimized each call would cost more than the push.
  QUARN_INLINE void push_back(const T& value) {
    if constexpr (kTrivial) {
      if (size_ != capacity_) {
        QUARN_VEC_ANNOTATE(size_, size_ + 1);
        data_[size_++] = value;
        return;
      }
    }
    push_back_slowly(value);
  }

  QUARN_INLINE void push_back(T&& value) {
    if constexpr (kTrivial) {
      push_back(static_cast<const T&>(value));
      return;
    }
    push_back_moving(static_cast<T&&>(value));
  }

  // Precondition: !empty().
  void pop_back() {
    QUARN_ASSERT(size_ != 0);
    data_[--size_].~T();
    QUARN_VEC_ANNOTATE(size_ + 1, size_);
  }

  // Keeps the first `size` elements.
  QUARN_INLINE void truncate(size_t size) {
    if constexpr (kTrivial) {
      if (size < size_) {
        QUARN_VEC_ANNOTATE(size_, size);
        size_ = size;
      }
    } else {
      while (size_ > size) pop_back();
    }
  }

  QUARN_INLINE void clear() { truncate(0); }

  // Grows to `size` elements, the new ones copies of `value`; when lost, maybe fewer.
  void resize(size_t size, const T& value) {
    reserve(size);
    while (size_ < size && size_ < capacity_) push_back(value);
  }

  // Appends copies of [first, last), which must not lie in this array.
  void append(const T* first, const T* last) {
    QUARN_ASSERT(first <= last);
    QUARN_ASSERT(!overlaps(first, last));
    const auto count = static_cast<size_t>(last - first);
    if (!grow(size_ + count)) return;
    if constexpr (kTrivial) {
      if (count != 0) {
        QUARN_VEC_ANNOTATE(size_, size_ + count);
        std::memcpy(data_ + size_, first, count * kElementSize);
      }
      size_ += count;
      return;
    }
    for (; first != last; ++first) {
      QUARN_VEC_ANNOTATE(size_, size_ + 1);
      new (data_ + size_) T(*first);
      ++size_;
    }
  }
  // For a Vec made from a lost one: it misses elements too.
  void mark_lost() { lost_ = true; }

  // Appends copies of `other`'s elements; a lost `other` makes this one lost.
  void append(const Vec& other) {
    append(other.begin(), other.end());
    if (other.lost_) lost_ = true;
  }

  void swap(Vec& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(lost_, other.lost_);
  }

 private:
  // Whether [first, last) lies in this array's storage; compared as addresses, as the
  // pointers may belong to unrelated objects.
  bool overlaps(const T* first, const T* last) const {
    const auto begin = reinterpret_cast<uintptr_t>(data_);
    const auto end = reinterpret_cast<uintptr_t>(data_ + capacity_);
    const auto from = reinterpret_cast<uintptr_t>(first);
    const auto to = reinterpret_cast<uintptr_t>(last);
    return from < end && to > begin;
  }

#ifdef QUARN_ANNOTATE_VEC
  // Moves the poisoned part's start from `old_size`, the size last annotated, to `new_size`.
  void annotate(size_t old_size, size_t new_size) const {
    if (data_ != nullptr) {
      __sanitizer_annotate_contiguous_container(data_, data_ + capacity_, data_ + old_size,
                                                data_ + new_size);
    }
  }
#endif

  // Trees, records and ids: copied as bytes, never constructed or destroyed one by one.
  static constexpr bool kTrivial = std::is_trivially_copyable_v<T>;
  // Elements may be pointers, whose size is meant here.
  static constexpr size_t kElementSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)
  static constexpr size_t kFirstCapacity = 8;

  // Ends the elements and frees the storage, which there is.
  void free_storage() {
    if constexpr (!kTrivial) clear();
    QUARN_VEC_ANNOTATE(size_, capacity_);
    release(data_);
  }

  // push_back() of a non-trivial element.
  void push_back_moving(T&& value) {
    if (size_ == capacity_) {
      T moved(static_cast<T&&>(value));
      if (!grow(size_ + 1)) return;
      QUARN_VEC_ANNOTATE(size_, size_ + 1);
      new (data_ + size_) T(static_cast<T&&>(moved));
    } else {
      QUARN_VEC_ANNOTATE(size_, size_ + 1);
      new (data_ + size_) T(static_cast<T&&>(value));
    }
    ++size_;
  }

  // push_back() when a trivial element needs room, or for any other element.
  void push_back_slowly(const T& value) {
    if constexpr (kTrivial) {
      const T copy = value;  // `value` may live in this array
      if (!grow(size_ + 1)) return;
      QUARN_VEC_ANNOTATE(size_, size_ + 1);
      data_[size_++] = copy;
      return;
    }
    if (size_ == capacity_) {
      T copy(value);  // `value` may live in this array
      if (!grow(size_ + 1)) return;
      QUARN_VEC_ANNOTATE(size_, size_ + 1);
      new (data_ + size_) T(static_cast<T&&>(copy));
    } else {
      QUARN_VEC_ANNOTATE(size_, size_ + 1);
      new (data_ + size_) T(value);
    }
    ++size_;
  }

  // Whether there is room for `needed` elements.
  // A first allocation has room for a few elements: the core's streams mostly grow by single
  // trees, and unoptimized every reallocation on the way from one to eight costs a copy and two
  // calls into the heap.
  bool grow(size_t needed) {
    if (needed <= capacity_) return true;
    size_t capacity = capacity_ == 0 ? kFirstCapacity : 2 * capacity_;
    if (capacity < needed) capacity = needed;
    return reallocate(capacity);
  }

  bool reallocate(size_t capacity) {
    static_assert(std::is_nothrow_move_constructible_v<T>, "elements move without throwing");
    T* moved = nullptr;
    const bool fits = capacity <= static_cast<size_t>(-1) / kElementSize;
    if (!lost_ && fits) moved = static_cast<T*>(take(capacity * kElementSize));
    if (!lost_ && !fits) note_out_of_memory();  // more than any heap holds
    if (moved == nullptr) {
      lost_ = true;
      return false;
    }
    if constexpr (kTrivial) {
      if (size_ != 0) std::memcpy(moved, data_, size_ * kElementSize);
    }
    for (size_t i = 0; !kTrivial && i < size_; ++i) {
      new (moved + i) T(static_cast<T&&>(data_[i]));
      data_[i].~T();
    }
    QUARN_VEC_ANNOTATE(size_, capacity_);
    release(data_);
    data_ = moved;
    capacity_ = capacity;
    QUARN_VEC_ANNOTATE(capacity_, size_);
    return true;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool lost_ = false;
};

}  // namespace quarn
