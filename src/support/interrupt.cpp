// SPDX-License-Identifier: MIT
#include "support/interrupt.hpp"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace vesk {

#ifndef _WIN32
namespace {

// The one thing a signal handler may set; read by interruption().
volatile std::sig_atomic_t g_interruption = 0;

// Keeps a signal's number instead of letting it end the process, for the program to poll and act
// on later. The handler only stores into g_interruption, and a later signal replaces an earlier
// one.
extern "C" void keep_interruption(int signal) { g_interruption = signal; }

}  // namespace

void catch_interruptions(InterruptionRules rules) {
  struct sigaction keep {};
  keep.sa_handler = keep_interruption;
  sigemptyset(&keep.sa_mask);
  keep.sa_flags = rules.restart_calls ? SA_RESTART : 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction was {};
    if (rules.leave_ignored && sigaction(signal, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
      continue;
    sigaction(signal, &keep, nullptr);
  }
}

int interruption() { return g_interruption; }

void end_as_interrupted() {
  const int signal = g_interruption != 0 ? static_cast<int>(g_interruption) : SIGTERM;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  // A blocked signal would stay pending after raise, so it is unblocked once the default action is
  // back in place.
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal);
  // Reached only if raise did not end the process; the status follows the shell's convention, 130
  // for SIGINT (2).
  _exit(128 + signal);
}
#else
void catch_interruptions(InterruptionRules) {}
int interruption() { return 0; }
void end_as_interrupted() { std::_Exit(130); }
#endif

void end_if_interrupted() {
  if (interruption() != 0) end_as_interrupted();
}

}  // namespace vesk
