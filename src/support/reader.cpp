// SPDX-License-Identifier: MIT
#include "support/reader.hpp"

#include <algorithm>
#include <cstring>

#include "support/line_scan.hpp"
#include "support/scan.hpp"

namespace vesk {

using scan::is_digit;
using scan::is_sign;
using scan::is_space;

namespace {

// The scans in the form the reader runs.
const unsigned char* find_rule_byte(bool avx2, const unsigned char* p, const unsigned char* e) {
#ifdef VESK_AVX2
  if (avx2) return scan::avx2::find_rule_byte(p, e);
#endif
  (void)avx2;
  return scan::find_rule_byte(p, e);
}

const unsigned char* skip_digits(bool avx2, const unsigned char* p) {
#ifdef VESK_AVX2
  if (avx2) return scan::avx2::skip_digits(p);
#endif
  (void)avx2;
  return scan::skip_digits(p);
}

std::uint32_t count_zero_tokens(bool avx2, const unsigned char* p, const unsigned char* e,
                                std::uint32_t max, const unsigned char** stop) {
#ifdef VESK_AVX2
  if (avx2) return scan::avx2::count_zero_tokens(p, e, max, stop);
#endif
  (void)avx2;
  return scan::count_zero_tokens(p, e, max, stop);
}

std::size_t read_plain_numbers(bool avx2, const unsigned char* p, const unsigned char* e,
                               std::uint32_t* out, std::size_t max, const unsigned char** stop,
                               std::uint64_t* first_at) {
#ifdef VESK_AVX2
  if (avx2) return scan::avx2::read_plain_numbers(p, e, out, max, stop, first_at);
#endif
  (void)avx2;
  return scan::read_plain_numbers(p, e, out, max, stop, first_at);
}

}  // namespace

Reader::Reader(ByteSource& source, std::size_t buffer_size, bool track_places,
               scan::Kernels kernels, bool lines_afterwards)
    : source_(source),
      // One byte more than a read fills, for a CR carried to the next read.
      storage_(
          new unsigned char[kAlign + kFront + std::max<std::size_t>(buffer_size, 1) + 1 + kBack]),
      // The kernel copies a read into a page-aligned buffer at full speed;
      // at some offsets into a page the copy takes twice as long.
      page_(storage_.get() + kFront +
            (kAlign - (reinterpret_cast<std::uintptr_t>(storage_.get()) + kFront) % kAlign) %
                kAlign),
      buf_(page_),
      capacity_(std::max<std::size_t>(buffer_size, 1)),
      avx2_(kernels == scan::Kernels::Avx2 && scan::has_avx2()),
      places_(track_places ? new PlaceTracker(lines_afterwards, avx2_) : nullptr) {
  std::memset(page_ - kFront, 0, kFront);  // 8-byte loads may read it; keep it defined
}

// Turns the n raw bytes at buf_ into text, in place, and returns its length.
// A CR is dropped and the byte after it kept as it is; the first other
// Ctrl-Z ends the text. A CR followed by white space other than CR stays in
// place instead: it is white space itself, so the numbers and words are the
// same, and CR LF text needs no moving at all (see scan::find_rule_byte). A CR
// that ends the bytes is left for the next read, which decides it with the
// byte after it, so that the text is the same however the bytes are read.
std::size_t Reader::apply_byte_rules(std::size_t n) {
  std::size_t r = 0, w = 0;
  while (r < n) {
    const std::size_t s =
        static_cast<std::size_t>(find_rule_byte(avx2_, buf_ + r, buf_ + n) - buf_);
    if (w != r) std::memmove(buf_ + w, buf_ + r, s - r);
    w += s - r;
    r = s;
    if (r == n) break;
    if (buf_[r] == scan::kCtrlZ) {
      text_ended_ = true;
      break;
    }
    if (++r == n) {
      cr_carried_ = true;
      break;
    }
    if (places_) places_->dropped_before(w);
    buf_[w++] = buf_[r++];
  }
  return w;
}

// Loads more text; false once there is none. Only called with nothing unread.
bool Reader::refill() {
  if (places_) places_->retire(text(), token_);
  delivered_before_ += end_;
  while (!text_ended_) {
    // A carried CR stands right before the page, so that every read lands on it.
    const std::size_t carried = cr_carried_ ? 1 : 0;
    buf_ = page_ - carried;
    const std::ptrdiff_t n = source_.read(page_, capacity_);
    if (n <= 0) {
      failed_ = n < 0;
      text_ended_ = true;  // a CR as the last byte delivers nothing
      break;
    }
    if (carried != 0) buf_[0] = scan::kCr;
    cr_carried_ = false;
    const std::size_t total = static_cast<std::size_t>(n) + carried;
    pos_ = 0;
    end_ = apply_byte_rules(total);
    // A non-digit, non-space byte after the text stops the scanning loops.
    std::memset(buf_ + end_, 0, kBack);
    const std::size_t raw = total - (cr_carried_ ? 1 : 0);
    if (end_ > 0) {
      if (places_) places_->began(raw);
      return true;
    }
    if (places_) places_->skipped(raw);
  }
  pos_ = end_ = 0;
  if (places_) places_->began(0);
  std::memset(buf_, 0, kBack);
  return false;
}

// Place tracking.

std::uint64_t PlaceTracker::raw_offset(std::size_t at) const {
  const auto dropped = std::upper_bound(drops_.begin(), drops_.end(), at) - drops_.begin();
  return raw_before_ + at + static_cast<std::uint64_t>(dropped);
}

bool PlaceTracker::append_token_bytes(std::string& bytes, const TextBuffer& text,
                                      std::size_t from) {
  std::size_t k = from;
  while (k < text.size && bytes.size() < kPlaceBytes && !is_space(text.data[k]))
    bytes += static_cast<char>(text.data[k++]);
  return k == text.size && bytes.size() < kPlaceBytes;
}

// The buffer's line ends are counted once, when first needed.
std::uint64_t PlaceTracker::buffer_lines(const TextBuffer& text) const {
  if (buffer_lines_ < 0)
    buffer_lines_ =
        static_cast<std::int64_t>(scan::count_line_ends(avx2_, text.data, text.data + text.size));
  return static_cast<std::uint64_t>(buffer_lines_);
}

Place PlaceTracker::buffered_place(const TextBuffer& text, std::size_t at, bool with_bytes,
                                   bool* open) const {
  Place p;
  p.known = true;
  const std::uint64_t raw = raw_offset(at);
  p.offset = raw;
  if (with_bytes) *open = append_token_bytes(p.bytes, text, at);
  if (afterwards_) return p;
  // Those after `at` are few.
  p.line = lines_before_ + buffer_lines(text) -
           scan::count_line_ends(text.data + at, text.data + text.size) + 1;
  const unsigned char* lf = scan::find_last_line_end(text.data, text.data + at);
  const std::int64_t line_start =
      lf != nullptr
          ? static_cast<std::int64_t>(raw_offset(static_cast<std::size_t>(lf - text.data)))
          : last_line_end_;
  p.column = static_cast<std::uint64_t>(static_cast<std::int64_t>(raw) - line_start);
  return p;
}

void PlaceTracker::retire(const TextBuffer& text, std::uint64_t token) {
  // Only a token that runs on to the end of the buffer may still be asked
  // for; any other is done with before the next refill. Its bytes go on in
  // the next buffers, up to white space.
  if (token >= text.offset && token < text.offset + text.size) {
    const std::size_t at = static_cast<std::size_t>(token - text.offset);
    if (scan::skip_token(text.data + at, text.data + text.size) == text.data + text.size) {
      token_place_ = buffered_place(text, at, true, &token_place_open_);
      token_place_at_ = token;
    }
  } else if (token_place_at_ == token && token_place_open_) {
    token_place_open_ = append_token_bytes(token_place_.bytes, text, 0);
  }
  const std::uint64_t lines = afterwards_ ? 0 : buffer_lines(text);
  // A buffer without a line end leaves the last one where it was.
  if (lines > 0) {
    const unsigned char* lf = scan::find_last_line_end(text.data, text.data + text.size);
    last_line_end_ =
        static_cast<std::int64_t>(raw_offset(static_cast<std::size_t>(lf - text.data)));
  }
  lines_before_ += lines;
  buffer_lines_ = -1;
  raw_before_ += raw_size_;
  drops_.clear();
}

Place PlaceTracker::place(const TextBuffer& text, std::uint64_t offset, bool with_bytes,
                          bool* open) const {
  *open = false;
  Place p;
  if (offset >= text.offset && offset < text.offset + text.size) {
    p = buffered_place(text, static_cast<std::size_t>(offset - text.offset), with_bytes, open);
  } else if (offset == token_place_at_) {
    // A token that began in a buffer already gone: its bytes go on at the
    // start of this one.
    p = token_place_;
    *open = with_bytes && token_place_open_ && append_token_bytes(p.bytes, text, 0);
  } else {
    return Place{};
  }
  if (!with_bytes) p.bytes.clear();
  return p;
}

bool find_line(ByteSource& source, Place& p, scan::Kernels kernels) {
  if (!p.known || p.at_end || !source.seek(0)) return false;
  const bool avx2 = kernels == scan::Kernels::Avx2 && scan::has_avx2();
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::unique_ptr<unsigned char[]> chunk(new unsigned char[kChunk]);
  std::uint64_t lines = 0, at = 0;
  std::int64_t line_start = -1;  // the raw offset of the last LF before the place
  while (at < p.offset) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, p.offset - at));
    const std::ptrdiff_t n = source.read(chunk.get(), want);
    if (n <= 0) return false;
    const unsigned char* const e = chunk.get() + n;
    lines += scan::count_line_ends(avx2, chunk.get(), e);
    if (const unsigned char* lf = scan::find_last_line_end(chunk.get(), e); lf != nullptr)
      line_start = static_cast<std::int64_t>(at + static_cast<std::uint64_t>(lf - chunk.get()));
    at += static_cast<std::uint64_t>(n);
  }
  p.line = lines + 1;
  p.column = static_cast<std::uint64_t>(static_cast<std::int64_t>(p.offset) - line_start);
  return true;
}

// The reader's queries of places.

bool Reader::lines_afterwards() const { return places_ && places_->lines_afterwards(); }

Place Reader::place_of(std::uint64_t offset, bool with_bytes) const {
  if (!places_) return Place{};
  bool open = false;
  return places_->place(text(), offset, with_bytes, &open);
}

Place Reader::place_reading_on(std::uint64_t offset) {
  if (!places_) return Place{};
  bool open = false;
  Place p = places_->place(text(), offset, true, &open);
  if (open) {
    pos_ = end_;  // the bytes go on where the buffer ends
    while (p.bytes.size() < kPlaceBytes) {
      const int c = read_char();
      if (c < 0 || is_space(static_cast<unsigned char>(c))) break;
      p.bytes += static_cast<char>(c);
    }
  }
  return p;
}

bool Reader::skip_space() {
  for (;;) {
    pos_ = static_cast<std::size_t>(scan::skip_space(buf_ + pos_, buf_ + end_) - buf_);
    if (pos_ < end_) return true;
    if (!refill()) return false;
  }
}

ReadResult Reader::read_number(std::uint32_t& out) {
  const bool more = skip_space();
  token_ = delivered_before_ + pos_;
  token_at_end_ = !more;
  if (!more) return ReadResult::End;
  bool negative = false;
  if (is_sign(buf_[pos_])) {
    negative = buf_[pos_] == '-';
    if (++pos_ == end_ && !refill()) return ReadResult::End;
  }
  if (!is_digit(buf_[pos_])) return ReadResult::NoMatch;  // that byte stays unread

  // The digits may run on through any number of buffers.
  std::uint32_t value = 0;
  for (;;) {
    const unsigned char* p = buf_ + pos_;
    const unsigned char* q = skip_digits(avx2_, p);
    value = scan::append_digits(value, p, q);
    pos_ = static_cast<std::size_t>(q - buf_);
    if (pos_ < end_ || !refill()) break;
  }
  out = negative ? 0u - value : value;
  return ReadResult::Ok;
}

std::size_t Reader::read_buffered(std::uint32_t* out, std::size_t max, std::uint64_t* starts) {
  const unsigned char* const e = buf_ + end_;
  const unsigned char* p = nullptr;
  // Plain stretches of digits and white space go 64 bytes at a time.
  std::size_t k = read_plain_numbers(avx2_, buf_ + pos_, e, out, max, &p, starts);
  if (starts != nullptr) {
    for (std::size_t i = 0; i < k; ++i) starts[i] += delivered_before_ + pos_;
  }
  while (k < max) {
    const unsigned char* t = scan::skip_space(p, e);
    if (t == e) break;
    const unsigned char* first = t;
    const bool negative = *t == '-';
    if (is_sign(*t)) ++t;
    if (!is_digit(*t)) break;  // the byte after the text is not a digit either
    const unsigned char* q = skip_digits(avx2_, t);
    if (q == e) break;  // the digits may go on in the next buffer
    const std::uint32_t value = scan::append_digits(0, t, q);
    if (starts != nullptr) starts[k] = delivered_before_ + static_cast<std::uint64_t>(first - buf_);
    out[k++] = negative ? 0u - value : value;
    p = q;
  }
  pos_ = static_cast<std::size_t>(p - buf_);
  return k;
}

ReadResult Reader::read_word() {
  const bool more = skip_space();
  token_ = delivered_before_ + pos_;
  token_at_end_ = !more;
  return more ? ReadResult::Ok : ReadResult::End;
}

int Reader::read_char() {
  if (pos_ == end_ && !refill()) return -1;
  return buf_[pos_++];
}

std::uint32_t Reader::skip_zeros(std::uint32_t max) {
  const unsigned char* const e = buf_ + end_;
  const unsigned char* p = nullptr;
  std::uint32_t n = count_zero_tokens(avx2_, buf_ + pos_, e, max, &p);
  const unsigned char* done = p;
  while (n < max) {
    const unsigned char* t = scan::skip_space(p, e);
    if (t < e && is_sign(*t)) ++t;
    if (t >= e || *t != '0') break;
    const unsigned char* z = t + 1;
    while (*z == '0') ++z;  // the byte after the text is not '0'
    // A number ends at white space or at the sign of the next one; at the
    // end of the buffer it may go on, so read_number takes it.
    if (z == e || !(is_space(*z) || is_sign(*z))) break;
    p = done = z;
    ++n;
  }
  if (places_ && n > 0) {
    // Back from its end over its zeros and sign to its first byte.
    const unsigned char* first = done;
    while (first > buf_ && first[-1] == '0') --first;
    if (first > buf_ && is_sign(first[-1])) --first;
    last_zero_ = delivered_before_ + static_cast<std::uint64_t>(first - buf_);
  }
  pos_ = static_cast<std::size_t>(done - buf_);
  return n;
}

bool Reader::stalled() const {
  if (pos_ == end_) return text_ended_;
  const unsigned char c = buf_[pos_];
  return !is_space(c) && !is_sign(c) && !is_digit(c);
}

}  // namespace vesk
