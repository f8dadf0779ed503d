// SPDX-License-Identifier: MIT
// What a joiner of single files can get wrong, each case a value that
// program.cpp prints. The single file is joined with JOINING_LEFT_OUT
// defined and JOINING_NEVER not; the sources are built with the same.
#pragma once

#include <string>

#include "host.hpp"

#if defined(JOINING_OTHER)
// A standard header under a conditional left to the compiler (and false
// there): the one that program.cpp includes later must stay.
#include <cinttypes>
#endif

namespace joining {

// Stringizing sees the white space of its argument.
std::string stringized();
// Literals that hold separators, brackets and backslashes.
std::string literals();
// Which branch each kind of conditional took.
std::string branches();

}  // namespace joining
