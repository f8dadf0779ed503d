// SPDX-License-Identifier: MIT
// The fuzz check for one input, shared by the libFuzzer target and the
// corpus replay. An input is the task input, the separator "\n%%\n", then
// the answer; without a separator it is an answer to a small fixed task.
// In both parts, "L*K" (digits, a star, up to seven digits) stands for K
// copies of L parted by blanks, so that a short input can hold many pieces
// of one length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk::fuzz {

// Aborts, with a message on stderr, when the library disagrees with itself
// across buffer sizes or with the plain model (on the verdict or the place),
// or takes too long.
void check_one(const std::uint8_t* data, std::size_t size);

}  // namespace vesk::fuzz
