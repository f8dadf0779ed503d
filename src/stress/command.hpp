// SPDX-License-Identifier: MIT
// vesk-stress's run, once its command line is read: the solution built,
// the stress search with its lines on standard output and its progress on
// standard error, then the failure found and shrunk, and the files saved.
#pragma once

#include "stress/options.hpp"

namespace vesk::stress {

// Runs the stress search as `request` asks (a Run request) and returns the
// status: 0 when nothing failed, 1 when a failure was found, 2 for wrong
// use or a failed write. Each fault is told on standard error.
// Interrupted, it ends the process by the signal once its temporary folder
// is gone, unless it has a failure to report.
int stress_request(const Request& request);

}  // namespace vesk::stress
