// SPDX-License-Identifier: MIT
// A plain model of the checker, for the fuzz harness: it reads one byte at a
// time and searches the pool as a table scan, with none of the shortcuts of
// the library. The library must reach the same verdict, at the same place,
// on every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/verdict.hpp"

namespace vesk::fuzz {

// Where the check ended in the answer's raw bytes; lines counted by LF and
// columns in bytes, from 1.
struct ModelPlace {
  bool at_end = false;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::string bytes;  // the token's text up to white space, at most 33 bytes
};

struct ModelResult {
  Verdict verdict = Verdict::Correct;
  ModelPlace place;  // for every verdict but WrongLengthCount and Correct
};

// Tables of up to this many lengths are searched entry by entry, longer
// ones by their counts.
inline constexpr std::size_t kModelScanned = 4096;

ModelResult model_check(std::string_view task_input, std::string_view answer);

}  // namespace vesk::fuzz
