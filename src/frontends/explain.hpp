// SPDX-License-Identifier: MIT
// Diagnostics: one line that says where in the answer the check ended and
// why, for judges and contestants, from what the check recorded on its one
// pass through the answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "check/verdict.hpp"
#include "support/reader.hpp"

namespace vesk {

inline constexpr std::size_t kMaxDetail = 200;

// Who reads a detail line. The team's never holds the task's data (no
// required sum, no N, nothing about the pieces): only the verdict's place
// in the team's own answer and the team's own values. The jury's has it all.
enum class Audience { Jury, Team };

// The detail line (without a line end, at most kMaxDetail bytes) for a
// verdict of check_answer, from the particulars it recorded; for the team,
// it may be empty. Not for MissingOutput, whose reason only the caller knows.
std::string explain(const TaskData& task, Verdict verdict, const CheckDetail& detail,
                    Audience audience = Audience::Jury);

}  // namespace vesk
