// SPDX-License-Identifier: MIT
#include "support/quote.hpp"

namespace vesk {

// Escapes raw bytes to printable ASCII in one pass, stopping at the input limit or the output
// limit, whichever comes first; quote_path shares it with limits of its own.
std::string quote_bytes(std::string_view bytes, std::size_t max_bytes, std::size_t budget) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t used = 0;
  for (; used < bytes.size() && used < max_bytes; ++used) {
    const auto c = static_cast<unsigned char>(bytes[used]);
    char piece[5];
    std::size_t len = 0;
    if (c == '\\' || c == '"') {
      piece[len++] = '\\';
      piece[len++] = static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      piece[len++] = static_cast<char>(c);
    } else {
      piece[len++] = '\\';
      piece[len++] = 'x';
      piece[len++] = kHex[c >> 4];
      piece[len++] = kHex[c & 15];
    }
    // Tested before appending, so no escape is split: with 94 characters out and a budget of 96, a
    // four-character \x0A is left out whole.
    if (out.size() + len > budget) break;
    out.append(piece, len);
  }
  // The dots are not counted in `budget`, so the result can be up to budget + 3 characters long.
  if (used < bytes.size()) out += "...";
  return out;
}

std::string quote_path(std::string_view path) { return quote_bytes(path, 120, 120); }

}  // namespace vesk
