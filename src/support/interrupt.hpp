// SPDX-License-Identifier: MIT
// Interruptions: SIGINT, SIGTERM and SIGHUP kept instead of ending the
// process at once, so that a program can stop what it runs, take back what
// it made, and then end as the signal asks. On Windows nothing is caught.
#pragma once

namespace vesk {

struct InterruptionRules {
  // A system call under way goes on after the signal (SA_RESTART); else it
  // returns (EINTR), so that a wait for another program ends at once.
  bool restart_calls = true;
  // A signal that this process ignores from its start (a background job's
  // SIGINT) stays ignored.
  bool leave_ignored = false;
};

// From now on, keeps those signals. Call it before any thread starts.
void catch_interruptions(InterruptionRules rules = {});
// The signal kept since catch_interruptions, or 0.
int interruption();
// Ends this process by the kept signal (SIGTERM where none was), as it
// would have ended without catch_interruptions: a shell sees the signal.
[[noreturn]] void end_as_interrupted();
// The same where a signal was kept; else nothing.
void end_if_interrupted();

}  // namespace vesk
