// SPDX-License-Identifier: MIT
#include "solve/instance_reader.hpp"

#include <cerrno>
#include <memory>

#include "support/platform.hpp"

namespace vesk::solve {
namespace {

// Words of the source one at a time, with the place each one starts.
class WordScanner {
 public:
  explicit WordScanner(ByteSource& source) : source_(source), buf_(new unsigned char[kSize]) {}

  struct Word {
    bool present = false;
    std::uint64_t line = 0, column = 0;
    std::string head;    // its first kPlaceBytes bytes
    bool digits = true;  // only decimal digits
    bool fits = true;    // its value is at most 4294967295
    std::uint32_t value = 0;
  };

  // The next word; `present` false at the end or after a failed read.
  Word next() {
    Word w;
    int c = get();
    while (c >= 0 && is_space(c)) c = get();
    if (c < 0) {  // the place where the input ends
      w.line = line_;
      w.column = column_;
      return w;
    }
    w.present = true;
    w.line = line_;
    w.column = column_ - 1;
    std::uint64_t value = 0;
    for (; c >= 0 && !is_space(c); c = get()) {
      if (w.head.size() < kPlaceBytes) w.head += static_cast<char>(c);
      if (c < '0' || c > '9') {
        w.digits = false;
      } else if (w.fits) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 0xFFFFFFFFu) w.fits = false;
      }
    }
    w.value = static_cast<std::uint32_t>(value);
    return w;
  }

  int error() const { return error_; }

 private:
  static constexpr std::size_t kSize = 64 * 1024;
  static bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  // The next byte, or -1; keeps the place of the byte after it.
  int get() {
    if (pos_ == end_) {
      if (ended_) return -1;
      const std::ptrdiff_t n = source_.read(buf_.get(), kSize);
      if (n <= 0) {
        ended_ = true;
        if (n < 0) error_ = errno != 0 ? errno : EIO;
        return -1;
      }
      pos_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    const unsigned char b = buf_[pos_++];
    if (b == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return b;
  }

  ByteSource& source_;
  std::unique_ptr<unsigned char[]> buf_;
  std::size_t pos_ = 0, end_ = 0;
  bool ended_ = false;
  int error_ = 0;
  std::uint64_t line_ = 1, column_ = 1;
};

}  // namespace

std::string ReadError::message() const {
  const std::string at = place_prefix(place);
  switch (kind) {
    case Ends:
    case NotNumber:
      return due_message(place, due, "the input ends");
    case TooLarge:
      return at + due + " is " + quoted(place.bytes) + ", more than 4294967295";
    case ZeroCount:
      return at + due + " is 0, but there must be at least one " + (due == "N" ? "piece" : "group");
    case Trailing:
      return at + quoted(place.bytes) + " follows the last sum";
    case Unreadable:
      return std::string(error_text(error));
    case None:
      break;
  }
  return {};
}

InstanceLoad read_instance(ByteSource& source) {
  InstanceLoad load;
  WordScanner words(source);
  ReadError& e = load.error;
  // Reads one number; false with `e` filled when there is none. `what`
  // names it, with its place `index` of `count` when `count` is not 0.
  auto number = [&](const char* what, std::uint32_t index, std::uint32_t count,
                    std::uint32_t& out) {
    WordScanner::Word w = words.next();
    if (words.error() != 0) {
      e.kind = ReadError::Unreadable;
      e.error = words.error();
      return false;
    }
    // The place costs a string: kept for a fault, and for N and M, which
    // may be 0.
    if (w.present && w.digits && w.fits && count != 0) {
      out = w.value;
      return true;
    }
    e.place = place_at(w.line, w.column, w.head);
    if (w.present && w.digits && w.fits) {
      out = w.value;
      return true;
    }
    if (!w.present) {
      e.kind = ReadError::Ends;
      e.place = Place{};
      e.place.known = e.place.at_end = true;
      e.place.line = w.line;  // where the input ends
      e.place.column = w.column;
    } else if (!w.digits) {
      e.kind = ReadError::NotNumber;
    } else {
      e.kind = ReadError::TooLarge;
    }
    e.due = what;
    if (count != 0) e.due += " " + std::to_string(index) + " of " + std::to_string(count);
    return false;
  };
  std::uint32_t n = 0, m = 0;
  if (!number("N", 0, 0, n)) return load;
  if (n == 0) {
    e.kind = ReadError::ZeroCount;
    e.due = "N";
    return load;
  }
  if (!number("M", 0, 0, m)) return load;
  if (m == 0) {
    e.kind = ReadError::ZeroCount;
    e.due = "M";
    return load;
  }
  const auto read_list = [&](const char* what, std::uint32_t count,
                             std::vector<std::uint32_t>& out) {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t v = 0;
      if (!number(what, i + 1, count, v)) return false;
      out.push_back(v);
    }
    return true;
  };
  if (!read_list("length", n, load.instance.lengths)) return load;
  if (!read_list("sum", m, load.instance.sums)) return load;
  WordScanner::Word w = words.next();
  if (words.error() != 0) {
    e.kind = ReadError::Unreadable;
    e.error = words.error();
  } else if (w.present) {
    e.kind = ReadError::Trailing;
    e.place = place_at(w.line, w.column, w.head);
    e.due.clear();
  } else {
    e = ReadError{};
  }
  return load;
}

}  // namespace vesk::solve
