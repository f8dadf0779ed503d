// SPDX-License-Identifier: MIT
// The ICPC problem package, in the legacy Kattis format.
#include <algorithm>

#include "package/job.hpp"
#include "support/process.hpp"

namespace vesk::package {

namespace {

// The problem's identity: the same for every package written, so that a
// judge takes a new one as the same problem.
constexpr const char* kUuid = "3981ca8e-b5f5-40ce-b804-bacf65894b5c";

std::string build_script(const std::string& program) {
  return "#!/bin/sh\n"
         "# " +
         program + " ships in this folder as a static binary beside its source, " + program +
         ".cpp,\n"
         "# one C++17 file: the binary needs no compile, in a chroot or anywhere else. Without\n"
         "# it (remove it to rebuild), the source is compiled. A zip tool may drop the execute\n"
         "# bits, so they are set again. It may be started from any folder.\n"
         "set -e\n"
         "cd \"$(dirname \"$0\")\"\n"
         "[ -x run ] || chmod a+x run\n"
         "if [ -f " +
         program + " ]; then\n  [ -x " + program + " ] || chmod a+x " + program +
         "\nelse\n  ${CXX:-g++} -std=c++17 -O2 -o " + program + " " + program + ".cpp\nfi\n";
}

std::string run_script(const std::string& program, const std::vector<std::string>& flags) {
  std::string args;
  for (const std::string& f : flags) args += " " + f;
  return "#!/bin/sh\n"
         "# Started from another folder: the program is found next to this script.\n"
         "exec \"$(dirname \"$0\")/" +
         program + "\"" + args + " \"$@\"\n";
}

std::string problem_yaml() {
  // The format knows no MIT licence; CC BY is the one of its licences that
  // asks what MIT asks: any use, with credit.
  return "# Split N pieces into M groups that add up to the required sums.\n"
         "# The output validator checks the split; the .ans files hold one\n"
         "# planted split each, for the jury to read.\n"
         "name: Vesk\n"
         "uuid: " +
         std::string(kUuid) +
         "\n"
         "source: vesk-check\n"
         "license: cc by\n"
         "rights_owner: the vesk-check authors\n"
         "validation: custom\n"
         "limits:\n"
         "  memory: " +
         std::to_string(kMemoryLimitMiB) + "\n";
}

// For a co-organiser: what is where, the limits and why, how to load it
// and how to make it again.
std::string readme(std::size_t secret_tests, bool pdf) {
  return "# Vesk: the ICPC problem package\n"
         "\n"
         "Written by vesk-package from vesk-check's tests, validators and solutions.\n"
         "\n"
         "- `problem.yaml`, `domjudge-problem.ini`: the name, the memory limit (" +
         std::to_string(kMemoryLimitMiB) + " MiB) and DOMjudge's time limit (" +
         std::to_string(kTimeLimitSeconds) +
         " s).\n"
         "- `problem.html`, `problem_statement/`: the statement, in TeX and in HTML" +
         std::string(
             pdf ? "; `problem.pdf`:\n  the same as PDF, which DOMjudge shows before the HTML.\n"
                 : ".\n") +
         "- `data/sample/`: the samples; `data/secret/`: the " + std::to_string(secret_tests) +
         " secret tests, each `.ans` one planted split (any\n"
         "  valid split is accepted: the output validator judges it, not a comparison).\n"
         "- `generators/tests.txt`, `generators/vesk-gen.cpp`: the line of vesk-gen that made "
         "each\n"
         "  secret test, in order, and the generator as one C++17 file.\n"
         "- `input_validators/vesk/`, `output_validators/vesk/`: each a static binary beside its\n"
         "  source as one C++17 file, with the `build` and `run` scripts; `build` compiles the\n"
         "  source where the binary is removed.\n"
         "- `submissions/accepted/`: the exact solver; `submissions/wrong_answer/`: three wrong\n"
         "  heuristics, each failing some test.\n"
         "\n"
         "**Limits.** Every test was checked before the package was written: the input validator\n"
         "accepts it (N <= 99, M <= 9), the output validator accepts its planted split, the\n"
         "accepted solution solves it within a tenth of the time limit in CPU time, no two tests\n"
         "are alike, and each wrong submission fails at least one. So the time limit keeps a\n"
         "margin of ten; problemtools derives its own as 5 times the slowest accepted run.\n"
         "\n"
         "**Loading.** DOMjudge: Problems, Import problem, upload this folder zipped. Kattis "
         "takes\n"
         "the same zip. Check it with problemtools:\n"
         "`verifyproblem -p config data validators submissions -- vesk`.\n"
         "\n"
         "**Making it again**, from vesk-check's build folder:\n"
         "`build/vesk-package DIR --tests generators/tests.txt`.\n";
}

}  // namespace

bool write_icpc(Job& job) {
  job.need_programs({"vesk-gen", "vesk-validate", "vesk-check-icpc"});
  job.need_sources({"vesk-validate.cpp", "vesk-check-icpc.cpp"});
  job.need_data({"examples/vesk.inp", "examples/vesk.out", "package/problem.en.tex"});
  if (!job.begin()) return false;

  job.put("problem.yaml", problem_yaml());
  job.put("domjudge-problem.ini", "timelimit = " + std::to_string(kTimeLimitSeconds) + "\n");
  job.copy(job.project("package/problem.en.tex"), "problem_statement/problem.en.tex");
  // The samples are examples/'s, then the list's, numbered as the secret
  // tests are, so that they sort: padded with zeros to the width of their
  // count, and to at least two digits (01, 02, ..., 10).
  const auto& listed = job.tests().tests;
  const std::size_t sample_count =
      1 + static_cast<std::size_t>(std::count_if(listed.begin(), listed.end(),
                                                 [](const TestSpec& t) { return t.sample; }));
  const std::string first = "data/sample/" + test_number(1, sample_count);
  job.copy_text(job.project("examples/vesk.inp"), first + ".in");
  job.copy_text(job.project("examples/vesk.out"), first + ".ans");

  job.put("generators/tests.txt", job.list_text());
  if (job.has_source("vesk-gen.cpp"))
    job.copy(job.source("vesk-gen.cpp"), "generators/vesk-gen.cpp");
  std::vector<std::string> paths;
  std::size_t samples = 1;
  for (const TestSpec& t : listed) {
    paths.push_back(t.sample ? "data/sample/" + test_number(++samples, sample_count)
                             : "data/secret/" + t.name);
    job.generate(t, paths.back() + ".in", paths.back() + ".ans");
    if (t.sample) job.add_sample(paths.back() + ".in", paths.back() + ".ans");
  }

  job.check("the sample", first + ".in", first + ".ans");
  for (std::size_t i = 0; i < paths.size(); ++i)
    job.check(job.where(job.tests().tests[i]), paths[i] + ".in", paths[i] + ".ans");

  // As each judge shows it: DOMjudge takes problem.html from the top of the
  // package, and the ICPC format names a statement problem.LANG.EXT.
  Statement st;
  bool pdf = false;
  if (job.statement(st)) {
    const std::vector<Sample> shown = job.samples();
    const std::string html = statement_html(st, shown);
    job.put("problem.html", html);
    job.put("problem_statement/problem.en.html", html);
    // Where pdflatex is there, the PDF too, which DOMjudge shows before the
    // HTML; without it the HTML is the statement, and nothing is missing.
    if (std::string not_found; find_program("pdflatex", not_found)) {
      const std::string unmade = job.statement_pdf(
          polygon_problem_tex(st, shown, kTimeLimitSeconds, kMemoryLimitMiB, kNotes, {}), shown,
          "problem.pdf");
      if (!unmade.empty()) job.note(unmade + ": the package has no problem.pdf");
      pdf = unmade.empty();
    }
  }
  job.put("README.md",
          readme(static_cast<std::size_t>(std::count_if(
                     listed.begin(), listed.end(), [](const TestSpec& t) { return !t.sample; })),
                 pdf));

  const struct {
    const char* folder;
    const char* program;
    std::vector<std::string> flags;
  } validators[] = {{"input_validators/vesk/", "vesk-validate", kValidatorFlags},
                    {"output_validators/vesk/", "vesk-check-icpc", {}}};
  for (const auto& v : validators) {
    const std::string folder = v.folder;
    job.copy(job.bin(v.program), folder + v.program, true);
    job.copy(job.source((std::string(v.program) + ".cpp").c_str()), folder + v.program + ".cpp");
    job.put(folder + "build", build_script(v.program), true);
    job.put(folder + "run", run_script(v.program, v.flags), true);
    job.note_if_dynamic(job.bin(v.program));
  }

  if (job.has_source("vesk-solve.cpp"))
    job.copy(job.source("vesk-solve.cpp"), "submissions/accepted/vesk-solve.cpp");
  else
    job.note("no vesk-solve.cpp in " + shown(job.options().sources_dir) +
             ": submissions/accepted/ is empty, and a judge needs one accepted submission");
  for (const std::string& p : job.wrong_solutions())
    job.copy(p, "submissions/wrong_answer/" + p.substr(p.rfind('/') + 1));
  return job.ok();
}

}  // namespace vesk::package
