// Buffer sizes every table runs at: the smallest, sizes that split tokens
// and 16-byte blocks at every offset, and the default.
#pragma once

#include <cstddef>

#include "reader.hpp"

namespace vesk::test {
inline constexpr std::size_t kBufferSizes[] = {1, 2, 3, 7, 17, 64, kDefaultBufferSize};
}
