#include "reader.hpp"

#include <algorithm>
#include <cstring>

namespace vesk {
namespace {

constexpr int kCtrlZ = 0x1A;
constexpr int kCr = 0x0D;

bool is_space(int c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_sign(int c) { return c == '+' || c == '-'; }

}  // namespace

std::ptrdiff_t StringSource::read(unsigned char* dst, std::size_t cap) {
  const std::size_t n = std::min(cap, bytes_.size() - pos_);
  if (n > 0) std::memcpy(dst, bytes_.data() + pos_, n);
  pos_ += n;
  return static_cast<std::ptrdiff_t>(n);
}

Reader::Reader(ByteSource& source, std::size_t buffer_size)
    : source_(source), buf_(std::max<std::size_t>(buffer_size, 1)) {}

bool Reader::refill() {
  const std::ptrdiff_t n = source_.read(buf_.data(), buf_.size());
  if (n <= 0) {
    failed_ = n < 0;
    return false;
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

// The next raw byte of the file, or -1 once the data or the text has ended.
int Reader::raw() {
  if (ended_) return -1;
  if (pos_ == end_ && !refill()) {
    ended_ = true;
    return -1;
  }
  return buf_[pos_++];
}

int Reader::get() {
  if (pending_ >= 0) {
    const int c = pending_;
    pending_ = -1;
    return c;
  }
  int c = raw();
  if (c == kCtrlZ) {
    ended_ = true;
    return -1;
  }
  if (c == kCr) c = raw();  // delivered without a second look
  return c;
}

ReadResult Reader::read_number(std::uint32_t& out) {
  int c = get();
  while (is_space(c)) c = get();
  if (c < 0) return ReadResult::End;
  const bool negative = c == '-';
  if (is_sign(c)) {
    c = get();
    if (c < 0) return ReadResult::End;
  }
  if (!is_digit(c)) {
    unget(c);
    return ReadResult::NoMatch;
  }
  std::uint32_t value = 0;
  do {
    value = value * 10u + static_cast<std::uint32_t>(c - '0');
    c = get();
  } while (is_digit(c));
  if (c >= 0) unget(c);
  out = negative ? 0u - value : value;
  return ReadResult::Ok;
}

ReadResult Reader::read_word() {
  int c = get();
  while (is_space(c)) c = get();
  if (c < 0) return ReadResult::End;
  unget(c);
  return ReadResult::Ok;
}

bool Reader::stalled() const {
  if (pending_ < 0) return ended_;
  return !is_space(pending_) && !is_sign(pending_) && !is_digit(pending_);
}

}  // namespace vesk
