// SPDX-License-Identifier: MIT
// Writing the problem package: an ICPC problem package (the legacy Kattis
// format, read by problemtools, Kattis and DOMjudge) or, with polygon, the
// files in the layout of a Polygon package, or, with themis, the task in the
// layout of Themis and the other offline graders of NAME.INP and NAME.OUT.
#pragma once

#include <string>
#include <vector>

namespace vesk::package {

struct Options {
  std::string out_dir;      // the package's folder; must be absent or empty
  std::string bin_dir;      // vesk-gen, vesk-validate, vesk-check-icpc, vesk-solve;
                            // empty for the folder of vesk-package itself
  std::string sources_dir;  // vesk-validate.cpp, vesk-gen.cpp, vesk-check-testlib.cpp,
                            // vesk-solve.cpp when the build has the solver; empty for
                            // the installed share/vesk-check
  std::string project_dir;  // examples/ and package/: the source tree, or empty for
                            // the installed share/vesk-check
  std::string tests_file;   // the test list; empty for project_dir/package/tests.txt
  std::string solver;       // the accepted solution's build that the checks run and time;
                            // empty for vesk-solve in bin_dir
  bool polygon = false;
  bool file_names = false;  // Polygon's input-file and output-file: vesk.inp and vesk.out
  bool themis = false;      // the layout of the offline graders of NAME.INP and NAME.OUT
};

struct Written {
  std::string error;               // empty when the package is complete or nearly so
  std::vector<std::string> notes;  // what a user should know, e.g. a part left out
};

// `own_folder` is the folder of the running vesk-package, where the
// defaults are found.
Written write_package(const Options& options, const std::string& own_folder);

// The folder of the running program, from the system or else from argv[0];
// empty when neither tells.
std::string own_folder(const char* argv0);

}  // namespace vesk::package
