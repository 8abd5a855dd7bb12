// The core's view of text: a pointer and a size, as std::string_view, whose header brings in
// the iostreams' character traits. Anything with data() and size() converts, so tests and
// tools pass their own strings.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "base/inline.h"

namespace quarn {

class StringView;
constexpr bool operator==(StringView a, StringView b);

// Text held elsewhere that a view can point into: a String, a test's or a tool's string.
template <typename Text>
concept TextWithData = requires(const Text& text) {
  requires std::is_convertible_v<decltype(text.data()), const char*>;
  requires std::is_convertible_v<decltype(text.size()), size_t>;
};

// A string type of a test or a tool, made from a pointer and a size.
template <typename Text>
concept TextFromData = std::is_constructible_v<Text, const char*, size_t>;

class StringView {
 public:
  // NOLINTNEXTLINE(readability-identifier-naming): std's name, so edits port by a rename
  static constexpr size_t npos = static_cast<size_t>(-1);

  constexpr StringView() = default;
  // GCC, Clang and MSVC all evaluate __builtin_strlen in constant expressions (MSVC's own
  // char_traits relies on it).
  // NOLINTNEXTLINE(google-explicit-constructor): a literal reads as the text it is
  QUARN_INLINE constexpr StringView(const char* text)
      : data_(text), size_(__builtin_strlen(text)) {}
  QUARN_INLINE constexpr StringView(const char* data, size_t size) : data_(data), size_(size) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a String or a test's string is text too
  template <TextWithData Text>
  constexpr StringView(const Text& text) : data_(text.data()), size_(text.size()) {}

  // To a test's or a tool's own string types, which the core never names.
  // NOLINTNEXTLINE(google-explicit-constructor): converts as std::string_view would
  template <TextFromData Text>
  operator Text() const {
    return Text(data_, size_);
  }

  QUARN_INLINE constexpr const char* data() const { return data_; }
  QUARN_INLINE constexpr size_t size() const { return size_; }
  QUARN_INLINE constexpr bool empty() const { return size_ == 0; }
  QUARN_INLINE constexpr const char* begin() const { return data_; }
  QUARN_INLINE constexpr const char* end() const { return data_ + size_; }
  QUARN_INLINE constexpr char operator[](size_t i) const { return data_[i]; }
  QUARN_INLINE constexpr char front() const { return data_[0]; }
  QUARN_INLINE constexpr char back() const { return data_[size_ - 1]; }

  // From `pos`, at most `count` bytes; empty from a `pos` past the end (where std throws).
  constexpr StringView substr(size_t pos, size_t count = npos) const {
    if (pos > size_) pos = size_;
    const size_t rest = size_ - pos;
    return StringView(data_ + pos, count < rest ? count : rest);
  }
  constexpr void remove_prefix(size_t count) {
    data_ += count;
    size_ -= count;
  }
  constexpr void remove_suffix(size_t count) { size_ -= count; }

  constexpr bool starts_with(StringView prefix) const {
    return prefix.size_ <= size_ && substr(0, prefix.size_) == prefix;
  }
  constexpr bool ends_with(StringView suffix) const {
    return suffix.size_ <= size_ && substr(size_ - suffix.size_) == suffix;
  }

  // The first position at or after `pos` of `c` or of `text`, or npos.
  constexpr size_t find(char c, size_t pos = 0) const {
    for (size_t i = pos; i < size_; ++i) {
      if (data_[i] == c) return i;
    }
    return npos;
  }
  constexpr size_t find(StringView text, size_t pos = 0) const {
    for (size_t i = pos; i + text.size_ <= size_; ++i) {
      if (substr(i, text.size_) == text) return i;
    }
    return npos;
  }
  // The first position at or after `pos` of a byte other than `c`, or npos.
  constexpr size_t find_first_not_of(char c, size_t pos = 0) const {
    for (size_t i = pos; i < size_; ++i) {
      if (data_[i] != c) return i;
    }
    return npos;
  }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// A namespace function, not a friend, so that a String or a test's string on either side
// finds it.
constexpr bool operator==(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  if (std::is_constant_evaluated()) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  return a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Against a test's or a tool's own string: exact, so that neither side's conversion to the
// other's view is needed and the comparison is not ambiguous.
template <TextWithData Text>
constexpr bool operator==(StringView a, const Text& b) {
  return a == StringView(b);
}

}  // namespace quarn
