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
#include <string_view>

namespace vesk::fuzz {

// Aborts, with a message on stderr, when the library disagrees with itself
// (across buffer sizes, splits of the reads, forms of the byte scans, the
// two matchings and the choice between them) or with the plain model (on
// the verdict or the place), or takes too long.
void check_one(const std::uint8_t* data, std::size_t size);

// The same checks on a task input and an answer as they are, with `seed`
// choosing where the reads of the answer are cut short.
void check_case(std::string_view task_input, std::string_view answer, std::uint64_t seed);

}  // namespace vesk::fuzz
