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

constexpr const char* kNotes =
    "Any split that meets the rules is accepted; the sample's answer shows one of them.";

}  // namespace

bool write_polygon(Job& job) {
  job.need_programs({"vesk-gen", "vesk-validate", "vesk-check-icpc"});
  job.need_sources({"vesk-gen.cpp", "vesk-validate.cpp", "vesk-check-testlib.cpp"});
  job.need_data({"examples/vesk.inp", "examples/vesk.out", "package/problem.en.tex"});
  if (!job.begin()) return false;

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
                             static_cast<long long>(kMemoryLimitMiB) * 1024 * 1024, kNotes));
  job.put(english + "problem.tex",
          polygon_problem_tex(st, samples, kTimeLimitSeconds, kMemoryLimitMiB, kNotes));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::string example = english + "example." + polygon_test(i + 1);
    job.put(example, samples[i].input);
    job.put(example + ".a", samples[i].answer);
  }
  // The PDF that CMS imports and Polygon2DOMjudge adds with --with-statement.
  if (!Job::on_path("pdflatex"))
    job.note("no pdflatex on this machine: the package has no statements/.pdf/english/problem.pdf");
  else
    job.note(
        "the package has no statements/.pdf/english/problem.pdf: pdflatex and olymp.sty make "
        "it from statements/english/problem.tex");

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
    const std::string cmd = "vesk-gen " + command_of(tests[i]);
    script += cmd + " > " + std::to_string(i + 2) + "\n";
    test_rows += "                <test cmd=\"" + xml_escape(cmd) + "\" method=\"generated\"/>\n";
  }
  job.put("script.txt", script);

  std::string solutions;
  const auto solution = [&solutions](const std::string& path, const char* tag) {
    solutions += "            <solution tag=\"" + std::string(tag) + "\">\n" +
                 "                <source path=\"" + xml_escape(path) +
                 "\" type=\"cpp.g++17\"/>\n            </solution>\n";
  };
  if (job.has_source("vesk-solve.cpp")) {
    job.copy(job.source("vesk-solve.cpp"), "solutions/vesk-solve.cpp");
    solution("solutions/vesk-solve.cpp", "main");
  } else {
    job.note("no vesk-solve.cpp in " + shown(job.options().sources_dir) +
             ": the package has no main solution, and Polygon needs one");
  }
  for (const std::string& p : job.wrong_solutions()) {
    const std::string name = p.substr(p.rfind('/') + 1);
    job.copy(p, "solutions/" + name);
    solution("solutions/" + name, "wrong-answer");
  }

  std::ostringstream xml;
  const std::string pattern = "%02d";
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
      << "<problem short-name=\"vesk\">\n"
      << "    <names>\n        <name language=\"english\" value=\"Vesk\"/>\n    </names>\n"
      << "    <judging input-file=\"\" output-file=\"\">\n"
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
