// SPDX-License-Identifier: MIT
#include "support/file_arguments.hpp"

#include "support/platform.hpp"
#include "version.hpp"

namespace vesk {

bool answer_help_or_version(int argc, char** argv, std::string_view program,
                            std::string_view usage) {
  if (argc != 2) return false;
  const std::string_view word = argv[1];
  if (word == "--help") {
    write_stdout(usage);
  } else if (word == "--version") {
    // In pieces: nothing to allocate, so nothing to run out of.
    write_stdout(program);
    write_stdout(" ");
    write_stdout(kVersion);
    write_stdout("\n");
  } else {
    return false;
  }
  return true;
}

}  // namespace vesk
