// SPDX-License-Identifier: MIT
// The files of a Polygon package: problem.xml, the checker, validator and
// generator sources, the solutions, the test script and the tests.
#include <sstream>

#include "package/job.hpp"
#include "support/xml.hpp"

namespace vesk::package {
namespace {

// Polygon numbers tests "%02d" (01 ... 99, 100, ...) at every count, and
// CMS's loader opens tests/%02d whatever problem.xml says.
std::string polygon_test(std::size_t number) {
  std::string s = std::to_string(number);
  return s.size() < 2 ? "0" + s : s;
}

// For a co-organiser: what is where, the limits and why, how to load it
// into each reader and how to make it again.
std::string readme(std::size_t tests, bool pdf) {
  return "# vesk: the Polygon package\n"
         "\n"
         "Written by vesk-package from vesk-check's tests, validators and solutions.\n"
         "\n"
         "- `problem.xml`: the name, the limits (" +
         std::to_string(kTimeLimitSeconds) + " s, " + std::to_string(kMemoryLimitMiB) +
         " MiB), the " + std::to_string(tests) +
         " tests, the checker, the validator, the solutions.\n"
         "- `statements/english/`: the statement in Polygon's parts, with the samples.\n" +
         std::string(pdf ? "- `statements/.pdf/english/problem.pdf`: the statement as CMS and "
                           "Polygon2DOMjudge take it.\n"
                         : "- No `statements/.pdf/english/problem.pdf`: pdflatex did not make "
                           "it; CMS then imports\n  the task without a statement.\n") +
         "- `files/check.cpp` (also `check.cpp`): the checker, a testlib checker in one C++17 "
         "file;\n"
         "  it includes the `testlib.h` that each judge puts beside it, and none is shipped.\n"
         "- `files/vesk-validate.cpp`, `files/vesk-gen.cpp`: the validator and the generator.\n"
         "- `tests/01` ... (numbered `%02d`): test 1 is the sample; `script.txt` holds the line "
         "of\n"
         "  vesk-gen that made each other test. Each `.a` is one planted split: any valid split\n"
         "  is accepted, as the checker judges it.\n"
         "- `solutions/`: the exact solver (main) and three wrong heuristics (wrong answer).\n"
         "\n"
         "**Limits.** Every test was checked before the package was written: the validator\n"
         "accepts it (N <= 99, M <= 9), the checker accepts its planted split, the main solution\n"
         "solves it within a tenth of the time limit in CPU time, no two tests are alike, and "
         "each\n"
         "wrong solution fails at least one.\n"
         "\n"
         "**Loading.**\n"
         "- Polygon: upload `files/check.cpp` as the checker, `files/vesk-validate.cpp` as the\n"
         "  validator, `files/vesk-gen.cpp` as a source, the solutions, test 1 by hand as the\n"
         "  sample, and `script.txt` as the test script.\n"
         "- CMS: `cmsImportTask -L polygon vesk` (the task takes this folder's name).\n"
         "- DOMjudge or Kattis: `polygon-to-icpc vesk OUT`, or the ICPC package.\n"
         "\n"
         "**Making it again**, from vesk-check's build folder:\n"
         "`build/vesk-package DIR/vesk --polygon --tests LIST`, LIST holding the lines of\n"
         "`script.txt` without `vesk-gen` and the file name.\n";
}

}  // namespace

bool write_polygon(Job& job) {
  job.need_programs({"vesk-gen", "vesk-validate", "vesk-check-icpc"});
  job.need_sources({"vesk-gen.cpp", "vesk-validate.cpp", "vesk-check-testlib.cpp"});
  job.need_data({"examples/vesk.inp", "examples/vesk.out", "package/problem.en.tex"});
  if (!job.begin()) return false;

  const IoFiles files = job.options().file_names ? IoFiles{"vesk.inp", "vesk.out"} : IoFiles{};
  job.copy(job.source("vesk-check-testlib.cpp"), "files/check.cpp");
  job.copy(job.source("vesk-check-testlib.cpp"), "check.cpp");
  job.copy(job.source("vesk-validate.cpp"), "files/vesk-validate.cpp");
  job.copy(job.source("vesk-gen.cpp"), "files/vesk-gen.cpp");

  // The sample is test 1; the list's tests follow it.
  const std::vector<TestSpec>& tests = job.tests().tests;
  const std::size_t count = tests.size() + 1;
  const std::string sample = "tests/" + polygon_test(1);
  job.copy_text(job.project("examples/vesk.inp"), sample);
  job.copy_text(job.project("examples/vesk.out"), sample + ".a");
  job.check("the sample", sample, sample + ".a");

  std::string script, test_rows;
  test_rows += "                <test method=\"manual\" sample=\"true\"/>\n";
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const std::string n = "tests/" + polygon_test(i + 2);
    job.generate(tests[i], n, n + ".a");
    job.check(job.where(tests[i]), n, n + ".a");
    if (tests[i].sample) job.add_sample(n, n + ".a");
    const std::string sample_mark = tests[i].sample ? " sample=\"true\"" : "";
    // A hand-made test is a manual one, outside the script.
    if (!tests[i].file.empty()) {
      test_rows += "                <test method=\"manual\"" + sample_mark + "/>\n";
      continue;
    }
    const std::string cmd = "vesk-gen " + command_of(tests[i]);
    script += cmd + " > " + std::to_string(i + 2) + "\n";
    test_rows += "                <test cmd=\"" + xml_escape(cmd) + "\" method=\"generated\"" +
                 sample_mark + "/>\n";
  }

  // The statement in Polygon's layout: its parts, their properties and the
  // whole, with the samples as the statement shows them.
  Statement st;
  job.statement(st);
  const std::vector<Sample> samples = job.samples();
  const std::string english = "statements/english/";
  job.put(english + "legend.tex", st.legend + "\n");
  job.put(english + "input.tex", st.input + "\n");
  job.put(english + "output.tex", st.output + "\n");
  job.put(english + "notes.tex", std::string(kNotes) + "\n");
  job.put(english + "problem-properties.json",
          polygon_properties(st, samples, kTimeLimitSeconds * 1000,
                             static_cast<long long>(kMemoryLimitMiB) * 1024 * 1024, kNotes, files));
  const std::string problem_tex =
      polygon_problem_tex(st, samples, kTimeLimitSeconds, kMemoryLimitMiB, kNotes, files);
  job.put(english + "problem.tex", problem_tex);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::string example = english + "example." + polygon_test(i + 1);
    job.put(example, samples[i].input);
    job.put(example + ".a", samples[i].answer);
  }
  // The PDF that CMS imports and Polygon2DOMjudge adds with --with-statement.
  const std::string pdf = "statements/.pdf/english/problem.pdf";
  const std::string unmade = job.statement_pdf(problem_tex, samples, pdf);
  if (!unmade.empty()) job.note(unmade + ": the package has no " + pdf);

  job.put("script.txt", script);
  job.put("README.md", readme(count, unmade.empty()));

  std::string solutions;
  const auto solution = [&solutions](const std::string& path, const char* tag) {
    solutions += "            <solution tag=\"" + std::string(tag) + "\">\n" +
                 "                <source path=\"" + xml_escape(path) +
                 "\" type=\"cpp.g++17\"/>\n            </solution>\n";
  };
  // With the olympiad's files, each solution reads and writes them.
  const auto copy_solution = [&job, &files](const std::string& from, const std::string& to) {
    std::string text;
    if (job.read_text(from, text)) job.put(to, with_io_files(text, files));
  };
  if (job.has_source("vesk-solve.cpp")) {
    copy_solution(job.source("vesk-solve.cpp"), "solutions/vesk-solve.cpp");
    solution("solutions/vesk-solve.cpp", "main");
  } else {
    job.note("no vesk-solve.cpp in " + shown(job.options().sources_dir) +
             ": the package has no main solution, and Polygon needs one");
  }
  for (const std::string& p : job.wrong_solutions()) {
    const std::string name = p.substr(p.rfind('/') + 1);
    copy_solution(p, "solutions/" + name);
    solution("solutions/" + name, "wrong-answer");
  }

  std::ostringstream xml;
  const std::string pattern = "%02d";
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
      << "<problem short-name=\"vesk\">\n"
      << "    <names>\n        <name language=\"english\" value=\"Vesk\"/>\n    </names>\n"
      << "    <judging input-file=\"" << files.input << "\" output-file=\"" << files.output
      << "\">\n"
      << "        <testset name=\"tests\">\n"
      << "            <time-limit>" << kTimeLimitSeconds * 1000 << "</time-limit>\n"
      << "            <memory-limit>" << kMemoryLimitMiB * 1024 * 1024 << "</memory-limit>\n"
      << "            <test-count>" << count << "</test-count>\n"
      << "            <input-path-pattern>tests/" << pattern << "</input-path-pattern>\n"
      << "            <answer-path-pattern>tests/" << pattern << ".a</answer-path-pattern>\n"
      << "            <tests>\n"
      << test_rows << "            </tests>\n"
      << "        </testset>\n    </judging>\n"
      << "    <statements>\n"
      << "        <statement charset=\"UTF-8\" language=\"english\" mathjax=\"true\" "
         "path=\"statements/english/problem.tex\" type=\"application/x-tex\"/>\n"
      << (unmade.empty() ? "        <statement language=\"english\" path=\"" + pdf +
                               "\" type=\"application/pdf\"/>\n"
                         : "")
      << "    </statements>\n"
      << "    <files>\n        <executables>\n";
  for (const char* f : {"files/check.cpp", "files/vesk-validate.cpp", "files/vesk-gen.cpp"})
    xml << "            <executable>\n                <source path=\"" << f
        << "\" type=\"cpp.g++17\"/>\n            </executable>\n";
  xml << "        </executables>\n    </files>\n"
      << "    <assets>\n"
      << "        <checker type=\"testlib\">\n"
      << "            <source path=\"files/check.cpp\" type=\"cpp.g++17\"/>\n"
      << "            <copy path=\"check.cpp\"/>\n        </checker>\n"
      << "        <validators>\n            <validator>\n"
      << "                <source path=\"files/vesk-validate.cpp\" type=\"cpp.g++17\"/>\n"
      << "            </validator>\n        </validators>\n"
      << "        <solutions>\n"
      << solutions << "        </solutions>\n"
      << "    </assets>\n</problem>\n";
  job.put("problem.xml", xml.str());
  return job.ok();
}

}  // namespace vesk::package
