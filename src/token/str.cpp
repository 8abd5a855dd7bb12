// Owned text on the core's heap.
#include "token/str.h"

#include <cstring>

#include "token/memory.h"

namespace quarn {

// The buffer changes owner without a copy. `other` is left empty with capacity 0, so the two
// destructors cannot release the same buffer.
String::String(String&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
}

String& String::operator=(const String& other) {
  if (this != &other) assign(other);
  return *this;
}

String& String::operator=(String&& other) noexcept {
  // Without this check a self-move would release the buffer and then go on pointing at it.
  if (this != &other) {
    release(data_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

String& String::operator=(StringView text) { return assign(text); }

String::~String() { release(data_); }

void String::reserve(size_t capacity) {
  if (capacity <= capacity_) return;
  auto* moved = static_cast<char*>(allocate_or_throw(capacity));
  if (size_ != 0) std::memcpy(moved, data_, size_);
  release(data_);
  data_ = moved;
  capacity_ = capacity;
}

void String::grow(size_t needed) {
  // At least doubling spares a run of push_back calls a copy each time: at capacity 16, needing 17
  // gives 32, while needing 40 gives 40.
  if (needed > capacity_) reserve(needed > 2 * capacity_ ? needed : 2 * capacity_);
}

void String::push_back(char c) {
  grow(size_ + 1);
  data_[size_++] = c;
}

// `text` may lie in this string: the old bytes are freed only after it is copied.
String& String::append(StringView text) {
  if (text.empty()) return *this;
  const size_t needed = size_ + text.size();
  if (needed > capacity_) {
    const size_t capacity = needed > 2 * capacity_ ? needed : 2 * capacity_;
    auto* moved = static_cast<char*>(allocate_or_throw(capacity));
    if (size_ != 0) std::memcpy(moved, data_, size_);
    std::memcpy(moved + size_, text.data(), text.size());
    release(data_);
    data_ = moved;
    capacity_ = capacity;
  } else {
    std::memcpy(data_ + size_, text.data(), text.size());
  }
  size_ = needed;
  return *this;
}

String& String::append(size_t count, char c) {
  grow(size_ + count);
  std::memset(data_ + size_, c, count);
  size_ += count;
  return *this;
}

String& String::assign(StringView text) {
  // A view starting at this string's own first byte only shortens it in place. Other text, even
  // from the middle of this buffer, is copied before the old buffer is released.
  if (text.data() == data_ && text.size() <= size_) {
    size_ = text.size();
    return *this;
  }
  String copy(text);
  return *this = static_cast<String&&>(copy);
}

void String::replace(size_t pos, size_t count, StringView text) {
  // The result is built apart, so `text` may view this string. On "abcdef", replace(2, 3, "X")
  // joins "ab", "X" and "f".
  String out(substr(0, pos));
  out.append(text);
  out.append(substr(pos + count));
  *this = static_cast<String&&>(out);
}

String operator+(StringView a, StringView b) {
  String out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}

String decimal(uint64_t value) {
  // The largest uint64_t has 20 digits. They are filled in from the end, lowest first, and the
  // do-while makes 0 give "0".
  char digits[20];
  char* end = digits + sizeof digits;
  char* begin = end;
  do {
    *--begin = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return String(begin, end);
}

}  // namespace quarn
