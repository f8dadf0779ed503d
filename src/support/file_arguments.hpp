// SPDX-License-Identifier: MIT
// The command line of the front ends that take file names, as testlib
// reads one: only a command line that is exactly --help or exactly
// --version is the program's own; every other word is a file name.
#pragma once

#include <string_view>

namespace vesk {

// Answers a command line that is exactly `--help`, with `usage` on
// standard output, or exactly `--version`, with "`program` <version>". True
// when it answered; the status is then 0. Any other command line is the
// program's, even one that holds either word, so a file named --help stays
// a file.
bool answer_help_or_version(int argc, char** argv, std::string_view program,
                            std::string_view usage);

// The options list of a --help for a program that takes no options of its
// own: a string literal, so that it joins the literals around it.
#define VESK_HELP_ONLY_OPTIONS                                          \
  "Options:\n"                                                          \
  "  --help     print this help and exit (alone on the command line)\n" \
  "  --version  print the version and exit (alone on the command line)\n"

}  // namespace vesk
