// SPDX-License-Identifier: MIT
// The answer check: judges an answer against the task data.
#pragma once

#include "check/task_input.hpp"
#include "check/verdict.hpp"
#include "support/platform.hpp"
#include "support/reader.hpp"

namespace vesk {

inline constexpr const char* kAnswerName = "vesk.out";

// Where and why the check ended, as far as the check itself knows it; the
// rest is derived afterwards (see explain.hpp).
struct CheckDetail {
  std::uint32_t group = 0;    // the group concerned, from 1; 0 when none
  std::uint32_t index = 0;    // the length within that group, from 1; 0 for its count
  std::uint32_t value = 0;    // the length that was not found
  std::uint32_t total = 0;    // what the group added up to
  std::uint32_t counted = 0;  // the group counts read, added modulo 2^32
  std::uint64_t numbers = 0;  // numbers the check took, the last one it looked at included
  bool had_value = false;     // some piece had the length that was not found
  int error = 0;              // for MissingOutput, the errno of the failed open or read
  // Where the check ended, when the reader tracks places: the number or
  // word at fault, or where a number was due, with the bytes there; for
  // WrongSum, the last number taken.
  Place place;
};

// How the lengths an answer names are matched to the pieces. Both give the
// same verdicts; they differ in speed.
enum class Matching {
  Automatic,  // Sorted for many distinct lengths without a detail, else Lookup
  Lookup,     // each length looked up in the pool as it is read
  Sorted,     // the lengths gathered, then sorted and compared with the pieces
};

// Reads the answer group by group and yields the first verdict that applies:
// each length counts as looked up as it is read; a group's sum is compared
// before the next count is read; after the last group the trailing-word test
// comes before the count test. A read of the answer that fails, where the
// check gets that far, yields MissingOutput. The pieces that the answer uses
// are taken from the task, so a task serves one check. When `detail` is
// given, it receives the particulars of the verdict, and the matching is by
// lookup, which knows the place of a length that is not found.
// Automatic sorts from `sort_from` pieces and as many distinct lengths
// expected on, where the pool's table outgrows the cache; tests lower it so
// that small inputs take that road too.
inline constexpr std::size_t kSortFrom = std::size_t{1} << 16;
Verdict check_answer(TaskData& task, Reader& answer, CheckDetail* detail = nullptr,
                     Matching matching = Matching::Automatic, std::size_t sort_from = kSortFrom);

// The one place where an answer file meets the check: opens the file at
// `path`, or takes `answer` as it is (any source of bytes), and checks it. A file that cannot be
// opened, or whose reading fails, yields MissingOutput, with the reason in
// the detail. With a detail, the reader tracks places.
Verdict check_answer_file(TaskData& task, const char* path = kAnswerName,
                          CheckDetail* detail = nullptr,
                          std::size_t buffer_size = kDefaultBufferSize);
Verdict check_answer_source(TaskData& task, ByteSource& answer, CheckDetail* detail = nullptr,
                            std::size_t buffer_size = kDefaultBufferSize);

}  // namespace vesk
