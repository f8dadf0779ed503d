// SPDX-License-Identifier: MIT
// The writing of one package, shared by its layouts: where each piece comes
// from, the test list, the folder and the steps that fill it. The first
// failure is kept, and every later step does nothing.
#pragma once

#include <string>
#include <vector>

#include "package/checks.hpp"
#include "package/folder.hpp"
#include "package/statement.hpp"
#include "package/test_list.hpp"
#include "package/writer.hpp"
#include "support/interrupt.hpp"

namespace vesk::package {

inline constexpr int kTimeLimitSeconds = 2;
inline constexpr int kMemoryLimitMiB = 256;
// vesk-validate's arguments in the package's input validator: its default
// limits are the task's, N <= 99 and M <= 9.
inline const std::vector<std::string> kValidatorFlags{"--icpc"};
// The statement's notes, after the samples, in Polygon's parts and the PDF.
inline constexpr const char* kNotes =
    "Any split that meets the rules is accepted; the sample's answer shows one of them.";

class Job {
 public:
  Job(Options options, Written& result);

  // False after a failure, and once an interrupt arrived (see support/interrupt.hpp).
  bool ok() const { return result_.error.empty() && interruption() == 0; }
  bool fail(std::string why);
  void note(std::string what) { result_.notes.push_back(std::move(what)); }

  const Options& options() const { return o_; }
  std::string bin(const char* name) const { return o_.bin_dir + "/" + name; }
  std::string source(const char* name) const { return o_.sources_dir + "/" + name; }
  std::string project(const char* name) const { return o_.project_dir + "/" + name; }
  bool has_source(const char* name) const;

  // Fails unless each file is there, naming the option that sets its folder;
  // need_programs asks for the accepted solution's build too.
  void need_programs(const std::vector<const char*>& names);
  void need_sources(const std::vector<const char*>& names);
  void need_data(const std::vector<const char*>& names);

  // Reads the test list and takes the folder; the steps before any write.
  bool begin();
  const TestList& tests() const { return tests_; }
  const std::string& list_text() const { return list_text_; }

  bool put(const std::string& relative, const std::string& bytes, bool executable = false);
  bool copy(const std::string& from, const std::string& relative, bool executable = false);
  // The file's bytes, with each CR LF made LF.
  bool copy_text(const std::string& from, const std::string& relative);
  // Reads the file `from`, with each CR LF made LF, into `text`.
  bool read_text(const std::string& from, std::string& text);
  // The statement, package/problem.en.tex, in its parts; and the samples:
  // examples/'s, then each one written and marked by add_sample.
  bool statement(Statement& s);
  std::vector<Sample> samples();
  void add_sample(const std::string& in, const std::string& ans) { samples_.push_back({in, ans}); }
  // Makes the statement's PDF with pdflatex, where the PATH has it, from
  // `problem_tex` (polygon_problem_tex's) and the samples, in a scratch
  // folder of its own, and writes it to `relative`. Returns "" when it is
  // written, else why not: no pdflatex, or the error that stopped it. An
  // interrupt fails the job, as in every step.
  std::string statement_pdf(const std::string& problem_tex, const std::vector<Sample>& samples,
                            const std::string& relative);
  // Runs vesk-gen on one line of the list, into `in` and `ans`; for a file
  // line, copies the file (each CR LF made LF) once the input validator
  // accepts it, and the accepted solution writes `ans`.
  bool generate(const TestSpec& t, const std::string& in, const std::string& ans);
  // Refuses the package unless the test passes the checks of
  // package/checks.hpp; `what` names it in the message.
  bool check(const std::string& what, const std::string& in, const std::string& ans);
  // What names the test in a message: its line in the list.
  std::string where(const TestSpec& t) const;
  // Notes a program that a judge may not start in a chroot.
  void note_if_dynamic(const std::string& program);
  // The wrong solutions in package/wrong_answer, by name.
  std::vector<std::string> wrong_solutions();

  // The checks over all the tests, once every one is written: no two are
  // alike, and each wrong submission that the build made (wrong-NAME in
  // --bin, for package/wrong_answer/NAME.cpp) fails at least one.
  void check_all_tests();

  // After a failure, takes back exactly what was made.
  void finish();

 private:
  void need(const std::string& path, const char* option, const char* what);

  Options o_;
  Written& result_;
  Folder folder_;
  TestChecker checker_;
  TestList tests_;
  std::string list_text_;
  std::string list_path_;
  struct Checked {
    std::string what, in, ans;
  };
  std::vector<Checked> checked_;  // every test that passed check(), in order
  std::vector<Sample> samples_;   // the list's samples: their files in the package
};

bool write_icpc(Job& job);
bool write_polygon(Job& job);
bool write_themis(Job& job);

}  // namespace vesk::package
