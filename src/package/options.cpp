// SPDX-License-Identifier: MIT
#include "package/options.hpp"

#include <string_view>

#include "support/arguments.hpp"

namespace vesk::package {

const char* usage_text() {
  return "Usage: vesk-package DIR [--bin DIR] [--sources DIR] [--project DIR] [--tests FILE]\n"
         "                    [--solver FILE] [--polygon [--file-names] | --themis]\n"
         "Writes the problem package into DIR, which must be absent or empty, after\n"
         "checking every test with the package's validators and its accepted solution.\n"
         "\n"
         "Options:\n"
         "  --bin DIR      the built vesk-gen, vesk-validate, vesk-check-icpc and\n"
         "                 vesk-solve (default: the folder of vesk-package)\n"
         "  --sources DIR  the single source files vesk-validate.cpp, vesk-gen.cpp,\n"
         "                 vesk-check-testlib.cpp, vesk-check-themis.cpp and, when\n"
         "                 built, vesk-solve.cpp\n"
         "                 (default: share/vesk-check of the installation)\n"
         "  --project DIR  a folder with examples/ and package/, such as the source\n"
         "                 tree (default: share/vesk-check of the installation)\n"
         "  --tests FILE   the secret tests, one line each as vesk-gen's family and\n"
         "                 options (default: package/tests.txt of --project)\n"
         "  --solver FILE  the build of the accepted solution that the checks run and\n"
         "                 time (default: vesk-solve of --bin)\n"
         "  --polygon      the files of a Polygon package instead of an ICPC package\n"
         "  --file-names   with --polygon: solutions read vesk.inp and write vesk.out,\n"
         "                 the olympiad's files, instead of the standard streams\n"
         "  --themis       the task folder of Themis and the other offline graders of\n"
         "                 NAME.INP and NAME.OUT, with the checker's source and a README\n"
         "  --help         print this help and exit\n"
         "  --version      print the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0  written\n"
         "  1  a step failed\n"
         "  2  wrong arguments\n"
         "\n"
         "Examples:\n"
         "  vesk-package out/vesk\n"
         "  vesk-package out/polygon/vesk --polygon --bin build --sources build --project .\n"
         "  vesk-package out/vesk --tests my-tests.txt --bin build --sources build --project .\n";
}

Invocation parse_arguments(const std::vector<std::string>& args) {
  Invocation inv;
  Options& o = inv.options;
  const CommandLine c = parse_command_line(std::vector<std::string_view>(args.begin(), args.end()),
                                           {{"--bin", true},
                                            {"--sources", true},
                                            {"--project", true},
                                            {"--tests", true},
                                            {"--solver", true},
                                            {"--polygon", false},
                                            {"--file-names", false},
                                            {"--themis", false}});
  inv.help = c.action == CommandLine::Help;
  inv.version = c.action == CommandLine::Version;
  if (c.action != CommandLine::Run) return inv;
  inv.error = c.error;
  if (!inv.error.empty()) return inv;
  for (const CommandLine::Option& opt : c.options) {
    if (opt.name == "--polygon" || opt.name == "--themis" || opt.name == "--file-names") {
      (opt.name == "--polygon"  ? o.polygon
       : opt.name == "--themis" ? o.themis
                                : o.file_names) = true;
      continue;
    }
    if (opt.value.empty()) {
      inv.error = std::string(opt.name) + " needs a value";
      return inv;
    }
    std::string& value = opt.name == "--bin"       ? o.bin_dir
                         : opt.name == "--sources" ? o.sources_dir
                         : opt.name == "--project" ? o.project_dir
                         : opt.name == "--solver"  ? o.solver
                                                   : o.tests_file;
    value = std::string(opt.value);
  }
  if (c.operands.size() > 1) {
    inv.error = "one package folder only";
    return inv;
  }
  if (!c.operands.empty()) {
    if (c.operands[0].empty()) {
      inv.error = "the package folder is an empty name";
      return inv;
    }
    o.out_dir = std::string(c.operands[0]);
  }
  if (o.out_dir.empty()) inv.error = "the package folder is missing";
  if (o.polygon && o.themis) inv.error = "--polygon and --themis are two layouts: give one";
  // The ICPC format has no file names: solutions read standard input there.
  if (o.file_names && !o.polygon)
    inv.error = "--file-names is for --polygon, whose format names the files";
  return inv;
}

}  // namespace vesk::package
