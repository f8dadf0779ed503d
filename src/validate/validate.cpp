// SPDX-License-Identifier: MIT
#include "validate/validate.hpp"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "support/bits.hpp"
#include "support/place.hpp"
#include "support/scan.hpp"

namespace vesk::validate {
namespace {

constexpr int kLf = 0x0A;
constexpr int kCrByte = 0x0D;
constexpr std::uint64_t kMaxDiv10 = ~std::uint64_t{0} / 10;

// The raw bytes of a source with a few bytes of look-ahead, read `chunk`
// bytes at a time, and where they stand in lines and columns.
class ByteWindow {
 public:
  static constexpr std::size_t kLook = 40;  // peek() reaches this far, exclusive

  ByteWindow(ByteSource& source, std::size_t chunk)
      : source_(source),
        chunk_(chunk == 0 ? 1 : chunk),
        storage_(new unsigned char[kFront + chunk_ + kLook + kBack]()),
        buf_(storage_.get() + kFront) {}

  // The byte `k` places ahead, or -1 where the data ends (or a read failed).
  int peek(std::size_t k = 0) {
    if (pos_ + k < end_) return buf_[pos_ + k];
    return peek_slow(k);
  }
  // Moves past `k` bytes that peek() has shown.
  void advance(std::size_t k = 1) { pos_ += k; }
  // Moves past the LF that peek() has shown.
  void advance_line() {
    ++pos_;
    ++line_;
    line_start_ = offset();
  }

  // Moves past a run of digits and stores its value, exact up to 2^64 - 1,
  // and modulo 2^32, in `value`, `low`, `digits` and `overflow`.
  template <typename Number>
  void take_number(Number& x) {
    std::uint64_t v = 0, digits = 0;
    std::uint32_t low = 0;
    bool overflow = false;
    for (;;) {
      const unsigned char* p = buf_ + pos_;
      const unsigned char* const e = buf_ + end_;
      const unsigned char* q = p;
      while (q < e && static_cast<unsigned char>(*q - '0') < 10) ++q;
      const auto run = static_cast<std::size_t>(q - p);
      if (!overflow && digits + run <= 19) {  // 19 digits cannot pass 2^64 - 1
        for (; p < q; ++p) v = v * 10 + static_cast<unsigned>(*p - '0');
      } else {
        if (!overflow) low = static_cast<std::uint32_t>(v);
        for (; p < q && !overflow; ++p) {
          const auto d = static_cast<unsigned>(*p - '0');
          low = low * 10u + d;
          overflow = v > kMaxDiv10 || v * 10 > ~std::uint64_t{0} - d;
          if (!overflow) v = v * 10 + d;
        }
        if (p < q) low = scan::append_digits(low, p, q);
      }
      digits += run;
      pos_ = static_cast<std::size_t>(q - buf_);
      if (q < e || peek_slow(0) < 0 || static_cast<unsigned char>(buf_[pos_] - '0') >= 10) break;
    }
    x.value = v;
    x.low = overflow ? low : static_cast<std::uint32_t>(v);
    x.digits = digits;
    x.overflow = overflow;
  }

  // The fast path of a line of numbers: moves past numbers of 1 to 8
  // digits without a leading zero, each followed by one blank and a digit
  // and lying wholly in the bytes already read, at most `max` of them, as
  // long as each is from 1 to `max_value` and `total` with them added stays
  // at most kMaxTotal. Adds them to `total` and returns how many it took;
  // the byte by byte path goes on from there and finds the same.
  std::uint64_t take_plain_numbers(std::uint64_t max, std::uint64_t max_value,
                                   std::uint64_t& total) {
    // Held in locals, so that the loops keep them in registers.
    std::uint64_t sum = total;
    auto accept = [&sum, max_value](std::uint64_t v) {
      if (v > max_value || sum + v > kMaxTotal) return false;
      sum += v;
      return true;
    };
    const unsigned char* p = buf_ + pos_;
    const unsigned char* const e = buf_ + end_;
    std::uint64_t taken = 0;
#ifdef VESK_SSE2
    // 64 bytes at a time, while they hold only digits and single blanks.
    // Bit i of `digit`, `blank`: byte p[i] is a digit, a blank; of `ends`:
    // a number ends at p[i], and a blank follows. p is at a number's start.
    // A block holds at most 32 numbers, so `max` needs no test within one.
    while (max - taken >= 32 && e - p >= 80) {
      std::uint64_t digit = 0, blank = 0, zero = 0;
      for (int k = 0; k < 4; ++k) {
        const __m128i x = scan::load16(p + 16 * k);
        digit |= scan::bits16(scan::digit16(x), k);
        blank |= scan::bits16(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), k);
        zero |= scan::bits16(_mm_cmpeq_epi8(x, _mm_set1_epi8('0')), k);
      }
      std::uint64_t ends = digit & ((blank >> 1) | (std::uint64_t{p[64] == ' '} << 63));
      if (ends == 0 || (digit & 1) == 0) break;
      const auto last = bits::highest_bit(ends);
      // The bytes up to the blank after the last end: bits 0 to last + 1.
      const std::uint64_t span =
          last >= 62 ? ~std::uint64_t{0} : (std::uint64_t{2} << (last + 1)) - 1;
      if (((digit | blank) & span) != span || (blank & (blank >> 1) & (span >> 1)) != 0) break;
      // The last number is taken only when another follows its blank, and
      // none from the first that begins with a 0 (a 0, or a leading zero).
      bool stretch_ends = !scan::is_digit(p[last + 2]);
      if (stretch_ends) ends &= ~(std::uint64_t{1} << last);
      if (const std::uint64_t zero_start = zero & ~(digit << 1) & span; zero_start != 0) {
        ends &= (zero_start & (0 - zero_start)) - 1;
        stretch_ends = true;
      }
      unsigned start = 0;
      for (; ends != 0; ends &= ends - 1) {
        const auto end = bits::lowest_bit(ends);
        const unsigned count = end - start + 1;
        if (count > 8 || !accept(scan::tail8(p + end + 1, count))) break;
        start = end + 2;
        ++taken;
      }
      p += start;
      if (ends != 0 || stretch_ends || start == 0) break;
    }
#endif
    while (taken < max && e - p >= 18) {
#ifdef VESK_SSE2
      const auto digits = static_cast<unsigned>(_mm_movemask_epi8(scan::digit16(scan::load16(p))));
      const auto count = static_cast<std::size_t>(scan::first_bit(~digits));
#else
      std::size_t count = 0;
      while (count < 9 && scan::is_digit(p[count])) ++count;
#endif
      if (count == 0 || count > 8 || p[count] != ' ' || !scan::is_digit(p[count + 1]) ||
          p[0] == '0')
        break;
      if (!accept(scan::tail8(p + count, count))) break;
      p += count + 1;
      ++taken;
    }
    pos_ = static_cast<std::size_t>(p - buf_);
    total = sum;
    return taken;
  }

  std::uint64_t offset() const { return base_ + pos_; }
  std::uint64_t line() const { return line_; }
  std::uint64_t column_of(std::uint64_t at) const { return at - line_start_ + 1; }
  bool failed() const { return failed_; }

 private:
  int peek_slow(std::size_t k) {
    while (pos_ + k >= end_ && !ended_) {
      std::memmove(buf_, buf_ + pos_, end_ - pos_);
      base_ += pos_;
      end_ -= pos_;
      pos_ = 0;
      const std::ptrdiff_t n = source_.read(buf_ + end_, chunk_);
      if (n <= 0) {
        ended_ = true;
        failed_ = n < 0;
      } else {
        end_ += static_cast<std::size_t>(n);
      }
    }
    return pos_ + k < end_ ? buf_[pos_ + k] : -1;
  }

  // Room before the bytes for 8-byte loads that end in them, and after
  // them for 16-byte loads that start in them.
  static constexpr std::size_t kFront = 16;
  static constexpr std::size_t kBack = 16;

  ByteSource& source_;
  std::size_t chunk_;
  std::unique_ptr<unsigned char[]> storage_;
  unsigned char* buf_;
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t base_ = 0;  // the offset of buf_[0]
  std::uint64_t line_ = 1;
  std::uint64_t line_start_ = 0;  // the offset of the current line's first byte
  bool ended_ = false;
  bool failed_ = false;
};

// What a number of the input is: N, M, a length or a sum.
struct Item {
  enum Kind { N, M, Length, Sum } kind;
  std::uint64_t index;  // from 1, for lengths and sums

  std::string name() const {
    switch (kind) {
      case N:
        return "N";
      case M:
        return "M";
      case Length:
        return "length " + std::to_string(index);
      case Sum:
        return "sum " + std::to_string(index);
    }
    return "";
  }
};

struct Number {
  std::uint64_t value = 0;   // exact, unless `overflow`
  std::uint32_t low = 0;     // the value modulo 2^32, as the checker reads it
  std::uint64_t digits = 0;  // how many
  bool overflow = false;     // above 2^64 - 1
  std::uint64_t at = 0;      // the offset of its first digit

  bool above(std::uint64_t limit) const { return overflow || value > limit; }
  std::string text() const {
    return overflow ? "a number of " + std::to_string(digits) + " digits" : std::to_string(value);
  }
  // What the checker makes of a number it cannot hold in 32 bits.
  std::string wrap_note() const {
    if (!above(kMaxTotal)) return "";
    return "; vesk-check reads it as " + std::to_string(low) +
           ", modulo 2^32, so a wrong answer could pass";
  }
};

class InputValidator {
 public:
  InputValidator(ByteSource& source, const Bounds& bounds, std::size_t chunk, Numbers* numbers)
      : in_(source, chunk), bounds_(bounds), numbers_(numbers) {}

  Result run() {
    check_all();
    if (in_.failed()) {
      result_ = Result{};
      result_.status = Result::ReadFailed;
    }
    return result_;
  }

 private:
  bool check_all() {
    Number n, m;
    if (!number({Item::N, 0}, false, n) || !count_in_range("N", n, bounds_.max_n, "--max-n"))
      return false;
    if (!blank({Item::N, 0}, {Item::M, 0})) return false;
    if (!number({Item::M, 0}, true, m) || !count_in_range("M", m, bounds_.max_m, "--max-m"))
      return false;
    if (!line_end({Item::M, 0}, "the two numbers N and M", false)) return false;

    std::uint64_t total = 0;
    for (std::uint64_t i = 1; i <= n.value; ++i) {
      // The fast path adds the numbers up without keeping them.
      if (i > 1 && i < n.value && numbers_ == nullptr) {
        i += in_.take_plain_numbers(n.value - i, bounds_.max_length, total);
      }
      Number l;
      if (!number({Item::Length, i}, i > 1, l) || !length_in_range(i, l, total)) return false;
      if (numbers_ != nullptr) numbers_->lengths.push_back(static_cast<std::uint32_t>(l.value));
      if (i < n.value
              ? !blank({Item::Length, i}, {Item::Length, i + 1})
              : !line_end({Item::Length, i}, "N = " + std::to_string(n.value) + " lengths", false))
        return false;
    }
    std::uint64_t sums = 0;
    for (std::uint64_t j = 1; j <= m.value; ++j) {
      Number s;
      if (!number({Item::Sum, j}, j > 1, s) || !sum_in_range(j, s, total, sums)) return false;
      if (numbers_ != nullptr) numbers_->sums.push_back(static_cast<std::uint32_t>(s.value));
      if (j == m.value && sums != total) {
        return fault_at(s.at, "the sums add up to " + std::to_string(sums) +
                                  ", but the lengths add up to " + std::to_string(total) +
                                  "; no answer can be correct");
      }
      if (j < m.value ? !blank({Item::Sum, j}, {Item::Sum, j + 1})
                      : !line_end({Item::Sum, j}, "M = " + std::to_string(m.value) + " sums", true))
        return false;
    }
    return at_end();
  }

  bool count_in_range(const char* name, const Number& x, std::uint64_t max, const char* option) {
    if (x.value == 0 && !x.overflow)
      return fault_at(x.at, std::string(name) + " is 0, but " + name + " must be at least 1");
    if (x.above(max)) {
      return fault_at(x.at, std::string(name) + " is " + x.text() + ", more than " + option + " " +
                                std::to_string(max) + x.wrap_note());
    }
    return true;
  }

  bool length_in_range(std::uint64_t i, const Number& x, std::uint64_t& total) {
    if (!x.overflow && x.value != 0 && x.value <= bounds_.max_length &&
        total + x.value <= kMaxTotal) {
      total += x.value;
      return true;
    }
    const std::string name = Item{Item::Length, i}.name();
    if (x.value == 0 && !x.overflow) {
      return fault_at(x.at, name +
                                " is 0, but a length must be at least 1; a piece of length 0 lets "
                                "vesk-check take 0 in an answer any number of times, so a wrong "
                                "answer could pass");
    }
    if (x.above(bounds_.max_length)) {
      return fault_at(x.at, name + " is " + x.text() + ", more than --max-length " +
                                std::to_string(bounds_.max_length) + x.wrap_note());
    }
    total += x.value;
    if (total > kMaxTotal) {
      return fault_at(x.at, "the lengths up to " + name + " add up to " + std::to_string(total) +
                                ", more than 4294967295; vesk-check adds lengths modulo 2^32, so "
                                "a wrong answer could pass");
    }
    return true;
  }

  bool sum_in_range(std::uint64_t j, const Number& x, std::uint64_t total, std::uint64_t& sums) {
    const std::string name = Item{Item::Sum, j}.name();
    if (x.value == 0 && !x.overflow)
      return fault_at(x.at, name + " is 0, but a sum must be at least 1");
    if (x.above(total - sums)) {
      const std::string over =
          x.above(~std::uint64_t{0} - sums)
              ? name + " is " + x.text()
              : "the sums up to " + name + " add up to " + std::to_string(sums + x.value);
      return fault_at(x.at, over + ", more than the lengths' total " + std::to_string(total) +
                                "; no answer can be correct" + x.wrap_note());
    }
    sums += x.value;
    return true;
  }

  // A number where `item` is due; `after_blank` when a separating blank
  // was just taken.
  bool number(Item item, bool after_blank, Number& x) {
    x.at = in_.offset();
    const int c = in_.peek();
    if (c >= '0' && c <= '9') {
      if (c == '0' && in_.peek(1) >= '0' && in_.peek(1) <= '9')
        return fault(item.name() + " has a leading zero: " + found());
      in_.take_number(x);
      return true;
    }
    if (c < 0) return fault_due(item.name());
    if (c == ' ') {
      return fault(after_blank ? "two blanks, where one separates numbers"
                               : "a blank at the start of a line");
    }
    if (c == kLf || (c == kCrByte && in_.peek(1) == kLf)) {
      if (after_blank) return fault_at(x.at - 1, "a blank at the end of a line");
      return fault("an empty line, where " + item.name() + " is due");
    }
    if (c == '+' || c == '-') return fault(item.name() + " has a sign: " + found());
    if (c == 0xEF && x.at == 0 && in_.peek(1) == 0xBB && in_.peek(2) == 0xBF)
      return fault("a byte order mark (EF BB BF) begins the file");
    return fault_due(item.name(), found());
  }

  // The one blank between the numbers `prev` and `next` of a line.
  bool blank(Item prev, Item next) {
    const int c = in_.peek();
    if (c == ' ') {
      in_.advance();
      return true;
    }
    if (c < 0) return fault_due(next.name());
    if (c == kLf || (c == kCrByte && in_.peek(1) == kLf))
      return fault("the line ends, but " + next.name() + " is due");
    return fault("a blank is due after " + prev.name() + ", but " + found() + " stands there");
  }

  // The line end after `prev`, the last number of a line that holds
  // `holds`.
  bool line_end(Item prev, const std::string& holds, bool last_line) {
    const int c = in_.peek();
    if (c == kLf) return take_line_end(LineEnd::Lf, 1);
    if (c == kCrByte && in_.peek(1) == kLf) return take_line_end(LineEnd::CrLf, 2);
    if (c < 0) {
      return fault(last_line ? std::string("the last line has no line end")
                             : "a line end is due after " + prev.name() + ", but the file ends");
    }
    if (c == ' ') {
      const int d = in_.peek(1);
      if (d >= '0' && d <= '9') {
        return fault_at(in_.offset() + 1,
                        "line " + std::to_string(in_.line()) + " holds more than " + holds);
      }
      if (d < 0 || d == ' ' || d == kLf || d == kCrByte)
        return fault("a blank at the end of a line");
    }
    return fault("a line end is due after " + prev.name() + ", but " + found() + " stands there");
  }

  bool take_line_end(LineEnd kind, std::size_t bytes) {
    const char* const name = kind == LineEnd::Lf ? "LF" : "CR LF";
    if (bounds_.line_end != LineEnd::Any && bounds_.line_end != kind) {
      return fault(std::string("this line ends in ") + name + ", but --line-end " +
                   (kind == LineEnd::Lf ? "crlf demands CR LF" : "lf demands LF"));
    }
    if (kind_ != LineEnd::Any && kind_ != kind) {
      return fault(std::string("this line ends in ") + name + ", but line 1 ends in " +
                   (kind == LineEnd::Lf ? "CR LF" : "LF") + "; every line must end the same way");
    }
    kind_ = kind;
    if (numbers_ != nullptr) numbers_->line_end = kind;
    in_.advance(bytes - 1);
    in_.advance_line();
    return true;
  }

  bool at_end() {
    const int c = in_.peek();
    if (c < 0) return true;
    if (c == kLf || (c == kCrByte && in_.peek(1) == kLf))
      return fault("an empty line after the last line");
    return fault(found() + " follows the last line");
  }

  // What stands at the current place, quoted: a word (a run of bytes that
  // are neither blanks nor control bytes), or else the one byte, named.
  std::string found() {
    auto in_word = [](int c) { return c > 0x20 && c != 0x7F; };
    std::string bytes(1, static_cast<char>(in_.peek()));
    for (std::size_t k = 1; k < 33 && in_word(bytes[0] & 0xFF) && in_word(in_.peek(k)); ++k)
      bytes += static_cast<char>(in_.peek(k));
    std::string s = quoted(bytes);
    switch (bytes[0]) {
      case '\0':
        return s + " (a NUL byte)";
      case '\t':
        return s + " (a tab)";
      case '\r':
        return s + " (a lone CR)";
      case 0x0B:
        return s + " (a vertical tab)";
      case 0x0C:
        return s + " (a form feed)";
      case 0x1A:
        return s + " (a Ctrl-Z byte)";
      default:
        return s;
    }
  }

  // `due` is due here, but `found` stands here, or else the file ends.
  bool fault_due(const std::string& due, const std::string& found = {}) {
    Place p = here(in_.offset());
    p.at_end = found.empty();
    return fault_message(p, due_message(p, due, "the file ends", found));
  }
  bool fault(const std::string& text) { return fault_at(in_.offset(), text); }
  bool fault_at(std::uint64_t at, const std::string& text) {
    const Place p = here(at);
    return fault_message(p, place_prefix(p) + text);
  }
  Place here(std::uint64_t at) const { return place_at(in_.line(), in_.column_of(at)); }
  bool fault_message(const Place& p, std::string message) {
    result_.status = Result::Invalid;
    result_.place = p;
    result_.fault = std::move(message);
    return false;
  }

  ByteWindow in_;
  const Bounds& bounds_;
  Numbers* numbers_;
  LineEnd kind_ = LineEnd::Any;  // the kind of line end the file uses, once one is seen
  Result result_;
};

}  // namespace

Result validate_input(ByteSource& source, const Bounds& bounds, std::size_t chunk,
                      Numbers* numbers) {
  return InputValidator(source, bounds, chunk, numbers).run();
}

}  // namespace vesk::validate
