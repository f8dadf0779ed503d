// SPDX-License-Identifier: MIT
// The results as a page to look at (see report/page.hpp): the table of
// tests by solutions with verdicts, times and memory, and for each failing
// test its detail and the picture of its answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "judge/report.hpp"

namespace vesk::run {

// The page of `solutions` judged on the same tests, under `title`.
std::string results_page(std::string_view title, const std::vector<Judged>& solutions);

// A failure found by a stress run: the instance, the answer and its row.
struct StressFailure {
  std::string instance;  // the task input
  std::string answer;    // the solution's answer, as far as it was kept
  Row row;               // its verdict; its picture where the checker judged the answer
  std::string note;      // a line about the shrinking
};

std::string stress_page(std::string_view title, std::string_view label,
                        const StressFailure& failure);

}  // namespace vesk::run
