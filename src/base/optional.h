// The core's optional value. Not std::optional: its value() throws, and throwing needs the
// C++ runtime library, which the core does not link. Its small members are always inlined:
// readers make, move and drop an Optional tree per token they look at.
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

template <typename T>
class Optional {
 public:
  Optional() {}
  Optional(Absent) {}  // NOLINT(google-explicit-constructor): reads as the value it stands for
  // From anything a T is made from, as std::optional; the constraint leaves copies and moves
  // of Optionals to their own constructors.
  template <ValueOf<T> U = T>
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload, google-explicit-constructor)
  Optional(U&& value) : present_(true) {
    new (&value_) T(static_cast<U&&>(value));
  }
  Optional(const Optional& other) {
    if (other.present_) emplace(other.value_);
  }
  QUARN_INLINE Optional(Optional&& other) noexcept {
    if (other.present_) emplace(static_cast<T&&>(other.value_));
  }
  Optional& operator=(const Optional& other) {
    if (this != &other) {
      reset();
      if (other.present_) emplace(other.value_);
    }
    return *this;
  }
  Optional& operator=(Optional&& other) noexcept {
    if (this != &other) {
      reset();
      if (other.present_) emplace(static_cast<T&&>(other.value_));
    }
    return *this;
  }
  QUARN_INLINE ~Optional() { reset(); }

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
    reset();
    new (&value_) T(static_cast<Args&&>(args)...);
    present_ = true;
    return value_;
  }

  // Equal when both are absent, or both hold equal values.
  friend bool operator==(const Optional& a, const Optional& b) {
    if (a.present_ != b.present_) return false;
    return !a.present_ || a.value_ == b.value_;
  }

  QUARN_INLINE void reset() {
    if (present_) {
      value_.~T();
      present_ = false;
    }
  }

 private:
  union {
    T value_;
  };
  bool present_ = false;
};

}  // namespace quarn
