// SPDX-License-Identifier: MIT
// Text reader: turns the raw bytes of a data file into numbers and words.
//
// Byte rules, applied on every platform to the file's raw bytes:
//  - the first Ctrl-Z (0x1A) ends the text; nothing after it is delivered;
//  - a CR (0x0D) is dropped and the byte after it is delivered as it is,
//    without a second look (so CR LF reads as LF, CR CR as one CR, and a CR
//    before a Ctrl-Z delivers the Ctrl-Z as an ordinary byte);
//  - white space is exactly tab, LF, VT, FF, CR and space.
// A CR followed by white space other than CR is delivered as it is rather
// than dropped: both are white space, so every number and word is the same,
// and CR LF text costs no more than LF text. Only read_char can tell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_source.hpp"
#include "support/place.hpp"
#include "support/scan.hpp"

namespace vesk {

enum class ReadResult {
  Ok,       // the item was read
  NoMatch,  // the input holds something that cannot begin the item
  End,      // the text ended before an item began
};

inline constexpr std::size_t kDefaultBufferSize = 128 * 1024;

// A buffer of text as the reader holds it: `size` bytes from `data`, which
// begin at text offset `offset`, with a non-white-space byte after them.
struct TextBuffer {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::uint64_t offset = 0;
};

// Place tracking, kept apart from the byte rules: what a reader reports of
// each buffer as the rules turn raw bytes into text (which CRs were dropped,
// how many raw bytes stood behind it), kept across buffers so that a text
// offset can be turned into a line and a column of the raw file. It costs a
// little per buffer and per dropped CR, nothing per number.
class PlaceTracker {
 public:
  // With `lines_afterwards`, no line ends are counted while reading: a place
  // knows its raw offset and bytes, and find_line gives it its line later.
  // `avx2` picks the wide form of the line count.
  PlaceTracker(bool lines_afterwards, bool avx2) : afterwards_(lines_afterwards), avx2_(avx2) {}
  bool lines_afterwards() const { return afterwards_; }

  // A CR was dropped right before text position `at` of the current buffer.
  void dropped_before(std::size_t at) { drops_.push_back(static_cast<std::uint32_t>(at)); }
  // Raw bytes that gave no text at all.
  void skipped(std::size_t raw) { raw_before_ += raw; }
  // The current buffer's text stands for `raw` raw bytes.
  void began(std::size_t raw) { raw_size_ = raw; }
  // The current buffer is about to go; `token` is the text offset of the
  // last token begun, whose place and bytes may still be asked for.
  void retire(const TextBuffer& text, std::uint64_t token);

  // The place of text offset `offset`, in the current buffer or where the
  // last token began; not known otherwise. With `with_bytes`, the bytes
  // from there that are known, and in `*open` whether they may go on past
  // the current buffer.
  Place place(const TextBuffer& text, std::uint64_t offset, bool with_bytes, bool* open) const;

  // Adds the text from `from` up to white space, at most kPlaceBytes in
  // all, to `bytes`; true when they may go on past the buffer.
  static bool append_token_bytes(std::string& bytes, const TextBuffer& text, std::size_t from);

 private:
  Place buffered_place(const TextBuffer& text, std::size_t at, bool with_bytes, bool* open) const;
  std::uint64_t raw_offset(std::size_t at) const;
  std::uint64_t buffer_lines(const TextBuffer& text) const;

  const bool afterwards_;
  const bool avx2_;
  std::size_t raw_size_ = 0;                // raw bytes behind the current text buffer
  std::uint64_t raw_before_ = 0;            // raw bytes before them
  std::uint64_t lines_before_ = 0;          // LF bytes in the text before the current buffer
  std::int64_t last_line_end_ = -1;         // raw offset of the last LF before it; -1: none
  std::vector<std::uint32_t> drops_;        // text positions right after each dropped CR
  mutable std::int64_t buffer_lines_ = -1;  // LF bytes in the current buffer; -1: not counted
  Place token_place_;                       // the place of the token once its buffer is gone
  std::uint64_t token_place_at_ = ~0ull;    // the offset token_place_ belongs to
  bool token_place_open_ = false;           // its bytes may go on in the next buffer
};

// Gives the known place `p`, which has its raw offset but no line yet, its
// line and column, by reading `source` again from its start up to there.
// False, with `p` as it was, when the source cannot be read again so far.
bool find_line(ByteSource& source, Place& p, scan::Kernels kernels = scan::best_kernels());

class Reader {
 public:
  // Reads `source` through a buffer of `buffer_size` bytes (at least 1).
  // With `track_places`, it also keeps what place_of needs: the line ends
  // and dropped bytes seen so far, at a small cost per buffer.
  // `kernels` picks the forms of the byte scans; every form gives the same
  // results.
  // With `lines_afterwards` as well, the places have no line yet (see
  // PlaceTracker), for a source that find_line can read again.
  explicit Reader(ByteSource& source, std::size_t buffer_size = kDefaultBufferSize,
                  bool track_places = false, scan::Kernels kernels = scan::best_kernels(),
                  bool lines_afterwards = false);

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

  // The next byte of text, or -1 at the end of the text. A CR before white
  // space other than CR comes too (see above), at every buffer size.
  int read_char();

  // Reads up to `max` numbers into `out`, as read_number would, as long as
  // each lies wholly in the text already buffered, and returns how many. It
  // stops before anything it cannot finish; read_number then takes over.
  // With `starts`, the text offset of each number's first byte (its sign,
  // if any) goes there too.
  std::size_t read_buffered(std::uint32_t* out, std::size_t max, std::uint64_t* starts = nullptr);

  // Consumes up to `max` numbers that read_number would read as 0, as long
  // as each lies wholly in the text already buffered, and returns how many.
  // The result is the same as that many read_number calls; it only saves
  // work on long runs of zeros, signed or not.
  std::uint32_t skip_zeros(std::uint32_t max);

  // The text offset where the last read_number or read_word began after the
  // white space: the first byte of the number or word, or the end of the text.
  std::uint64_t token_offset() const { return token_; }
  // True when that read found nothing but white space up to the end.
  bool token_at_end() const { return token_at_end_; }

  // The text offset of the first byte of the last number that skip_zeros
  // consumed; kept only when places are tracked.
  std::uint64_t last_zero_offset() const { return last_zero_; }

  // The place of the text byte at `offset`, where places are tracked and the
  // byte is still buffered or is where the last read began; otherwise the
  // place is not known. With `with_bytes`, it also takes the bytes from there
  // up to white space, as far as they are buffered. It reads nothing.
  Place place_of(std::uint64_t offset, bool with_bytes) const;

  // place_of with the bytes, reading on past the buffer as far as they go:
  // it consumes text, so it is only for use once the reading is over.
  Place place_reading_on(std::uint64_t offset);

  // True when no later read_number can yield a number: the text has ended,
  // or it stops at a byte that is neither white space, a sign nor a digit.
  bool stalled() const;

  // True when a read of the source failed. From then on the text has ended.
  bool failed() const { return failed_; }

  // The source read, and the forms of the scans that read it; for a second
  // pass over the source once this reader is done with it.
  ByteSource& source() const { return source_; }
  scan::Kernels kernels() const { return avx2_ ? scan::Kernels::Avx2 : scan::Kernels::Base; }
  std::size_t buffer_size() const { return capacity_; }
  // Whether places are tracked with their lines left for afterwards, which
  // holds only for a source that can be read again.
  bool lines_afterwards() const;

 private:
  bool refill();
  TextBuffer text() const { return {buf_, end_, delivered_before_}; }
  // Skips white space; false when the text ends first.
  bool skip_space();
  std::size_t apply_byte_rules(std::size_t n);

  // Room around the text: the digit conversion loads the 16 bytes that end
  // at the last digit of a number, so up to 15 bytes before the text (which
  // may begin with a carried CR, one byte before page_); the digit scans
  // load 16 or 64 bytes from any byte of the text up to the one after it,
  // and the block scans look at the byte after a 64-byte block, so up to 64
  // bytes after it (zeroed, so that no scan runs on past the text).
  static constexpr std::size_t kAlign = 4096;
  static constexpr std::size_t kFront = 16;
  static constexpr std::size_t kBack = 64;
  static_assert(kFront >= 16, "room for a 16-byte load that ends at the first page byte");
  static_assert(kBack >= 64, "room for a 64-byte load from the last byte");

  ByteSource& source_;
  std::unique_ptr<unsigned char[]> storage_;  // not zeroed: only the pages used are touched
  unsigned char* const page_;                 // where each read lands, on a page boundary
  unsigned char* buf_;  // this read's text, from a carried CR: buf_[pos_, end_) is unread
  std::size_t capacity_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t delivered_before_ = 0;  // text in the buffers before this one
  bool cr_carried_ = false;             // the last raw byte read is a CR, not yet decided
  bool text_ended_ = false;             // no more text will come from the source
  bool failed_ = false;
  std::uint64_t token_ = 0;
  bool token_at_end_ = false;
  std::uint64_t last_zero_ = 0;

  const bool avx2_;                       // the AVX2 forms of the scans run
  std::unique_ptr<PlaceTracker> places_;  // only when places are tracked
};

}  // namespace vesk
