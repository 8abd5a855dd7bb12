// The core's optional value. Not std::optional: its value() throws, and throwing needs the
// C++ runtime library, which the core does not link.
#pragma once

#include <new>
#include <type_traits>

#include "base/check.h"
#include "base/inline.h"

namespace quarn {

// The empty value of every Optional.
struct Absent {};
inline constexpr Absent kAbsent{};

template <typename T>
class Optional;

// What an Optional<T> may be made from besides another Optional<T> or kAbsent.
template <typename U, typename T>
concept ValueOf =
    std::is_convertible_v<U&&, T> && !std::is_same_v<std::remove_cvref_t<U>, Optional<T>> &&
    !std::is_same_v<std::remove_cvref_t<U>, Absent>;

// The value and its flag. A trivially copyable value (a tree, a span, a flag) makes the
// Optional trivially copyable too: records full of optional trees copy and move as bytes,
// and dropping one runs no code. Any other value is made, moved and ended by hand.
template <typename T, bool = std::is_trivially_copyable_v<T>>
class OptionalStorage {
 public:
  OptionalStorage() {}
  OptionalStorage(const OptionalStorage& other) {
    if (other.present_) make(other.value_);
  }
  QUARN_INLINE OptionalStorage(OptionalStorage&& other) noexcept {
    if (other.present_) make(static_cast<T&&>(other.value_));
  }
  OptionalStorage& operator=(const OptionalStorage& other) {
    if (this != &other) {
      reset();
      if (other.present_) make(other.value_);
    }
    return *this;
  }
  OptionalStorage& operator=(OptionalStorage&& other) noexcept {
    if (this != &other) {
      reset();
      if (other.present_) make(static_cast<T&&>(other.value_));
    }
    return *this;
  }
  QUARN_INLINE ~OptionalStorage() { reset(); }

  QUARN_INLINE void reset() {
    if (present_) {
      value_.~T();
      present_ = false;
    }
  }

 protected:
  // Precondition: no value.
  template <typename... Args>
  QUARN_INLINE void make(Args&&... args) {
    new (&value_) T(static_cast<Args&&>(args)...);
    present_ = true;
  }

  union {
    T value_;
  };
  bool present_ = false;
};

template <typename T>
class OptionalStorage<T, true> {
 public:
  // Written out: the union leaves the value unmade.
  QUARN_INLINE OptionalStorage() {}

  QUARN_INLINE void reset() { present_ = false; }

 protected:
  template <typename... Args>
  QUARN_INLINE void make(Args&&... args) {
    new (&value_) T(static_cast<Args&&>(args)...);
    present_ = true;
  }

  union {
    T value_;
  };
  bool present_ = false;
};

template <typename T>
class Optional : public OptionalStorage<T> {
  using OptionalStorage<T>::value_;
  using OptionalStorage<T>::present_;

 public:
  QUARN_INLINE Optional() {}
  // Inlined, as the storage's: unoptimized, a copy or move of an optional record would
  // otherwise be a call to one that calls the storage's.
  QUARN_INLINE Optional(const Optional&) = default;
  QUARN_INLINE Optional(Optional&&) noexcept = default;
  QUARN_INLINE Optional& operator=(const Optional&) = default;
  QUARN_INLINE Optional& operator=(Optional&&) noexcept = default;
  QUARN_INLINE ~Optional() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): reads as the value it stands for
  QUARN_INLINE Optional(Absent) {}
  // From anything a T is made from, as std::optional; the constraint leaves copies and moves
  // of Optionals to their own constructors.
  template <ValueOf<T> U = T>
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload, google-explicit-constructor)
  Optional(U&& value) {
    this->make(static_cast<U&&>(value));
  }

  QUARN_INLINE bool has_value() const { return present_; }
  QUARN_INLINE explicit operator bool() const { return present_; }

  // Preconditions: has_value().
  QUARN_INLINE T& operator*() {
    QUARN_ASSERT(present_);
    return value_;
  }
  QUARN_INLINE const T& operator*() const {
    QUARN_ASSERT(present_);
    return value_;
  }
  QUARN_INLINE T* operator->() {
    QUARN_ASSERT(present_);
    return &value_;
  }
  QUARN_INLINE const T* operator->() const {
    QUARN_ASSERT(present_);
    return &value_;
  }
  QUARN_INLINE T& value() {
    QUARN_ASSERT(present_);
    return value_;
  }
  QUARN_INLINE const T& value() const {
    QUARN_ASSERT(present_);
    return value_;
  }

  template <typename... Args>
  QUARN_INLINE T& emplace(Args&&... args) {
    this->reset();
    this->make(static_cast<Args&&>(args)...);
    return value_;
  }

  // Equal when both are absent, or both hold equal values.
  friend bool operator==(const Optional& a, const Optional& b) {
    if (a.present_ != b.present_) return false;
    return !a.present_ || a.value_ == b.value_;
  }
};

}  // namespace quarn
