// Owned text on the core's heap.
#include "base/str.h"

#include <cstring>
#include <utility>

#include "base/memory.h"

namespace quarn {

String::String(String&& other) noexcept
    : data_(other.data_), size_(other.size_), capacity_(other.capacity_), lost_(other.lost_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
  other.lost_ = false;
}

// Text with capacity 0 is shared by pointer, so copying a fixed message cannot fail; owned bytes
// are duplicated through append(), which may itself mark the copy lost.
String::String(const String& other) {
  if (other.capacity_ == 0) {
    data_ = other.data_;
    size_ = other.size_;
  } else {
    append(other.view());
  }
  if (other.lost_) lost_ = true;
}

String& String::operator=(const String& other) {
  if (this != &other) {
    String copy(other);
    *this = std::move(copy);
  }
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    if (capacity_ != 0) release(data_);
    data_ = other.data_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    lost_ = other.lost_;
    // Capacity 0 also keeps the source's destructor from freeing the bytes that now belong here.
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
    other.lost_ = false;
  }
  return *this;
}

String& String::operator=(StringView text) { return assign(text); }

String::~String() {
  if (capacity_ != 0) release(data_);
}

// Moves the bytes, and then `appended` (which may lie in them), to `capacity` new bytes.
bool String::reallocate(size_t capacity, StringView appended) {
  // Once lost, no further allocation is tried. A failure leaves the bytes, size and capacity as
  // they were.
  auto* moved = lost_ ? nullptr : static_cast<char*>(take(capacity));
  if (moved == nullptr) {
    lost_ = true;
    return false;
  }
  if (size_ != 0) std::memcpy(moved, data_, size_);
  if (!appended.empty()) std::memcpy(moved + size_, appended.data(), appended.size());
  // Freed only after both copies, as `appended` may point into the old bytes; static text was
  // never on the heap.
  if (capacity_ != 0) release(data_);
  data_ = moved;
  size_ += appended.size();
  capacity_ = capacity;
  return true;
}

void String::reserve(size_t capacity) {
  if (capacity > capacity_) reallocate(capacity, {});
}

bool String::grow(size_t needed) {
  if (needed <= capacity_) return true;
  // At least doubles: from capacity 8, a need of 9 takes 16 and a need of 40 takes 40.
  return reallocate(needed > 2 * capacity_ ? needed : 2 * capacity_, {});
}

void String::push_back(char c) {
  if (!grow(size_ + 1)) return;
  data_[size_++] = c;
}

String& String::append(StringView text) {
  if (text.empty()) return *this;
  const size_t needed = size_ + text.size();
  // Static text has capacity 0, so it is copied to the heap here before anything is written after
  // it.
  if (needed > capacity_) {
    reallocate(needed > 2 * capacity_ ? needed : 2 * capacity_, text);
    return *this;
  }
  std::memcpy(data_ + size_, text.data(), text.size());
  size_ = needed;
  return *this;
}

String& String::append(size_t count, char c) {
  if (!grow(size_ + count)) return *this;
  std::memset(data_ + size_, c, count);
  size_ += count;
  return *this;
}

String& String::assign(StringView text) {
  // A prefix of the current text only shortens it. Other text is copied first, since the move
  // assignment frees the old buffer it may lie in.
  if (text.data() == data_ && text.size() <= size_) {
    size_ = text.size();
    return *this;
  }
  String copy(text);
  return *this = static_cast<String&&>(copy);
}

// Replacing 3 bytes at 2 of "abcdef" with "X" joins "ab", "X" and "f".
void String::replace(size_t pos, size_t count, StringView text) {
  String out(substr(0, pos));
  out.append(text);
  out.append(substr(pos + count));
  // The move below overwrites lost_, so an earlier loss is carried over.
  out.lost_ = out.lost_ || lost_;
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
  // The largest uint64_t has 20 digits. They are filled from the end, and zero still yields "0".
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
