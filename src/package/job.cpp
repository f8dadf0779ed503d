// SPDX-License-Identifier: MIT
#include "package/job.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "package/elf.hpp"
#include "package/spawn.hpp"

namespace vesk::package {

namespace {

namespace fs = std::filesystem;

// The text with each CR LF made LF, as the package format asks of every
// text file.
std::string with_lf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

Judges judges_of(const Options& o) {
  Judges j;
  j.input_validator = o.bin_dir + "/vesk-validate";
  j.validator_flags = kValidatorFlags;
  j.output_validator = o.bin_dir + "/vesk-check-icpc";
  j.solver = o.solver.empty() ? o.bin_dir + "/vesk-solve" : o.solver;
  j.time_limit_seconds = kTimeLimitSeconds;
  return j;
}

}  // namespace

Job::Job(Options options, Written& result)
    : o_(std::move(options)), result_(result), checker_(judges_of(o_)) {}

bool Job::fail(std::string why) {
  if (ok()) result_.error = std::move(why);
  return false;
}

bool Job::has_source(const char* name) const {
  std::error_code ec;
  return fs::is_regular_file(source(name), ec);
}

void Job::need(const std::string& path, const char* option, const char* what) {
  std::error_code ec;
  if (!ok() || fs::is_regular_file(path, ec)) return;
  fail(shown(path) + " is not there; " + option + " names the folder of " + what);
}

void Job::need_programs(const std::vector<const char*>& names) {
  for (const char* n : names)
    need(bin(n), "--bin", "vesk-gen, vesk-validate, vesk-check-icpc and vesk-solve");
  if (o_.solver.empty())
    need(bin("vesk-solve"), "--bin", "vesk-gen, vesk-validate, vesk-check-icpc and vesk-solve");
  else
    need(o_.solver, "--solver", "the accepted solution's build");
}

void Job::need_sources(const std::vector<const char*>& names) {
  for (const char* n : names) need(source(n), "--sources", "the single source files");
}

void Job::need_data(const std::vector<const char*>& names) {
  for (const char* n : names) need(project(n), "--project", "examples/ and package/");
}

bool Job::begin() {
  if (!ok()) return false;
  list_path_ = o_.tests_file.empty() ? project("package/tests.txt") : o_.tests_file;
  if (std::string why = read_or_why(list_path_, list_text_); !why.empty()) return fail(why);
  tests_ = parse_test_list(list_text_);
  if (!tests_.error.empty())
    return fail(
        shown(list_path_) +
        (tests_.error_line == 0 ? ": " : ", line " + std::to_string(tests_.error_line) + ": ") +
        tests_.error);
  if (std::string why = checker_.start(); !why.empty()) return fail(why);
  if (std::string why = folder_.open(o_.out_dir); !why.empty()) return fail(why);
  return true;
}

bool Job::put(const std::string& relative, const std::string& bytes, bool executable) {
  if (!ok()) return false;
  if (std::string why = folder_.write(relative, bytes, executable); !why.empty()) return fail(why);
  return true;
}

bool Job::copy(const std::string& from, const std::string& relative, bool executable) {
  if (!ok()) return false;
  std::string bytes;
  if (std::string why = read_or_why(from, bytes); !why.empty()) return fail(why);
  return put(relative, bytes, executable);
}

bool Job::copy_text(const std::string& from, const std::string& relative) {
  if (!ok()) return false;
  std::string bytes;
  if (std::string why = read_or_why(from, bytes); !why.empty()) return fail(why);
  return put(relative, with_lf(bytes));
}

bool Job::read_text(const std::string& from, std::string& text) {
  if (!ok()) return false;
  if (std::string why = read_or_why(from, text); !why.empty()) return fail(why);
  text = with_lf(text);
  return true;
}

bool Job::statement(Statement& s) {
  const std::string path = project("package/problem.en.tex");
  std::string tex;
  if (!read_text(path, tex)) return false;
  if (std::string why = parse_statement(tex, s); !why.empty())
    return fail(shown(path) + ": the statement has " + why);
  return true;
}

std::vector<Sample> Job::samples() {
  Sample one;
  read_text(project("examples/vesk.inp"), one.input);
  read_text(project("examples/vesk.out"), one.answer);
  std::vector<Sample> all{one};
  for (const Sample& s : samples_) {
    Sample more;
    read_text(folder_.path_of(s.input), more.input);
    read_text(folder_.path_of(s.answer), more.answer);
    all.push_back(more);
  }
  return all;
}

std::string Job::where(const TestSpec& t) const {
  return shown(list_path_) + ", line " + std::to_string(t.line) + " (" + command_of(t) + ")";
}

bool Job::generate(const TestSpec& t, const std::string& in, const std::string& ans) {
  if (!ok()) return false;
  if (!t.file.empty()) {
    const fs::path list_folder = fs::path(list_path_).parent_path();
    const std::string from =
        (list_folder.empty() ? fs::path(t.file) : list_folder / t.file).string();
    std::string bytes;
    if (std::string why = read_or_why(from, bytes); !why.empty())
      return fail(where(t) + ": " + why);
    if (!put(in, with_lf(bytes))) return false;
    if (std::string why = checker_.validate(folder_.path_of(in)); !why.empty())
      return fail(where(t) + ": " + why);
    if (std::string why = folder_.expect(ans); !why.empty()) return fail(why);
    if (std::string why = checker_.solve(folder_.path_of(in), folder_.path_of(ans)); !why.empty())
      return fail(where(t) + ": " + why);
    return true;
  }
  if (std::string why = folder_.expect(in); !why.empty()) return fail(why);
  if (std::string why = folder_.expect(ans); !why.empty()) return fail(why);
  Command l;
  l.argv = {bin("vesk-gen")};
  l.argv.insert(l.argv.end(), t.args.begin(), t.args.end());
  l.argv.push_back("--answer");
  l.argv.push_back(folder_.path_of(ans));
  l.stdout_path = folder_.path_of(in);
  l.stdout_new = true;
  l.stderr_shared = true;
  const RunResult r = run_program(l);
  if (!r.error.empty()) return fail(where(t) + ": vesk-gen: " + r.error);
  if (r.status != 0)
    return fail(where(t) + ": vesk-gen ended with status " + std::to_string(r.status));
  return true;
}

bool Job::check(const std::string& what, const std::string& in, const std::string& ans) {
  if (!ok()) return false;
  const std::string why = checker_.check(folder_.path_of(in), folder_.path_of(ans));
  if (!why.empty()) return fail(what + ": " + why);
  checked_.push_back({what, folder_.path_of(in), folder_.path_of(ans)});
  return true;
}

void Job::check_all_tests() {
  if (!ok()) return;
  // A test that another one repeats byte for byte judges nothing new.
  std::map<std::string, const Checked*> seen;
  for (const Checked& t : checked_) {
    std::string bytes;
    if (std::string why = read_or_why(t.in, bytes); !why.empty()) return (void)fail(why);
    const auto [at, fresh] = seen.emplace(std::move(bytes), &t);
    if (!fresh) return (void)fail(t.what + ": the same test as " + at->second->what);
  }
  std::vector<std::string> unbuilt;
  for (const std::string& source : wrong_solutions()) {
    const std::string file = source.substr(source.rfind('/') + 1);
    const std::string program = bin(("wrong-" + file.substr(0, file.rfind('.'))).c_str());
    std::error_code ec;
    if (!fs::is_regular_file(program, ec)) {
      unbuilt.push_back(file);
      continue;
    }
    bool caught = false;
    for (const Checked& t : checked_) {
      if (!ok()) return;
      if ((caught = checker_.catches(program, t.in, t.ans))) break;
    }
    if (!caught) return (void)fail("the wrong submission " + file + " passes every test");
  }
  if (!unbuilt.empty()) {
    std::string names;
    for (const std::string& n : unbuilt) names += (names.empty() ? "" : ", ") + n;
    note("the wrong submissions " + names + " were not run on the tests: " + shown(o_.bin_dir) +
         " holds no build of them (wrong-NAME, as the build makes them)");
  }
}

void Job::note_if_dynamic(const std::string& program) {
  std::string bytes;
  if (!read_or_why(program, bytes).empty() || !is_dynamic_elf(bytes)) return;
  note(shown(program) +
       " is linked dynamically: a judge that runs it in a chroot may not start it; "
       "build without VESK_DYNAMIC and VESK_SANITIZE for a static one");
}

std::vector<std::string> Job::wrong_solutions() {
  std::vector<std::string> found;
  std::error_code ec;
  const std::string folder = project("package/wrong_answer");
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".cpp") found.push_back(e.path().string());
  if (ec)
    fail("cannot list " + shown(folder) + ": " + ec.message() +
         "; --project names the folder of examples/ and package/");
  std::sort(found.begin(), found.end());
  return found;
}

void Job::finish() {
  if (const int sig = interruption(); sig != 0) {
    result_.error = std::string("interrupted by ") +
                    (sig == SIGINT    ? "SIGINT"
                     : sig == SIGTERM ? "SIGTERM"
                                      : "SIGHUP") +
                    "; what was written is taken back";
  }
  if (!ok()) folder_.undo();
}

}  // namespace vesk::package
