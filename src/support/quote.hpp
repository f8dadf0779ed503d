// SPDX-License-Identifier: MIT
// Bytes as messages show them: printable ASCII only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

// `bytes` with only printable ASCII: \\, \" and \xHH escapes, cut after
// `max_bytes` bytes or where the escaped text would pass `budget` characters;
// "..." marks a cut.
std::string quote_bytes(std::string_view bytes, std::size_t max_bytes = 32,
                        std::size_t budget = 96);

// A path as messages show it: escaped like quoted bytes, and cut when it is
// long.
std::string quote_path(std::string_view path);

}  // namespace vesk
