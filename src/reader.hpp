// Text reader: turns the raw bytes of a data file into numbers and words.
//
// Byte rules, applied on every platform to the file's raw bytes:
//  - the first Ctrl-Z (0x1A) ends the text; nothing after it is delivered;
//  - a CR (0x0D) is dropped and the byte after it is delivered as it is,
//    without a second look (so CR LF reads as LF, CR CR as one CR, and a CR
//    before a Ctrl-Z delivers the Ctrl-Z as an ordinary byte);
//  - white space is exactly tab, LF, VT, FF, CR and space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vesk {

// A source of raw bytes. read() stores at most `cap` bytes at `dst` and
// returns how many it stored: 0 at the end of the data, -1 when it fails.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::ptrdiff_t read(unsigned char* dst, std::size_t cap) = 0;
};

// Serves the bytes of a string; the string must outlive the source.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override;

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

enum class ReadResult {
  Ok,       // the item was read
  NoMatch,  // the input holds something that cannot begin the item
  End,      // the text ended before an item began
};

inline constexpr std::size_t kDefaultBufferSize = 64 * 1024;

class Reader {
 public:
  // Reads `source` through a buffer of `buffer_size` bytes (at least 1).
  explicit Reader(ByteSource& source, std::size_t buffer_size = kDefaultBufferSize);

  // A decimal integer with one optional sign; the value is taken modulo 2^32
  // and negated modulo 2^32 after a minus. Any count of digits is allowed.
  // `out` is written only on Ok. The byte after the digits is given back.
  // A sign not followed by a digit is lost: the byte after it is given back
  // and the result is NoMatch (or End when the text ends there).
  ReadResult read_number(std::uint32_t& out);

  // Reports whether a word (a run of non-white-space bytes) begins after the
  // white space: Ok or End, never NoMatch. Only the white space is consumed;
  // the word itself is left unread, so a word of any length costs nothing.
  ReadResult read_word();

  // The next byte of text, or -1 at the end of the text.
  int read_char() { return get(); }

  // True when no later read_number can yield a number: the text has ended,
  // or it stops at a byte that is neither white space, a sign nor a digit.
  bool stalled() const;

  // True when a read of the source failed. From then on the text has ended.
  bool failed() const { return failed_; }

 private:
  int get();
  int raw();
  void unget(int c) { pending_ = c; }
  bool refill();

  ByteSource& source_;
  std::vector<unsigned char> buf_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int pending_ = -1;  // a byte given back, or -1
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace vesk
