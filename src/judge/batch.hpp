// SPDX-License-Identifier: MIT
// A solution judged on every test of a set, `jobs` runs side by side, each
// in a fresh folder under one temporary folder.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "judge/report.hpp"
#include "judge/test_set.hpp"
#include "judge/trial.hpp"

namespace vesk::run {

struct Batch {
  Solution solution;
  unsigned jobs = 1;
  bool keep = false;  // leave the temporary folder in place
  // Called, from one thread at a time, when a test starts, with the count
  // of tests finished so far.
  std::function<void(std::size_t finished, const TestCase& starting)> on_start;
  // Called, from one thread at a time, when a test has finished, with its
  // place among the tests and its row.
  std::function<void(std::size_t index, const Row& row)> on_finish;
  // Each failing answer that the checker judged gets its picture.
  bool pictures = false;
};

struct BatchResult {
  std::vector<Row> rows;     // in the order of the tests; complete only without a fault
  std::string fault;         // a test that cannot be read, or a solution that cannot run
  bool tests_fault = false;  // the fault lies with the tests
  std::string folder;        // the temporary folder, when kept
};

BatchResult judge_all(const std::vector<TestCase>& tests, const Batch& batch);

}  // namespace vesk::run
