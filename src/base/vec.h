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
#define QUARN_VEC_ANNOTATE(old_size, new_size, element_size) \
  annotate(old_size, new_size, element_size)
#else
#define QUARN_VEC_ANNOTATE(old_size, new_size, element_size) static_cast<void>(0)
#endif

namespace quarn {

// What a Vec is and does whatever its elements: the storage, its growth, moves of the whole
// array and copies of bytes. Written once, in vec.cpp, rather than generated per element
// type: every user compiles the core unoptimized in a clean build, and each copy of this
// code per element type cost that build more than the few calls it saved a macro.
class VecBase {
 public:
  VecBase(const VecBase&) = delete;
  VecBase& operator=(const VecBase&) = delete;

  QUARN_INLINE size_t size() const { return size_; }
  QUARN_INLINE bool empty() const { return size_ == 0; }
  // Whether an allocation failed, so that elements are missing.
  QUARN_INLINE bool lost() const { return kLostSeen && lost_; }
  // For a Vec made from a lost one: it misses elements too.
  QUARN_INLINE void mark_lost() { lost_ = true; }

 protected:
  // Moves `count` elements that are not trivially copyable from `from` to `to`, ending the
  // old ones; null for elements copied as bytes.
  using Relocate = void (*)(void* to, void* from, size_t count);

  // Inlined, as the moves: unoptimized, each would be a call, and the core makes and moves
  // arrays everywhere.
  QUARN_INLINE VecBase() {}
  // Takes `other`'s storage and leaves it empty.
  QUARN_INLINE VecBase(VecBase&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_), lost_(other.lost_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
    other.lost_ = false;
  }
  ~VecBase() = default;

  // Frees this array's storage, whose elements have ended, and takes `other`'s.
  void take_storage(VecBase& other) noexcept;
  void swap_with(VecBase& other) noexcept;

  // Whether there is room for `needed` elements of `element_size` bytes.
  bool grow(size_t needed, size_t element_size, Relocate relocate);
  bool reallocate(size_t capacity, size_t element_size, Relocate relocate);
  // Appends `count` elements copied as bytes from `first`, which must not lie in this array.
  void append_bytes(const void* first, size_t count, size_t element_size);
  // Appends one element copied as bytes; `value` may lie in this array.
  void push_bytes(const void* value, size_t element_size);
  // Frees the storage, whose elements have ended.
  void free_bytes(size_t element_size);

#ifdef QUARN_ANNOTATE_VEC
  // Moves the poisoned part's start from `old_size`, the size last annotated, to `new_size`.
  void annotate(size_t old_size, size_t new_size, size_t element_size) const;
#endif

  void* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool lost_ = false;
};

template <typename T>
class Vec : public VecBase {
 public:
  QUARN_INLINE Vec() {}
  Vec(std::initializer_list<T> values) { append(values.begin(), values.end()); }
  Vec(const T* first, const T* last) { append(first, last); }
  Vec(const Vec& other) : VecBase() { append(other); }
  QUARN_INLINE Vec(Vec&& other) noexcept : VecBase(static_cast<VecBase&&>(other)) {}
  Vec& operator=(const Vec& other) {
    if (this != &other) {
      Vec copy(other);
      swap(copy);
    }
    return *this;
  }
  Vec& operator=(Vec&& other) noexcept {
    if (this != &other) {
      clear();
      take_storage(other);
    }
    return *this;
  }
  // Inlined to the test alone: most Vecs the core makes and drops never allocate.
  QUARN_INLINE ~Vec() {
    if constexpr (kTrivial) {
      if (data_ != nullptr) free_bytes(kElementSize);
    } else {
      if (data_ != nullptr) free_storage();
    }
  }

  QUARN_INLINE T* data() { return static_cast<T*>(data_); }
  QUARN_INLINE const T* data() const { return static_cast<const T*>(data_); }
  QUARN_INLINE T* begin() { return static_cast<T*>(data_); }
  QUARN_INLINE T* end() { return static_cast<T*>(data_) + size_; }
  QUARN_INLINE const T* begin() const { return static_cast<const T*>(data_); }
  QUARN_INLINE const T* end() const { return static_cast<const T*>(data_) + size_; }
  // Preconditions: i < size(); front() and back() of a non-empty array.
  QUARN_INLINE T& operator[](size_t i) {
    QUARN_ASSERT(i < size_);
    return static_cast<T*>(data_)[i];
  }
  QUARN_INLINE const T& operator[](size_t i) const {
    QUARN_ASSERT(i < size_);
    return static_cast<const T*>(data_)[i];
  }
  QUARN_INLINE T& front() {
    QUARN_ASSERT(size_ != 0);
    return data()[0];
  }
  QUARN_INLINE const T& front() const {
    QUARN_ASSERT(size_ != 0);
    return data()[0];
  }
  QUARN_INLINE T& back() {
    QUARN_ASSERT(size_ != 0);
    return data()[size_ - 1];
  }
  QUARN_INLINE const T& back() const {
    QUARN_ASSERT(size_ != 0);
    return data()[size_ - 1];
  }

  void reserve(size_t capacity) {
    if (capacity > capacity_) reallocate(capacity, kElementSize, kRelocate);
  }

  // The common case, room left for a trivial element, is inlined: the core pushes trees and
  // records everywhere, and unoptimized each call would cost more than the push.
  QUARN_INLINE void push_back(const T& value) {
    if constexpr (kTrivial) {
      if (size_ != capacity_) {
        QUARN_VEC_ANNOTATE(size_, size_ + 1, kElementSize);
        static_cast<T*>(data_)[size_++] = value;
        return;
      }
      push_bytes(&value, kElementSize);
    } else {
      push_back_slowly(value);
    }
  }

  QUARN_INLINE void push_back(T&& value) {
    if constexpr (kTrivial) {
      push_back(static_cast<const T&>(value));
    } else {
      push_back_moving(static_cast<T&&>(value));
    }
  }

  // Precondition: !empty().
  void pop_back() {
    QUARN_ASSERT(size_ != 0);
    data()[--size_].~T();
    QUARN_VEC_ANNOTATE(size_ + 1, size_, kElementSize);
  }

  // Keeps the first `size` elements.
  QUARN_INLINE void truncate(size_t size) {
    if constexpr (kTrivial) {
      if (size < size_) {
        QUARN_VEC_ANNOTATE(size_, size, kElementSize);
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
  QUARN_INLINE void append(const T* first, const T* last) {
    QUARN_ASSERT(first <= last);
    const auto count = static_cast<size_t>(last - first);
    if constexpr (kTrivial) {
      append_bytes(first, count, kElementSize);
    } else {
      append_copies(first, last);
    }
  }

  // Appends copies of `other`'s elements; a lost `other` makes this one lost.
  void append(const Vec& other) {
    append(other.begin(), other.end());
    if (other.lost_) lost_ = true;
  }

  void swap(Vec& other) noexcept { swap_with(other); }

 private:
  // Trees, records and ids: copied as bytes, never constructed or destroyed one by one.
  static constexpr bool kTrivial = std::is_trivially_copyable_v<T>;
  // Elements may be pointers, whose size is meant here.
  static constexpr size_t kElementSize = sizeof(T);  // NOLINT(bugprone-sizeof-expression)

  static void relocate(void* to, void* from, size_t count) {
    static_assert(std::is_nothrow_move_constructible_v<T>, "elements move without throwing");
    T* moved = static_cast<T*>(to);
    T* old = static_cast<T*>(from);
    for (size_t i = 0; i < count; ++i) {
      new (moved + i) T(static_cast<T&&>(old[i]));
      old[i].~T();
    }
  }
  static constexpr Relocate kRelocate = kTrivial ? nullptr : &relocate;

  // Ends the elements and frees the storage, which there is.
  void free_storage() {
    if constexpr (!kTrivial) clear();
    free_bytes(kElementSize);
  }

  // append() of non-trivial elements.
  void append_copies(const T* first, const T* last) {
    QUARN_ASSERT(first == last || last <= begin() || first >= begin() + capacity_);
    if (!grow(size_ + static_cast<size_t>(last - first), kElementSize, kRelocate)) return;
    for (; first != last; ++first) {
      QUARN_VEC_ANNOTATE(size_, size_ + 1, kElementSize);
      new (data() + size_) T(*first);
      ++size_;
    }
  }

  // push_back() of a non-trivial element.
  void push_back_moving(T&& value) {
    if (size_ == capacity_) {
      T moved(static_cast<T&&>(value));
      if (!grow(size_ + 1, kElementSize, kRelocate)) return;
      QUARN_VEC_ANNOTATE(size_, size_ + 1, kElementSize);
      new (data() + size_) T(static_cast<T&&>(moved));
    } else {
      QUARN_VEC_ANNOTATE(size_, size_ + 1, kElementSize);
      new (data() + size_) T(static_cast<T&&>(value));
    }
    ++size_;
  }

  // push_back() of a copy of a non-trivial element.
  void push_back_slowly(const T& value) {
    T copy(value);  // `value` may live in this array
    push_back_moving(static_cast<T&&>(copy));
  }
};

}  // namespace quarn
