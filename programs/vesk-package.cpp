// SPDX-License-Identifier: MIT
// vesk-package: writes the problem package, an ICPC problem package (for
// problemtools, Kattis and DOMjudge) or, with --polygon, a Polygon package,
// from the built programs, their single source files and the package data
// (the source tree, or share/vesk-check where it is installed).
//
//   vesk-package DIR [--bin DIR] [--sources DIR] [--project DIR] [--tests FILE] [--polygon]
//
// Status 0 when written, 1 when a step failed, 2 for wrong arguments. It
// runs vesk-gen with an argument vector, never through a shell, so it
// builds on POSIX systems only.
#include <new>
#include <string>
#include <vector>

#include "package/options.hpp"
#include "package/writer.hpp"
#include "support/arguments.hpp"
#include "support/interrupt.hpp"
#include "support/platform.hpp"

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  const vesk::package::Invocation inv =
      vesk::package::parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!inv.error.empty()) {
    vesk::write_stderr("vesk-package: " + vesk::with_help_hint(inv.error, "vesk-package") + "\n");
    return 2;
  }
  if (inv.help) {
    vesk::write_stdout(vesk::package::usage_text());
    return 0;
  }
  if (inv.version) {
    vesk::write_stdout(vesk::version_line("vesk-package"));
    return 0;
  }
  vesk::package::Written w;
  try {
    w = vesk::package::write_package(inv.options, vesk::package::own_folder(argv[0]));
  } catch (const std::bad_alloc&) {
    w.error = "out of memory";
  }
  // Notes are about a written package; after a failure nothing is written.
  if (!w.error.empty()) {
    vesk::write_stderr("vesk-package: " + w.error + "\n");
    vesk::end_if_interrupted();  // by the signal, as without the taking back
    return 1;
  }
  for (const std::string& n : w.notes) vesk::write_stderr("vesk-package: note: " + n + "\n");
  return 0;
}
