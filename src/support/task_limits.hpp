// SPDX-License-Identifier: MIT
// The task's own limits, as its statement sets them: at most 99 pieces and
// at most 9 groups. The generator's defaults keep within them, and the
// validator holds an input to them unless told otherwise.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr std::uint32_t kTaskMaxN = 99;
inline constexpr std::uint32_t kTaskMaxM = 9;

}  // namespace vesk
