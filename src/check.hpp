// The answer check: judges an answer against the task data.
#pragma once

#include "reader.hpp"
#include "task_input.hpp"
#include "verdict.hpp"

namespace vesk {

inline constexpr const char* kAnswerName = "vesk.out";

// Reads the answer group by group and yields the first verdict that applies
// (any but MissingOutput). Each length is looked up as it is read; a group's
// sum is compared before the next count is read; after the last group the
// trailing-word test comes before the count test. `task` is not changed.
Verdict check_answer(const TaskData& task, Reader& answer);

// Opens the answer file at `path` and checks it. A file that cannot be
// opened, or whose reading fails, yields MissingOutput.
Verdict check_answer_file(const TaskData& task, const char* path = kAnswerName,
                          std::size_t buffer_size = kDefaultBufferSize);

}  // namespace vesk
