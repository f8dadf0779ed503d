// SPDX-License-Identifier: MIT
// An answer as a picture shows it: each group with the lengths it took and
// its required sum, where the check ended and why, and the pieces left out.
// It is read from the answer file again, after the check, by the check's
// own rules (the same reader, the same pool), so that it shows what the
// check saw; the verdict and the detail line are the check's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "check/verdict.hpp"
#include "support/reader.hpp"

namespace vesk::report {

struct DrawnGroup {
  enum class State {
    Met,         // it adds up to its required sum
    Short,       // WrongSum, below the required sum
    Over,        // WrongSum, above it
    Stopped,     // the check ended inside it: a number is missing or a length has no piece
    NotReached,  // the check ended before it
  };
  std::uint32_t number = 0;    // from 1
  std::uint32_t required = 0;  // its required sum
  std::uint32_t count = 0;     // the count written; 0 when none was read
  bool count_read = false;
  std::vector<std::uint32_t> lengths;  // the lengths other than 0 that it took, in order
  std::uint64_t zeros = 0;             // lengths 0 that it took
  std::uint64_t total = 0;             // the sum of what it took, without wrapping
  State state = State::NotReached;
};

struct AnswerPicture {
  Verdict verdict = Verdict::MissingOutput;
  // The verdict that this reading came to itself: the check's, unless the
  // answer changed in between.
  Verdict seen = Verdict::MissingOutput;
  std::string detail;  // the check's detail line, or the reason there is no answer
  std::uint32_t n = 0;
  std::uint32_t m = 0;
  // The groups shown, in order: the first kShownGroups, then the last few
  // that the check read (the one at fault among them) and a few after.
  // `number` tells where groups were left out between two of them.
  std::vector<DrawnGroup> groups;
  std::uint32_t fault_group = 0;  // the group at fault, from 1; 0 when the fault is in no group

  // LengthNotFound: the length that had no piece left, whether some piece
  // had it (all of them were taken already), and the groups that took them.
  std::uint32_t stray = 0;
  bool stray_had = false;
  std::vector<std::uint32_t> stray_taken_in;
  // MissingNumber: which number was due (0: the group's count, else the
  // index of the length) and what stands there, quoted; ExtraWord: the word.
  std::uint32_t due_index = 0;
  std::string found;  // empty where the answer ends
  // The sum of the counts written, modulo 2^32, as the check adds them.
  std::uint32_t counted = 0;
  // The pieces no group took, in the task's order, and their sum.
  std::vector<std::uint32_t> unused;
  std::uint64_t unused_total = 0;
};

inline constexpr std::size_t kShownGroups = 1000;

// Reads `answer` again after the check that gave `verdict` and `detail`
// (its detail line in `line`) against `task`. `task` must not be pooled:
// its lengths are needed. A verdict of MissingOutput reads nothing.
AnswerPicture picture_answer(const TaskData& task, Reader& answer, Verdict verdict,
                             std::string line);

// Loads the task at `task_path`, checks the answer at `answer_path` and
// draws it. False, with the reason in `fault`, when the task input cannot
// be used, as the front ends hold.
bool picture_files(const char* task_path, const char* answer_path, AnswerPicture& out,
                   std::string& fault);

// The same with the task input as the bytes `task`, which messages name
// `task_name`: the picture of the very bytes a run was judged against.
bool picture_task_and_file(std::string_view task, const std::string& task_name,
                           const char* answer_path, AnswerPicture& out, std::string& fault);

// The same for a task and an answer held as text, which the check reads
// as it reads files.
AnswerPicture picture_texts(std::string_view task, std::string_view answer);

}  // namespace vesk::report
