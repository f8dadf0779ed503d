// SPDX-License-Identifier: MIT
// clang-format off
// What a compactor of C++ text gets wrong, laid out as written (the
// formatter is off): each case is a value that the program prints.
#pragma once
#include <cstddef>
#include <string>

namespace tricky {

/* A comment of
   several lines, before code. */ inline int after_comment() { return 7; }

std::string operator""_w(const char* text, std::size_t size);

// Literals that hold what would be comments, separators and brackets.
std::string literals();

// Operators that join into other tokens once the space between goes.
long operators(long a, long b);

}  // namespace tricky
