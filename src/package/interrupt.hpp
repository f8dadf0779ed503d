// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP while a package is written: the signal is
// recorded, the program that runs is ended, the writing stops at its next
// step and takes back what it made, and the process then ends by that
// signal, as it would have at once.
#pragma once

namespace vesk::package {

// Records those signals from now on; one that the caller ignores (a
// background job's SIGINT) stays ignored.
void catch_interrupts();

// The signal that arrived, or 0.
int interrupt_signal();

// Ends the process by the signal that arrived, if one did.
void end_if_interrupted();

}  // namespace vesk::package
