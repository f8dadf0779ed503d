// SPDX-License-Identifier: MIT
#include "package/options.hpp"

namespace vesk::package {

const char* usage_text() {
  return "usage: vesk-package DIR [--bin DIR] [--sources DIR] [--project DIR] [--tests FILE] "
         "[--polygon]\n"
         "Writes the problem package into DIR, which must be absent or empty, and checks\n"
         "every test with the package's validators and its accepted solution.\n"
         "\n"
         "  --bin DIR      the built vesk-gen, vesk-validate, vesk-check-icpc and vesk-solve\n"
         "                 (default: the folder of vesk-package)\n"
         "  --sources DIR  the single source files vesk-validate.cpp, vesk-gen.cpp,\n"
         "                 vesk-check-testlib.cpp and, when built, vesk-solve.cpp\n"
         "                 (default: share/vesk-check of the installation)\n"
         "  --project DIR  a folder with examples/ and package/: the source tree\n"
         "                 (default: share/vesk-check of the installation)\n"
         "  --tests FILE   the secret tests, one line each as vesk-gen's family and\n"
         "                 options (default: package/tests.txt of --project)\n"
         "  --polygon      the files of a Polygon package instead of an ICPC package\n"
         "  --help\n"
         "\n"
         "status: 0 written, 1 a step failed, 2 wrong arguments\n";
}

Invocation parse_arguments(const std::vector<std::string>& args) {
  Invocation inv;
  Options& o = inv.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* value = nullptr;
    if (a == "--bin")
      value = &o.bin_dir;
    else if (a == "--sources")
      value = &o.sources_dir;
    else if (a == "--project")
      value = &o.project_dir;
    else if (a == "--tests")
      value = &o.tests_file;
    if (value != nullptr) {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        inv.error = a + " needs a value";
        return inv;
      }
      *value = args[++i];
    } else if (a == "--polygon") {
      o.polygon = true;
    } else if (a == "--help") {
      inv.help = true;
      return inv;
    } else if (a.size() > 1 && a[0] == '-') {
      inv.error = "unknown option " + a;
      return inv;
    } else if (!o.out_dir.empty() || a.empty()) {
      inv.error = a.empty() ? "the package folder is an empty name" : "one package folder only";
      return inv;
    } else {
      o.out_dir = a;
    }
  }
  if (o.out_dir.empty()) inv.error = "the package folder is missing";
  return inv;
}

}  // namespace vesk::package
