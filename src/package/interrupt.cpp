// SPDX-License-Identifier: MIT
#include "package/interrupt.hpp"

#include <signal.h>

#include <initializer_list>

namespace vesk::package {

namespace {

volatile sig_atomic_t g_signal = 0;

extern "C" void record(int sig) { g_signal = sig; }

}  // namespace

void catch_interrupts() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction was {};
    if (sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = record;
    sigemptyset(&act.sa_mask);
    act.sa_flags = 0;  // no SA_RESTART: a wait for a program returns, to end it
    sigaction(sig, &act, nullptr);
  }
}

int interrupt_signal() { return g_signal; }

void end_if_interrupted() {
  const int sig = g_signal;
  if (sig == 0) return;
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace vesk::package
