// SPDX-License-Identifier: MIT
// A PROGRAM given as its source file: a C++ file is compiled once, as a
// contestant compiles it (the system's g++, -O2 -std=c++17), and the
// program built is run; a Python file is run by python3.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "judge/trial.hpp"

namespace vesk::run {

enum class SourceKind {
  None,    // a program to run as it is
  Cpp,     // .cpp, .cc, .cxx, .c++
  Python,  // .py
};

SourceKind source_kind(std::string_view program);

// Makes `solution` run the source file that its argv[0] names (as
// take_program left it, absolute), with the arguments after it: a C++
// file is compiled into `folder`, with the command line given to `say`
// first; a Python file gets python3 in front. False with `error` set when
// the compiler or python3 cannot be found, or the compiler fails: `error`
// then holds its last lines of output.
bool build_source(Solution& solution, const std::string& folder,
                  const std::function<void(const std::string&)>& say, std::string& error);

}  // namespace vesk::run
