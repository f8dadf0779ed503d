// SPDX-License-Identifier: MIT
#include "package/spawn.hpp"

#include <cstring>

#include "support/interrupt.hpp"

namespace vesk::package {

RunResult run_program(const Command& command, double wall_seconds) {
  const CommandResult c = run_command(command, wall_seconds);
  RunResult r;
  r.timed_out = c.timed_out;
  r.cpu_seconds = c.cpu_seconds;
  if (c.start_errno != 0)
    r.error = std::string("cannot start it: ") + std::strerror(c.start_errno);
  else if (c.wait_errno != 0)
    r.error = std::string("cannot wait for it: ") + std::strerror(c.wait_errno);
  else if (c.interrupted || interruption() != 0)
    r.error = "interrupted";
  else if (c.timed_out)
    r.error = "it did not end within " + std::to_string(static_cast<int>(wall_seconds)) + " s";
  else if (c.ended.exited)
    r.status = c.ended.status;
  else
    r.error = "it was ended by signal " + std::to_string(c.ended.signal);
  return r;
}

}  // namespace vesk::package
