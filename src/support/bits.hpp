// SPDX-License-Identifier: MIT
// Bit scans, a prefetch hint and the byte order, through the compiler's own
// means where it has them and plain C++ elsewhere, so that the single-file
// programs compile with GCC, clang and MSVC alike. VESK_NO_BUILTINS takes
// the plain forms everywhere, so that the tests reach them.
#pragma once

#include <cstdint>

#if !defined(VESK_NO_BUILTINS) && (defined(__GNUC__) || defined(__clang__))
#define VESK_GNU_BUILTINS 1
#elif !defined(VESK_NO_BUILTINS) && defined(_MSC_VER)
#include <intrin.h>
#define VESK_MSVC_INTRINSICS 1
#endif

// Little-endian targets, where eight bytes load as one word, first byte
// lowest. VESK_NO_BUILTINS takes the byte-at-a-time form of other targets.
#if defined(VESK_NO_BUILTINS)
#elif (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || \
    (defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86) || defined(_M_ARM64)))
#define VESK_LITTLE_ENDIAN 1
#endif

namespace vesk::bits {

// The index of the lowest set bit of x, which must not be 0.
inline unsigned lowest_bit(std::uint64_t x) {
#if defined(VESK_GNU_BUILTINS)
  return static_cast<unsigned>(__builtin_ctzll(x));
#elif defined(VESK_MSVC_INTRINSICS) && (defined(_M_X64) || defined(_M_ARM64))
  unsigned long i = 0;
  _BitScanForward64(&i, x);
  return static_cast<unsigned>(i);
#else
  unsigned i = 0;
  for (; (x & 1) == 0; x >>= 1) ++i;
  return i;
#endif
}

// The index of the highest set bit of x, which must not be 0.
inline unsigned highest_bit(std::uint64_t x) {
#if defined(VESK_GNU_BUILTINS)
  return static_cast<unsigned>(63 - __builtin_clzll(x));
#elif defined(VESK_MSVC_INTRINSICS) && (defined(_M_X64) || defined(_M_ARM64))
  unsigned long i = 0;
  _BitScanReverse64(&i, x);
  return static_cast<unsigned>(i);
#else
  unsigned i = 0;
  while ((x >>= 1) != 0) ++i;
  return i;
#endif
}

// Asks for the cache line at p to be loaded; a hint only.
inline void prefetch(const void* p) {
#if defined(VESK_GNU_BUILTINS)
  __builtin_prefetch(p);
#elif defined(VESK_MSVC_INTRINSICS) && (defined(_M_X64) || defined(_M_IX86))
  _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
#else
  (void)p;
#endif
}

}  // namespace vesk::bits
