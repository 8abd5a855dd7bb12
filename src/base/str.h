// The core's owned text, as std::string without its header: bytes on the core's heap, no
// terminating NUL (the core hands texts on by pointer and size only). Out of memory, a
// String keeps what it holds, takes nothing more and says so, as a Vec does: lost().
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/inline.h"
#include "base/memory.h"
#include "base/str_view.h"

namespace quarn {

class String;

// A test's or a tool's own string: text with data() and size() that is no core type.
template <typename Text>
concept ForeignText =
    TextWithData<Text> && !std::is_same_v<Text, String> && !std::is_same_v<Text, StringView>;

class String {
 public:
  // NOLINTNEXTLINE(readability-identifier-naming): std's name, as StringView's
  static constexpr size_t npos = StringView::npos;

  String() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a literal reads as the text it is
  String(const char* text) : String(StringView(text)) {}
  explicit String(StringView text) { append(text); }
  String(const char* first, const char* last)
      : String(StringView(first, static_cast<size_t>(last - first))) {}
  // A String over static text, which it refers to without copying until it is changed:
  // the core's fixed messages cost no allocation, so they cannot fail.
  static String of_static(StringView text) {
    String borrowed;
    borrowed.data_ = const_cast<char*>(text.data());
    borrowed.size_ = text.size();
    return borrowed;
  }
  // From a test's or a tool's own string; within the core a copy of a view is explicit.
  // NOLINTNEXTLINE(google-explicit-constructor): as std::string copies
  template <ForeignText Text>
  String(const Text& text) : String(StringView(text)) {}
  String(const String& other);
  String(String&& other) noexcept;
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(StringView text);
  String& operator=(const char* text) { return *this = StringView(text); }
  ~String();

  // NOLINTNEXTLINE(google-explicit-constructor): to a test's or a tool's own string
  template <TextFromData Text>
  requires(!std::is_same_v<Text, StringView>)  // that is view()
  operator Text() const {
    return Text(data_, size_);
  }

  QUARN_INLINE const char* data() const { return data_; }
  QUARN_INLINE size_t size() const { return size_; }
  QUARN_INLINE bool empty() const { return size_ == 0; }
  // Whether an allocation failed, so that bytes are missing.
  QUARN_INLINE bool lost() const { return kLostSeen && lost_; }
  QUARN_INLINE const char* begin() const { return data_; }
  QUARN_INLINE const char* end() const { return data_ + size_; }
  QUARN_INLINE char operator[](size_t i) const { return data_[i]; }
  QUARN_INLINE char back() const { return data_[size_ - 1]; }
  QUARN_INLINE StringView view() const { return StringView(data_, size_); }

  StringView substr(size_t pos, size_t count = npos) const { return view().substr(pos, count); }
  size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
  size_t find(StringView text, size_t pos = 0) const { return view().find(text, pos); }
  size_t find_first_not_of(char c, size_t pos = 0) const {
    return view().find_first_not_of(c, pos);
  }
  bool starts_with(StringView prefix) const { return view().starts_with(prefix); }
  bool ends_with(StringView suffix) const { return view().ends_with(suffix); }

  void reserve(size_t capacity);
  void clear() { size_ = 0; }
  void push_back(char c);
  void pop_back() { --size_; }
  String& append(StringView text);
  String& append(const char* text) { return append(StringView(text)); }
  // As append(StringView); a lost `text` makes this one lost.
  String& append(const String& text) {
    append(text.view());
    if (text.lost_) lost_ = true;
    return *this;
  }
  String& append(size_t count, char c);
  String& assign(StringView text);
  String& operator+=(char c) {
    push_back(c);
    return *this;
  }
  String& operator+=(StringView text) { return append(text); }
  String& operator+=(const char* text) { return append(text); }
  String& operator+=(const String& text) { return append(text); }
  // For a text made from a lost one: it misses bytes too.
  QUARN_INLINE void mark_lost() { lost_ = true; }
  // Replaces `count` bytes from `pos` with `text`.
  void replace(size_t pos, size_t count, StringView text);

 private:
  bool grow(size_t needed);
  bool reallocate(size_t capacity, StringView appended);

  // Owned bytes when capacity_ is not 0; static text (of_static) or nothing when it is.
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool lost_ = false;
};

// Whether `text` misses bytes: only a String can.
template <typename Text>
QUARN_INLINE bool lost_text(const Text& text) {
  if constexpr (std::is_same_v<Text, String>) {
    return text.lost();
  } else {
    return false;
  }
}

String operator+(StringView a, StringView b);
// With a String on either side: lost when it was.
template <typename A, typename B>
concept WithString = std::is_same_v<A, String> || std::is_same_v<B, String>;
template <typename A, typename B>
requires WithString<A, B> String operator+(const A& a, const B& b) {
  String out = StringView(a) + StringView(b);
  if (lost_text(a) || lost_text(b)) out.mark_lost();
  return out;
}

// `value` in decimal digits.
String decimal(uint64_t value);

}  // namespace quarn
