// SPDX-License-Identifier: MIT
// Tasks and answers made from seeds, in the shapes where the ways of judging
// could part: many pieces, repeated and distinct lengths, lengths near the
// radix digits' edges, 0 and 2^32 - 1, a sample that misjudges the distinct
// lengths, faults of every kind near one another, CR LF, lone CRs, Ctrl-Z,
// signs, blanks and binary bytes.
#pragma once

#include <cstdint>
#include <string>

namespace vesk::fuzz {

struct Case {
  std::string task, answer;  // the bytes of the task input and of the answer
};

// The case of `seed`; with `large`, the task has 65536 pieces or more.
Case make_case(std::uint64_t seed, bool large);

}  // namespace vesk::fuzz
