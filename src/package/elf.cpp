// SPDX-License-Identifier: MIT
#include "package/elf.hpp"

#include <cstdint>

namespace vesk::package {

bool is_dynamic_elf(std::string_view b) {
  constexpr std::size_t kHeaderSize = 64;
  constexpr std::uint64_t kInterpreter = 3;  // PT_INTERP
  if (b.size() < kHeaderSize ||
      b.substr(0, 4) !=
          "\x7F"
          "ELF" ||
      b[4] != 2 || b[5] != 1)
    return false;  // 64-bit little-endian only; the build makes nothing else
  const auto u = [&b](std::uint64_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
      v = (v << 8) |
          static_cast<unsigned char>(b[static_cast<std::size_t>(at) + static_cast<std::size_t>(i)]);
    return v;
  };
  const std::uint64_t phoff = u(0x20, 8), phentsize = u(0x36, 2), phnum = u(0x38, 2);
  if (phentsize < 4) return false;
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::uint64_t at = phoff + i * phentsize;
    if (at > b.size() || b.size() - at < 4) return false;
    if (u(at, 4) == kInterpreter) return true;
  }
  return false;
}

}  // namespace vesk::package
