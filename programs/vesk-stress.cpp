// SPDX-License-Identifier: MIT
// vesk-stress: runs a solution on generated instances until one fails,
// then shrinks that instance while the solution still fails on it the same
// way, and prints the smallest.
//
//   vesk-stress [--family F]... [--n N] [--m M] [--max-length L] [--distinct D]
//               [--line-end lf|crlf] [--seed S] [--runs K] [--seconds S]
//               [--shrink-seconds S] [--keep] [--stdio]
//               [--time-limit S] [--memory-limit MIB] [--output-limit MIB]
//               [--save-input FILE] [--save-answer FILE] PROGRAM [ARG]...
//
// Status 0 when nothing failed, 1 when a failure was found and shrunk, 2
// for wrong use.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "stress/command.hpp"
#include "stress/options.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"

namespace {

int complain(const std::string& why, int status) {
  vesk::write_stderr("vesk-stress: " + why + "\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  const vesk::stress::Request c =
      vesk::stress::parse_request(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!c.error.empty()) return complain(c.error, 2);
  if (c.action == vesk::CommandLine::Help) {
    vesk::write_stdout(vesk::stress::help_text());
    return 0;
  }
  if (c.action == vesk::CommandLine::Version) {
    vesk::write_stdout(vesk::version_line("vesk-stress"));
    return 0;
  }
  try {
    return vesk::stress::stress_request(c);
  } catch (const std::bad_alloc&) {
    return complain("out of memory", 2);
  }
}
