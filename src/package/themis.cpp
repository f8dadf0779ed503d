// SPDX-License-Identifier: MIT
// The task in the layout of the offline graders of NAME.INP and NAME.OUT
// (Themis): a folder named after the task with a folder per test, the
// checker's single file, VNOJ's init.yml and a README.
#include "package/job.hpp"

namespace vesk::package {

namespace {

// Lays out the task as one folder per test, with the sample first and the listed tests after it,
// then adds the checker's source, init.yml and the README. All the work goes through the Job: its
// needs are named, begin() must succeed, and ok() gives the result at the end. A single count and
// a single folder function serve the files, the checks and init.yml, so their paths agree.
constexpr const char* kTask = "VESK";
// This name and the task's name also stand as plain text in the README and in init.yml below, so a
// change here has to be made there too.
constexpr const char* kChecker = "vesk-check-themis.cpp";

// `count` includes the sample. The limits come from the shared constants and follow them when they
// change; the rest of the text is fixed and has to be kept in step by hand.
std::string readme(std::size_t count) {
  // The number of the last folder, padded as the folders are: 13 tests give "13", 5 give "05".
  const std::string last = test_number(count, count);
  return "# vesk for Themis and the graders like it\n"
         "\n"
         "The task vesk in the layout of the offline graders of `NAME.INP` and `NAME.OUT`:\n"
         "\n"
         "```text\n"
         "VESK/                    the task: a folder per test\n"
         "  Test01/VESK.INP        the sample, the task input\n"
         "  Test01/VESK.OUT        its answer\n"
         "  ...\n"
         "  Test" +
         last +
         "/VESK.INP, VESK.OUT\n"
         "vesk-check-themis.cpp    the checker: one C++17 file, no dependency\n"
         "init.yml                 the problem's data for VNOJ\n"
         "```\n"
         "\n"
         "Each `VESK.OUT` holds one split that the task accepts. Others are right too, so the\n"
         "tests need the checker: a comparison of files would turn right answers down. The\n"
         "time limit is " +
         std::to_string(kTimeLimitSeconds) + " seconds, the memory limit " +
         std::to_string(kMemoryLimitMiB) +
         " MB.\n"
         "\n"
         "## Themis, offline\n"
         "\n"
         "1. Compile the checker for Windows, with mingw-w64 (`g++ -std=c++17 -O2 -static -o\n"
         "   vesk-check-themis.exe vesk-check-themis.cpp`) or MSVC (`cl /std:c++17 /O2 /EHsc\n"
         "   vesk-check-themis.cpp`).\n"
         "2. Copy the folder `VESK` into the contest's tasks folder: the folder's name is the\n"
         "   task's name, and its subfolders are the tests.\n"
         "3. In the task's settings, keep the file names `VESK.INP` and `VESK.OUT`, set the\n"
         "   limits above, and choose a checker program rather than a comparison of files:\n"
         "   `vesk-check-themis.exe`.\n"
         "\n"
         "For each test the grader starts the checker with no arguments and two lines on its\n"
         "standard input, the test's folder and the contestant's folder. The checker prints\n"
         "the verdict (`Correct!`, `Wrong sum!`, ...), a line on where and why, and the score,\n"
         "`1` or `0`, on the last line; the test gets that share of its points. A verdict's exit\n"
         "status is always 0. Status 1 means that the jury's data cannot be used (a test\n"
         "folder without `VESK.INP`, or one that lacks numbers): the reason is on standard\n"
         "error, and the test gets no points. To read it, run the checker on the test by hand:\n"
         "\n"
         "```sh\n"
         "printf '%s\\n%s\\n' VESK/Test01 VESK/Test01 | ./vesk-check-themis   # prints "
         "\"Correct!\" and 1\n"
         "```\n"
         "\n"
         "## Online: VNOJ, and hosts with the checker type `themis`\n"
         "\n"
         "Zip the tests and upload the zip, `init.yml` and `vesk-check-themis.cpp` as the\n"
         "problem's data:\n"
         "\n"
         "```sh\n"
         "zip -r VESK.zip VESK\n"
         "```\n"
         "\n"
         "`init.yml` names the zip, each test's two files in it, one point a test, and the\n"
         "checker: `bridged` with `type: themis`, which the host compiles from the single file\n"
         "(`lang: CPP17`) and calls as Themis does. The host writes the contestant's output\n"
         "under the name of the test's answer file; the checker finds it under that name or as\n"
         "`vesk.out`, in any letter case. The host shows the checker's text to the contestant,\n"
         "and a checker failure as `Checker exitcode 1`.\n";
}

}  // namespace

bool write_themis(Job& job) {
  // What the steps below use is named before begin(), and a false from begin() leaves before any
  // of them runs. A step that uses another program, source or data file needs it added to these
  // lists.
  job.need_programs({"vesk-gen", "vesk-validate", "vesk-check-icpc"});
  job.need_sources({kChecker});
  job.need_data({"examples/vesk.inp", "examples/vesk.out"});
  if (!job.begin()) return false;

  // The sample is test 1; the list's tests follow it.
  const std::vector<TestSpec>& tests = job.tests().tests;
  // The sample adds one, and the sum also sets the padding: 12 listed tests make Test01 to Test13,
  // while 99 make a count of 100 and so Test001 to Test100.
  const std::size_t count = tests.size() + 1;
  // `i` counts from 1, and the result ends in a slash, ready for a file name: folder(1) of 13 is
  // "VESK/Test01/".
  const auto folder = [count](std::size_t i) {
    return std::string(kTask) + "/Test" + test_number(i, count) + "/";
  };
  job.copy_text(job.project("examples/vesk.inp"), folder(1) + "VESK.INP");
  job.copy_text(job.project("examples/vesk.out"), folder(1) + "VESK.OUT");
  job.check("the sample", folder(1) + "VESK.INP", folder(1) + "VESK.OUT");
  // The index starts at 0 and folder 1 is the sample's, hence i + 2: tests[0] goes to Test02. The
  // number in a test's own name is therefore one behind its folder's, so "01-random" stands in
  // Test02.
  for (std::size_t i = 0; i < tests.size(); ++i) {
    job.generate(tests[i], folder(i + 2) + "VESK.INP", folder(i + 2) + "VESK.OUT");
    // Takes the same two paths as the generate call before it, so the order of the two matters.
    job.check(job.where(tests[i]), folder(i + 2) + "VESK.INP", folder(i + 2) + "VESK.OUT");
  }

  // Goes beside the task's folder, not into it, since init.yml names the checker without a folder.
  job.copy(job.source(kChecker), kChecker);
  // The archive name matches the zip command in the README. That command stores the VESK folder
  // itself, so the paths listed under test_cases begin with "VESK/".
  std::string init =
      "# The problem's data for VNOJ: the tests in VESK.zip (zip -r VESK.zip VESK), and\n"
      "# the checker for Themis's protocol, compiled by the host from its single file.\n"
      "archive: VESK.zip\n"
      "checker:\n"
      "  name: bridged\n"
      "  args: {files: vesk-check-themis.cpp, lang: CPP17, type: themis}\n"
      "test_cases:\n";
  // Runs up to and including count, as folders are numbered from 1. The first entry of 13 reads "-
  // {in: VESK/Test01/VESK.INP, out: VESK/Test01/VESK.OUT, points: 1}". At one point each, the
  // sample included, the full score equals count.
  for (std::size_t i = 1; i <= count; ++i)
    init += "- {in: " + folder(i) + "VESK.INP, out: " + folder(i) + "VESK.OUT, points: 1}\n";
  job.put("init.yml", init);
  job.put("README.md", readme(count));
  return job.ok();
}

}  // namespace vesk::package
