// SPDX-License-Identifier: MIT
// Numbers as decimal text, for the instances and answers that the programs
// write by the million: no locale, no allocation beyond the string's own.
#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Appends the decimal digits of `v` to `out`.
inline void append_decimal(std::string& out, std::uint64_t v) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out += digits[--n];
}

}  // namespace vesk
