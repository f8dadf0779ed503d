// SPDX-License-Identifier: MIT
// vesk-judge: runs a solution on every test, under limits, and judges each
// answer with the checker.
//
//   vesk-judge [--tests DIR]... [--stdio] [--keep] [--time-limit S] [--memory-limit MIB]
//              [--output-limit MIB] [--csv FILE] [--html FILE] [--color WHEN] [-j N]
//              [--solution CMD]... [PROGRAM [ARG]...]
//
// Status 0 when every test is accepted, 1 when some test is not, 2 for
// wrong use, 3 when the tests cannot be read.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "judge/command.hpp"
#include "judge/options.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"

namespace {

int complain(const std::string& why, int status) {
  vesk::write_stderr("vesk-judge: " + why + "\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  vesk::run::Request c =
      vesk::run::parse_request(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!c.error.empty()) return complain(c.error, 2);
  if (c.action == vesk::CommandLine::Help) {
    vesk::write_stdout(vesk::run::help_text());
    return 0;
  }
  if (c.action == vesk::CommandLine::Version) {
    vesk::write_stdout(vesk::version_line("vesk-judge"));
    return 0;
  }
  try {
    return vesk::run::judge_request(c);
  } catch (const std::bad_alloc&) {
    return complain("out of memory", 2);
  }
}
