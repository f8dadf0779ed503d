// SPDX-License-Identifier: MIT
// Byte-scanning kernels for the text reader. Each has a portable form and,
// where SSE2 is available, a 16-bytes-at-a-time form with the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/bits.hpp"

// SSE2 under GCC and clang, and under MSVC for x64 or with /arch:SSE2 on
// x86; VESK_NO_SSE2 takes the portable forms.
#if !defined(VESK_NO_SSE2) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#include <emmintrin.h>
#define VESK_SSE2 1
#endif

// AVX2 forms, compiled beside the others under GCC and clang on x86 and
// chosen at run time, so that the program still runs where AVX2 is absent;
// VESK_NO_AVX2 leaves them out.
#if defined(VESK_SSE2) && !defined(VESK_NO_AVX2) && (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define VESK_AVX2 1
#define VESK_TARGET_AVX2 __attribute__((target("avx2,popcnt")))
#endif

namespace vesk::scan {

// Which forms of the kernels a reader runs: those compiled in for every
// processor of the target (portable or SSE2), or the AVX2 forms.
enum class Kernels { Base, Avx2 };

// Whether this processor runs the AVX2 forms.
#ifdef VESK_AVX2
inline bool has_avx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
#else
inline bool has_avx2() { return false; }
#endif

// The fastest forms this processor runs.
inline Kernels best_kernels() { return has_avx2() ? Kernels::Avx2 : Kernels::Base; }

inline constexpr unsigned char kCr = 0x0D;
inline constexpr unsigned char kCtrlZ = 0x1A;

// Tab, LF, VT, FF, CR and space: the only white-space bytes.
inline bool is_space(unsigned char c) {
  // One shift and test: bit c of the mask is set for each white-space byte.
  constexpr std::uint64_t kMask = (1ull << ' ') | (1ull << 0x09) | (1ull << 0x0A) | (1ull << 0x0B) |
                                  (1ull << 0x0C) | (1ull << 0x0D);
  return c < 64 && ((kMask >> c) & 1u) != 0;
}
inline bool is_digit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }
inline bool is_sign(unsigned char c) { return c == '+' || c == '-'; }
// White space that a CR before it may stand beside: every kind but CR.
inline bool is_space_not_cr(unsigned char c) { return c != kCr && is_space(c); }

// The index of the lowest set bit of mask, which must not be 0.
inline unsigned first_bit(unsigned mask) { return bits::lowest_bit(mask); }

// Set bits of x, inline: without a POPCNT instruction in the target, the
// builtin would be a library call.
inline std::uint32_t bit_count(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::uint32_t>((x * 0x0101010101010101ull) >> 56);
}

#ifdef VESK_SSE2
// Byte classes of 16 bytes at once: 0xFF in each lane where the byte is in
// the class. An unsigned range test is a signed compare after a bias.
inline __m128i in_range16(__m128i x, char low, int count) {
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  return _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(x, _mm_set1_epi8(low)), bias),
                        _mm_set1_epi8(static_cast<char>(0x80 + count)));
}
inline __m128i digit16(__m128i x) { return in_range16(x, '0', 10); }
inline __m128i white16(__m128i x) {
  return _mm_or_si128(in_range16(x, 0x09, 5), _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
}
inline __m128i white_not_cr16(__m128i x) {
  return _mm_or_si128(in_range16(x, 0x09, 4), _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
}
// The lanes of m as bits, placed for lane group `k` of a 64-byte block.
inline std::uint64_t bits16(__m128i m, int k) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * k);
}
inline __m128i load16(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

// The first byte in [p, e) at which the byte rules change the text, or e:
// a Ctrl-Z, or a CR that is not followed by white space other than CR
// within [p, e). A CR before such white space may stay in place, being
// white space itself, so CR LF text has no such byte.
inline const unsigned char* find_rule_byte(const unsigned char* p, const unsigned char* e) {
#ifdef VESK_SSE2
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i cz = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  for (; e - p > 16; p += 16) {  // the byte after each of the 16 is in [p, e) too
    const __m128i x = load16(p);
    const __m128i lone_cr = _mm_andnot_si128(white_not_cr16(load16(p + 1)), _mm_cmpeq_epi8(x, cr));
    const unsigned m =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(lone_cr, _mm_cmpeq_epi8(x, cz))));
    if (m != 0) return p + first_bit(m);
  }
#endif
  for (; p < e; ++p) {
    if (*p == kCtrlZ) return p;
    if (*p == kCr && (p + 1 == e || !is_space_not_cr(p[1]))) return p;
  }
  return e;
}

// The first byte in [p, e) that is not white space, or e.
inline const unsigned char* skip_space(const unsigned char* p, const unsigned char* e) {
  while (p < e && is_space(*p)) ++p;
  return p;
}

// The first white-space byte in [p, e), or e.
inline const unsigned char* skip_token(const unsigned char* p, const unsigned char* e) {
  while (p < e && !is_space(*p)) ++p;
  return p;
}

// How many LF bytes [p, e) holds.
inline std::uint64_t count_line_ends(const unsigned char* p, const unsigned char* e) {
  std::uint64_t n = 0;
#ifdef VESK_SSE2
  // Per lane, subtracting the compare's -1 counts up; every 255 blocks the
  // lanes are summed before a count could wrap.
  const __m128i lf = _mm_set1_epi8('\n');
  while (e - p >= 16) {
    __m128i lanes = _mm_setzero_si128();
    for (int k = 0; k < 255 && e - p >= 16; ++k, p += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(load16(p), lf));
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    n += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; p < e; ++p) n += *p == '\n';
  return n;
}

// The last LF byte in [p, e), or nullptr.
inline const unsigned char* find_last_line_end(const unsigned char* p, const unsigned char* e) {
#ifdef VESK_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  for (; e - p >= 16; e -= 16) {
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load16(e - 16), lf)));
    if (m != 0) return e - 16 + bits::highest_bit(m);
  }
#endif
  while (e > p) {
    if (*--e == '\n') return e;
  }
  return nullptr;
}

// The first byte at or after p that is not a digit. The caller guarantees
// a non-digit before the end of readable memory, and 16 readable bytes
// after it.
inline const unsigned char* skip_digits(const unsigned char* p) {
#ifdef VESK_SSE2
  for (;; p += 16) {
    const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(digit16(load16(p))));
    if (digits != 0xFFFF) return p + first_bit(~digits & 0xFFFF);
  }
#else
  while (is_digit(*p)) ++p;
  return p;
#endif
}

// 10^k modulo 2^32, for k < 32.
inline std::uint32_t pow10_mod(std::size_t k) {
  static constexpr std::uint32_t table[32] = {
      1u,          10u,         100u,        1000u,       10000u,      100000u,     1000000u,
      10000000u,   100000000u,  1000000000u, 1410065408u, 1215752192u, 3567587328u, 1316134912u,
      276447232u,  2764472320u, 1874919424u, 1569325056u, 2808348672u, 2313682944u, 1661992960u,
      3735027712u, 2990538752u, 4135583744u, 2701131776u, 1241513984u, 3825205248u, 3892314112u,
      268435456u,  2684354560u, 1073741824u, 2147483648u};
  return table[k];
}

// The value of the 8 bytes ending at q, of which only the last `count`
// (0 to 8) are digits; the bytes before them are read but not used.
// Eight digits at once in one word (SWAR), as described by Wojciech Mula and Daniel Lemire.
inline std::uint32_t tail8(const unsigned char* q, std::size_t count) {
#ifdef VESK_LITTLE_ENDIAN
  static constexpr std::uint64_t kKeep[9] = {0,
                                             0xFF00000000000000ull,
                                             0xFFFF000000000000ull,
                                             0xFFFFFF0000000000ull,
                                             0xFFFFFFFF00000000ull,
                                             0xFFFFFFFFFF000000ull,
                                             0xFFFFFFFFFFFF0000ull,
                                             0xFFFFFFFFFFFFFF00ull,
                                             0xFFFFFFFFFFFFFFFFull};
  std::uint64_t x;
  std::memcpy(&x, q - 8, 8);
  const std::uint64_t keep = kKeep[count];
  x = (x & keep) - (0x3030303030303030ull & keep);  // no borrow: kept bytes are digits
  x = x * 10 + (x >> 8);
  x = (((x & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((x >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
      32;
  return static_cast<std::uint32_t>(x);
#else
  std::uint32_t v = 0;
  for (const unsigned char* p = q - count; p < q; ++p)
    v = v * 10u + static_cast<std::uint32_t>(*p - '0');
  return v;
#endif
}

// `v` followed by the digits [p, q), modulo 2^32. Since 10^32 is a multiple
// of 2^32, only the last 32 digits can change the result. At least 8 bytes
// before q must be readable.
inline std::uint32_t append_digits(std::uint32_t v, const unsigned char* p,
                                   const unsigned char* q) {
  std::size_t count = static_cast<std::size_t>(q - p);
  // The common lengths first: up to 16 digits in two steps, without
  // branches on the length.
  if (count <= 16) {
    const std::size_t low = count < 8 ? count : 8;
    return v * pow10_mod(count) + tail8(q - 8, count - low) * 100000000u + tail8(q, low);
  }
  if (count >= 32) {
    v = 0;
    count = 32;
  } else {
    v *= pow10_mod(count);
  }
  std::uint32_t scale = 1;
  for (; count >= 8; count -= 8, q -= 8) {
    v += tail8(q, 8) * scale;
    scale *= 100000000u;
  }
  if (count > 0) v += tail8(q, count) * scale;
  return v;
}

// Counts the numbers "0", "00", "-0", "+00", ... in [p, e) that end before
// white space or a sign, as long as every byte is white space, a sign or
// '0' and every sign is followed by '0', and at most `max` of them. `p`
// must not follow a digit or a sign. Stores in `*stop` the position right
// after the last counted number (or p). Blocks of 64 bytes go at once; the
// caller finishes the rest byte by byte. Needs a readable byte at e.
inline std::uint32_t count_zero_tokens(const unsigned char* p, const unsigned char* e,
                                       std::uint32_t max, const unsigned char** stop) {
  std::uint32_t n = 0;
  *stop = p;
#ifdef VESK_SSE2
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i plus = _mm_set1_epi8('+');
  const __m128i minus = _mm_set1_epi8('-');
  for (; e - p >= 64; p += 64) {
    // Bit i of z: byte i is '0'; of w: white space; of g: a sign.
    std::uint64_t z = 0, w = 0, g = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i x = load16(p + 16 * k);
      z |= bits16(_mm_cmpeq_epi8(x, zero), k);
      w |= bits16(white16(x), k);
      g |= bits16(_mm_or_si128(_mm_cmpeq_epi8(x, plus), _mm_cmpeq_epi8(x, minus)), k);
    }
    if ((z | w | g) != ~std::uint64_t{0}) break;
    const std::uint64_t zero_after = p[64] == '0' ? 1 : 0;
    if ((g & ~((z >> 1) | (zero_after << 63))) != 0) break;  // a sign without its digit
    // A number ends where a '0' is followed by white space or a sign, the
    // byte after the block included.
    const std::uint64_t after = is_space(p[64]) || is_sign(p[64]) ? 1 : 0;
    const std::uint64_t ends = z & (((w | g) >> 1) | (after << 63));
    const std::uint32_t count = bit_count(ends);
    if (count > max - n) break;
    n += count;
    if (ends != 0) *stop = p + bits::highest_bit(ends) + 1;
  }
#else
  (void)e;
  (void)max;
#endif
  return n;
}

// Reads the numbers of [p, e) while it is made of 64-byte blocks that hold
// only digits and white space, at most `max` of them, into `out`, and
// returns how many. Each number must end before the last byte of the
// text, so that no number is cut at the end of the buffer. `p` must not
// follow a digit. Stores in `*stop` the position right after the last
// number read (or p); the caller reads on from there. With `first_at`, the
// position of each number's first digit, counted from p, goes there too.
inline std::size_t read_plain_numbers(const unsigned char* p, const unsigned char* e,
                                      std::uint32_t* out, std::size_t max,
                                      const unsigned char** stop, std::uint64_t* first_at) {
  const unsigned char* const base = p;
  std::size_t n = 0;
  *stop = p;
#ifdef VESK_SSE2
  const unsigned char* open = nullptr;  // a number that runs on past its block
  std::uint64_t carry = 0;              // the last byte of the block before is a digit
  for (; e - p > 64; p += 64) {
    std::uint64_t d = 0, w = 0;  // bit i: byte i is a digit; is white space
    for (int k = 0; k < 4; ++k) {
      const __m128i x = load16(p + 16 * k);
      d |= bits16(digit16(x), k);
      w |= bits16(white16(x), k);
    }
    if ((d | w) != ~std::uint64_t{0}) break;
    const std::uint64_t after = is_digit(p[64]) ? 1 : 0;
    std::uint64_t starts = d & ~((d << 1) | carry);
    std::uint64_t ends = d & ~((d >> 1) | (after << 63));
    for (; ends != 0; ends &= ends - 1) {
      if (n == max) return n;
      const unsigned char* first = open;
      if (first != nullptr) {
        open = nullptr;
      } else {
        first = p + bits::lowest_bit(starts);
        starts &= starts - 1;
      }
      const unsigned char* last = p + bits::lowest_bit(ends) + 1;
      if (first_at != nullptr) first_at[n] = static_cast<std::uint64_t>(first - base);
      out[n++] = append_digits(0, first, last);
      *stop = last;
    }
    if (starts != 0) open = p + bits::lowest_bit(starts);
    carry = d >> 63;
  }
#else
  (void)e;
  (void)out;
  (void)max;
  (void)first_at;
  (void)base;
#endif
  return n;
}

#ifdef VESK_AVX2
// The AVX2 forms: the same results as the forms above, 64 bytes a step where
// those take 16. Each falls back to them for the rest of its bytes.
namespace avx2 {

VESK_TARGET_AVX2 inline __m256i load32(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
VESK_TARGET_AVX2 inline __m256i in_range32(__m256i x, char low, int count) {
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + count)),
                           _mm256_xor_si256(_mm256_sub_epi8(x, _mm256_set1_epi8(low)), bias));
}
VESK_TARGET_AVX2 inline __m256i white32(__m256i x) {
  return _mm256_or_si256(in_range32(x, 0x09, 5), _mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')));
}
VESK_TARGET_AVX2 inline __m256i white_not_cr32(__m256i x) {
  return _mm256_or_si256(in_range32(x, 0x09, 4), _mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')));
}
// The lanes of two masks as the 64 bits of a block.
VESK_TARGET_AVX2 inline std::uint64_t bits64(__m256i low, __m256i high) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// As scan::find_rule_byte.
VESK_TARGET_AVX2 inline const unsigned char* find_rule_byte(const unsigned char* p,
                                                            const unsigned char* e) {
  const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCr));
  const __m256i cz = _mm256_set1_epi8(static_cast<char>(kCtrlZ));
  for (; e - p > 64; p += 64) {  // the byte after each of the 64 is in [p, e) too
    // Most blocks hold neither byte; only those that do get the full test.
    const __m256i a = load32(p), b = load32(p + 32);
    const __m256i some =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, cz)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, cz)));
    if (_mm256_testz_si256(some, some) != 0) continue;
    __m256i m[2];
    for (int k = 0; k < 2; ++k) {
      const __m256i x = load32(p + 32 * k);
      const __m256i lone_cr =
          _mm256_andnot_si256(white_not_cr32(load32(p + 32 * k + 1)), _mm256_cmpeq_epi8(x, cr));
      m[k] = _mm256_or_si256(lone_cr, _mm256_cmpeq_epi8(x, cz));
    }
    const std::uint64_t found = bits64(m[0], m[1]);
    if (found != 0) return p + bits::lowest_bit(found);
  }
  return scan::find_rule_byte(p, e);
}

// As scan::skip_digits, 64 bytes a step, with 64 readable bytes after the
// non-digit.
VESK_TARGET_AVX2 inline const unsigned char* skip_digits(const unsigned char* p) {
  for (;; p += 64) {
    const __m256i low = in_range32(load32(p), '0', 10);
    const __m256i high = in_range32(load32(p + 32), '0', 10);
    const __m256i both = _mm256_and_si256(low, high);
    if (static_cast<std::uint32_t>(_mm256_movemask_epi8(both)) != 0xFFFFFFFFu)
      return p + bits::lowest_bit(~bits64(low, high));
  }
}

// As scan::count_zero_tokens.
VESK_TARGET_AVX2 inline std::uint32_t count_zero_tokens(const unsigned char* p,
                                                        const unsigned char* e, std::uint32_t max,
                                                        const unsigned char** stop) {
  std::uint32_t n = 0;
  *stop = p;
  const __m256i zero = _mm256_set1_epi8('0');
  const __m256i plus = _mm256_set1_epi8('+');
  const __m256i minus = _mm256_set1_epi8('-');
  for (; e - p >= 64; p += 64) {
    const __m256i x0 = load32(p), x1 = load32(p + 32);
    // Bit i of z: byte i is '0'; of w: white space; of g: a sign.
    const std::uint64_t z = bits64(_mm256_cmpeq_epi8(x0, zero), _mm256_cmpeq_epi8(x1, zero));
    const std::uint64_t w = bits64(white32(x0), white32(x1));
    const std::uint64_t g =
        bits64(_mm256_or_si256(_mm256_cmpeq_epi8(x0, plus), _mm256_cmpeq_epi8(x0, minus)),
               _mm256_or_si256(_mm256_cmpeq_epi8(x1, plus), _mm256_cmpeq_epi8(x1, minus)));
    if ((z | w | g) != ~std::uint64_t{0}) break;
    const std::uint64_t zero_after = p[64] == '0' ? 1 : 0;
    if ((g & ~((z >> 1) | (zero_after << 63))) != 0) break;  // a sign without its digit
    const std::uint64_t after = is_space(p[64]) || is_sign(p[64]) ? 1 : 0;
    const std::uint64_t ends = z & (((w | g) >> 1) | (after << 63));
    const auto count = static_cast<std::uint32_t>(__builtin_popcountll(ends));
    if (count > max - n) break;
    n += count;
    if (ends != 0) *stop = p + bits::highest_bit(ends) + 1;
  }
  return n;
}

// As scan::append_digits(0, q - count, q) for 1 to 16 digits, at least 16
// bytes before q readable: the digits go into one register, are weighted
// in pairs, fours and eights by multiply-adds (SSSE3), and the two groups
// of eight are joined.
VESK_TARGET_AVX2 inline std::uint32_t digits16(const unsigned char* q, std::size_t count) {
  __m128i x =
      _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 16)), _mm_set1_epi8('0'));
  // Only the last `count` lanes hold digits of the number.
  const __m128i lane = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  x = _mm_and_si128(x, _mm_cmpgt_epi8(lane, _mm_set1_epi8(static_cast<char>(15 - count))));
  x = _mm_maddubs_epi16(x, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
  x = _mm_madd_epi16(x, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  x = _mm_packs_epi32(x, x);  // each group of four digits is at most 9999
  x = _mm_madd_epi16(x, _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(x));
  const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
  return high * 100000000u + low;
}

// As scan::read_plain_numbers.
VESK_TARGET_AVX2 inline std::size_t read_plain_numbers(const unsigned char* p,
                                                       const unsigned char* e, std::uint32_t* out,
                                                       std::size_t max, const unsigned char** stop,
                                                       std::uint64_t* first_at) {
  const unsigned char* const base = p;
  const unsigned char* done = p;  // right after the last number read
  std::size_t n = 0;
  const unsigned char* open = nullptr;  // a number that runs on past its block
  std::uint64_t carry = 0;              // the last byte of the block before is a digit
  for (; e - p > 64; p += 64) {
    const __m256i x0 = load32(p), x1 = load32(p + 32);
    // Bit i: byte i is a digit; is white space.
    const std::uint64_t d = bits64(in_range32(x0, '0', 10), in_range32(x1, '0', 10));
    const std::uint64_t w = bits64(white32(x0), white32(x1));
    if ((d | w) != ~std::uint64_t{0}) break;
    const std::uint64_t after = is_digit(p[64]) ? 1 : 0;
    std::uint64_t starts = d & ~((d << 1) | carry);
    std::uint64_t ends = d & ~((d >> 1) | (after << 63));
    for (; ends != 0; ends &= ends - 1) {
      if (n == max) break;
      const unsigned char* first = open;
      if (first != nullptr) {
        open = nullptr;
      } else {
        first = p + bits::lowest_bit(starts);
        starts &= starts - 1;
      }
      const unsigned char* last = p + bits::lowest_bit(ends) + 1;
      const auto count = static_cast<std::size_t>(last - first);
      if (first_at != nullptr) first_at[n] = static_cast<std::uint64_t>(first - base);
      out[n++] = count <= 16 ? digits16(last, count) : scan::append_digits(0, first, last);
      done = last;
    }
    if (ends != 0) break;
    if (starts != 0) open = p + bits::lowest_bit(starts);
    carry = d >> 63;
  }
  *stop = done;
  return n;
}

}  // namespace avx2
#endif

}  // namespace vesk::scan
