// SPDX-License-Identifier: MIT
// clang-format off
#include "compaction/tricky.hpp"

#include <cinttypes>
#include <cstdio>

#define R "r"
#define JOIN(a, b) \
  a ## b  // a directive that goes on, with a comment at its end
  #define INDENTED 5

namespace tricky {

std::string operator""_w(const char* text, std::size_t size) {
  return std::string(text, size) + "w";
}

std::string literals() {
  std::string s = "a  b // not a comment /* nor this */ ; [ ] \\ \" '";
  s += '"';
  s += '\'';
  s += '\\';
  s += R "x";        // the macro R, then "x": no raw string
  s += R"(raw  "string" // with ; [ ] \ and spaces)";
  s += R"end(a )" inside )end" + std::string("|");
  s += u8R"(
    indented  raw
	line)";
  s += "tab	inside";
  s += "ab"_w;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRIu64 "|%d", std::uint64_t{42}, INDENTED);
  s += buffer;
  s += L"wide"[0] == L'w' ? "L" : "?";
  return s;
}

long operators(long a, long b) {
  long* p = &b;
  long i = a;
  long j = b;
  long r = a - -b;
  r += a + +b;
  r += a / *p;      /* a / *p, never a comment */
  r += i + ++j;
  r += i - --j;
  r += 0xE + 1;
  r += static_cast<long>(1e+2 + 0x1p-3 * 8 - .5 + 1.);
  r += 1'000'000 + 'x';
  r += JOIN(1, 2);
  int/**/x = 3;
  r += x;
	r += a & b;
  r += after_comment();
  return r;
}

}  // namespace tricky

