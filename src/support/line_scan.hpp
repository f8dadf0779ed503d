// SPDX-License-Identifier: MIT
// Line ends for places: counted in wide blocks, in the form the processor
// runs best, so that a place costs the reading little.
#pragma once

#include <cstdint>

#include "support/scan.hpp"

namespace vesk::scan {

#ifdef VESK_AVX2
namespace avx2 {

// As scan::count_line_ends, 32 bytes a step.
VESK_TARGET_AVX2 inline std::uint64_t count_line_ends(const unsigned char* p,
                                                      const unsigned char* e) {
  std::uint64_t n = 0;
  const __m256i lf = _mm256_set1_epi8('\n');
  // Per lane, subtracting the compare's -1 counts up; every 255 steps the
  // lanes are summed before a count could wrap.
  while (e - p >= 32) {
    __m256i lanes = _mm256_setzero_si256();
    for (int k = 0; k < 255 && e - p >= 32; ++k, p += 32)
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(load32(p), lf));
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i two =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    n += static_cast<std::uint64_t>(_mm_cvtsi128_si32(two)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(two, 8)));
  }
  return n + scan::count_line_ends(p, e);
}

}  // namespace avx2
#endif

// scan::count_line_ends in the AVX2 form where `avx2` says it runs.
inline std::uint64_t count_line_ends(bool avx2, const unsigned char* p, const unsigned char* e) {
#ifdef VESK_AVX2
  if (avx2) return avx2::count_line_ends(p, e);
#endif
  (void)avx2;
  return count_line_ends(p, e);
}

}  // namespace vesk::scan
