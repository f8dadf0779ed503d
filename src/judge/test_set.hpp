// SPDX-License-Identifier: MIT
// Finding the tests to judge: a package's data/ folder (NAME.in, with
// NAME.ans beside it where there is one), or folders that each hold a
// vesk.inp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vesk::run {

struct TestCase {
  std::string name;        // as shown: the path below the folder given, without ".in"
  std::string input_path;  // the file to read the test from
};

struct TestSet {
  std::vector<TestCase> tests;
  std::string error;  // why the tests cannot be read; empty otherwise
};

// The tests under each folder of `dirs`, in the order given, each folder's
// tests sorted by name. A folder that holds vesk.inp is one test; below a
// folder, every NAME.in and every folder that holds a vesk.inp is one. A
// folder with no test, or one that cannot be read, is an error. Links to
// folders are not followed.
TestSet find_tests(const std::vector<std::string>& dirs);

// The most bytes that safe_component gives.
inline constexpr std::size_t kSafeComponentBytes = 100;

// A test's name as one safe path component: bytes other than letters,
// digits, '-', '_' and '.' become '_', it never begins with '.', and it is
// cut after kSafeComponentBytes bytes (the test's number before it keeps
// it unique).
std::string safe_component(const std::string& name);

}  // namespace vesk::run
