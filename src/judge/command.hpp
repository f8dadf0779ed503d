// SPDX-License-Identifier: MIT
// vesk-judge's run, once its command line is read: the tests found, the
// solutions built and run on them, the rows and the summary on standard
// output, progress and faults on standard error, the CSV and the page.
#pragma once

#include "judge/options.hpp"

namespace vesk::run {

// Judges as `request` asks (a Run request; no --tests means the data/
// folder here) and returns the status: 0 when every test is accepted, 1
// when some test is not, 2 for wrong use or a failed write, 3 when the
// tests cannot be read. Each fault is told on standard error. Interrupted,
// it ends the process by the signal once its temporary folder is gone.
int judge_request(Request& request);

}  // namespace vesk::run
