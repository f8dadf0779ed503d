// SPDX-License-Identifier: MIT
// The problem package, judged as a judge system would: vesk-package writes
// it into a fresh folder, each validator is built in a copy of its folder
// and run from another one, and the submissions are compiled with g++ and
// judged on every test, the sample first.
//
//   vesk-package-test [gtest flags] [--static] [--solver PROGRAM] [--dynamic-icpc PROGRAM]
//                     BUILD_DIR PROJECT_DIR CACHE_DIR [GXX]
//
// BUILD_DIR holds the programs and their single source files; PROGRAM after
// --solver is vesk-package's --solver; compiled
// submissions are kept in CACHE_DIR, by a hash of their source. Without GXX
// the submissions are not judged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "process.hpp"

using namespace vesk::test;

namespace {

fs::path g_build, g_project, g_cache;
std::string g_gxx;
bool g_static = false;    // the programs under test are linked statically
fs::path g_dynamic_icpc;  // a vesk-check-icpc linked dynamically
std::string g_solver;     // vesk-package's --solver, when given

// Runs a command in `dir`, with standard input from `in` when given and
// standard output into `out` when given.
RunResult run_in(const fs::path& streams, const fs::path& dir, std::vector<std::string> args,
                 const fs::path& in = {}, const fs::path& out = {}) {
  Launch r;
  r.args = std::move(args);
  r.dir = dir;
  r.streams = streams;
  if (!in.empty()) r.stdin_file = in;
  if (!out.empty()) r.stdout_file = out;
  r.timeout_seconds = 120;  // a hang's bound, wide for a busy machine
  return run(r);
}

std::vector<std::string> package_args(const std::string& out) {
  std::vector<std::string> args{(g_build / "vesk-package").string(),
                                out,
                                "--bin",
                                g_build.string(),
                                "--sources",
                                g_build.string(),
                                "--project",
                                g_project.string()};
  if (!g_solver.empty()) args.insert(args.end(), {"--solver", g_solver});
  return args;
}

// The program as the PATH finds it; empty when it does not.
fs::path on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / program;
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate)) return candidate;
  }
  return {};
}

// Under CI=true, where every tool the tests need is installed.
bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void put_file(const fs::path& p, const std::string& bytes) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr) << p;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Every file under `root`, as paths relative to it.
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

// The names of the tests that the project's list makes, in order.
std::vector<std::string> listed_tests() {
  std::vector<std::string> names;
  std::string text = slurp(g_project / "package/tests.txt");
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", names.size() + 1);
    names.push_back(std::string(number) + "-" + line.substr(0, line.find(' ')));
  }
  return names;
}

// Every path under `root` with what it is: a folder, a link and its
// target, or a file and its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    if (e.is_symlink())
      found[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory())
      found[name] = "folder";
    else if (e.is_fifo())
      found[name] = "fifo";
    else
      found[name] = slurp(e.path());
  }
  return found;
}

// `text` with the time a run took, such as "takes 0.43 s", written as
// "takes #.### s".
std::string without_times(std::string text) {
  const std::string word = "takes ";
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t from = at + word.size();
    const std::size_t to = text.find(" s", from);
    if (to != std::string::npos && to > from && text.find_first_not_of("0123456789.", from) == to)
      text.replace(from, to - from, "#.###");
  }
  return text;
}

struct Row {
  std::string name;
  // After vesk-package; BUILD and PROJECT stand for those folders, also in
  // the targets of links, and SOLVER for the accepted solution's build: the
  // one that the package's other runs use, unsanitized in a sanitized build,
  // so that no row's outcome hangs on how fast the sanitized solver is.
  std::vector<std::string> args;
  std::vector<std::pair<std::string, Entry>> files;  // put into the work folder first
  std::string err;  // WORK stands for the work folder; "takes #.### s" for a run's time
  int status;
};

std::string with_folders(std::string s, const fs::path& work) {
  // SOLVER first: the path that stands for it holds none of the words.
  const fs::path solver = g_solver.empty() ? g_build / "vesk-solve" : fs::path(g_solver);
  for (const auto& [word, path] : {std::pair<std::string, fs::path>{"SOLVER", solver},
                                   {"BUILD", g_build},
                                   {"PROJECT", g_project},
                                   {"WORK", work}}) {
    for (std::size_t at = s.find(word); at != std::string::npos; at = s.find(word, at))
      s.replace(at, word.size(), path.string());
  }
  return s;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class Arguments : public ::testing::TestWithParam<Row> {};

// Each refusal: its message and status, standard input left unread,
// nothing left behind, and nothing that was there lost or changed.
TEST_P(Arguments, Refused) {
  const Row& row = GetParam();
  WorkFolder w;
  const fs::path work = fs::canonical(w.work());
  for (auto [name, entry] : row.files) {
    fs::create_directories((work / name).parent_path());
    entry.bytes = with_folders(entry.bytes, work);
    w.put(name, entry);
    if (name.rfind("bin/", 0) == 0 && entry.kind == Entry::File)
      fs::permissions(work / name, fs::perms::owner_all);
  }
  // The scratch folder goes too, whatever the outcome.
  const fs::path tmp = w.root() / "tmp";
  fs::create_directory(tmp);
  std::vector<std::string> args{"/usr/bin/env", "TMPDIR=" + tmp.string(),
                                (g_build / "vesk-package").string()};
  for (const std::string& a : row.args) args.push_back(with_folders(a, work));
  const auto before = snapshot(work);
  Launch l;
  l.args = args;
  l.dir = work;
  l.streams = w.root();
  l.stdin_bytes = "unread\n";
  l.timeout_seconds = 60;
  const RunResult o = run(l);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(without_times(o.err), with_folders(row.err, work));
  EXPECT_EQ(o.status, row.status);
  EXPECT_EQ(o.stdin_left, 7u);
  EXPECT_EQ(snapshot(work), before);
  EXPECT_TRUE(fs::is_empty(tmp));
}

const std::vector<std::string> kSources{"--bin", "BUILD",     "--sources",
                                        "BUILD", "--project", "PROJECT"};

// A folder of programs whose accepted solution burns CPU time on the
// instance with N = 7 before it solves it.
std::vector<std::pair<std::string, Entry>> slow_solver(std::string list) {
  return {{"list", file(std::move(list))},
          {"bin/vesk-gen", symlink_to("BUILD/vesk-gen")},
          {"bin/vesk-validate", symlink_to("BUILD/vesk-validate")},
          {"bin/vesk-check-icpc", symlink_to("BUILD/vesk-check-icpc")},
          {"bin/vesk-solve", file("#!/bin/sh\n"
                                  "input=$(cat)\n"
                                  "case \"$input\" in \"7 \"*)\n"
                                  "  i=0; while [ $i -lt 500000 ]; do i=$((i+1)); done ;;\n"
                                  "esac\n"
                                  "printf '%s\\n' \"$input\" | exec SOLVER\n")}};
}

// A folder of programs whose accepted solution answers every instance
// with the sample's pieces in one wrong split.
std::vector<std::pair<std::string, Entry>> wrong_solver() {
  return {{"bin/vesk-gen", symlink_to("BUILD/vesk-gen")},
          {"bin/vesk-validate", symlink_to("BUILD/vesk-validate")},
          {"bin/vesk-check-icpc", symlink_to("BUILD/vesk-check-icpc")},
          {"bin/vesk-solve", file("#!/bin/sh\nprintf '1 5\\n2 3 2\\n'\n")}};
}

// A folder of programs whose build of the wrong submission greedy.cpp is
// in fact the solver.
std::vector<std::pair<std::string, Entry>> passing_wrong_submission() {
  return {{"bin/vesk-gen", symlink_to("BUILD/vesk-gen")},
          {"bin/vesk-validate", symlink_to("BUILD/vesk-validate")},
          {"bin/vesk-check-icpc", symlink_to("BUILD/vesk-check-icpc")},
          {"bin/vesk-solve", symlink_to("SOLVER")},
          {"bin/wrong-greedy", symlink_to("SOLVER")}};
}

// A folder of programs whose output validator rejects every answer.
std::vector<std::pair<std::string, Entry>> rejecting_validator() {
  return {
      {"bin/vesk-gen", symlink_to("BUILD/vesk-gen")},
      {"bin/vesk-validate", symlink_to("BUILD/vesk-validate")},
      {"bin/vesk-solve", symlink_to("SOLVER")},
      {"bin/vesk-check-icpc",
       file("#!/bin/sh\necho 'Wrong sum! Line 2, column 1.' >\"$3/judgemessage.txt\"\nexit 43\n")}};
}

const char kUnsolvable[] =
    "vesk-gen: unsolvable: the instance has no split, so there is no answer; leave out "
    "--answer\n"
    "vesk-package: \"list\", line 2 (unsolvable --n 10): vesk-gen ended with status 2\n";

const char kTooSlow[] =
    "vesk-package: \"list\", line 2 (random --n 7 --m 2): the accepted solution takes #.### s "
    "of CPU time, more than a tenth of the time limit (0.200 s)\n";

INSTANTIATE_TEST_SUITE_P(
    Package, Arguments,
    ::testing::Values(
        Row{"no_folder",
            {},
            {},
            "vesk-package: the package folder is missing; see vesk-package --help\n",
            2},
        Row{"no_value",
            {"out", "--bin"},
            {},
            "vesk-package: --bin needs a value; see vesk-package --help\n",
            2},
        Row{"unknown",
            {"out", "--zip"},
            {},
            "vesk-package: unknown option \"--zip\"; see vesk-package --help\n",
            2},
        Row{"file_names_without_polygon",
            {"out", "--file-names"},
            {},
            "vesk-package: --file-names is for --polygon, whose format names the files; see "
            "vesk-package --help\n",
            2},
        Row{"two_folders",
            {"out", "other"},
            {},
            "vesk-package: one package folder only; see vesk-package --help\n",
            2},
        // A missing piece is named with the option that sets its folder.
        Row{"no_programs",
            with({"out"}, {"--bin", ".", "--sources", "BUILD", "--project", "PROJECT"}),
            {},
            "vesk-package: \"./vesk-gen\" is not there; --bin names the folder of vesk-gen, "
            "vesk-validate, vesk-check-icpc and vesk-solve\n",
            1},
        Row{"no_data",
            with({"out"}, {"--bin", "BUILD", "--sources", "BUILD", "--project", "."}),
            {},
            "vesk-package: \"./examples/vesk.inp\" is not there; --project names the folder of "
            "examples/ and package/\n",
            1},
        Row{"folder_not_empty",
            with({"out"}, kSources),
            {{"out/keep", file("mine\n")}},
            "vesk-package: \"out\" exists and is not an empty folder; nothing is written over "
            "it\n",
            1},
        // The path is resolved before anything else: through ".." past a
        // folder that does not exist, and through a link.
        Row{"dotdot_route",
            with({"full/nodir/.."}, kSources),
            {{"full/keep", file("mine\n")}},
            "vesk-package: \"full/nodir/..\" exists and is not an empty folder; nothing is "
            "written over it\n",
            1},
        Row{"link_to_full_folder",
            with({"link"}, kSources),
            {{"full/problem.yaml", file("mine\n")}, {"link", symlink_to("full")}},
            "vesk-package: \"link\" (that is, \"WORK/full\") exists and is not an empty "
            "folder; "
            "nothing is written over it\n",
            1},
        Row{"dotdot_through_link",
            with({"link/../full"}, kSources),
            {{"deep/full/keep", file("mine\n")},
             {"deep/empty", kDirectory},
             {"link", symlink_to("deep/empty")}},
            "vesk-package: \"link/../full\" (that is, \"WORK/deep/full\") exists and is not an "
            "empty folder; nothing is written over it\n",
            1},
        // Each failure gives the system's reason and the path.
        Row{"folder_under_a_file",
            with({"file/out"}, kSources),
            {{"file", file("mine\n")}},
            "vesk-package: cannot resolve \"file/out\": \"WORK/file/out\": Not a directory\n",
            1},
        Row{"list_sets_answer",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("# tests\nrandom --n 5\nequal --answer x\n")}},
            "vesk-package: \"list\", line 3: --answer is chosen by the package, not by the "
            "list\n",
            1},
        Row{"list_sets_line_end",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("random --line-end crlf\n")}},
            "vesk-package: \"list\", line 1: --line-end is chosen by the package, not by the "
            "list\n",
            1},
        // Every form that vesk-gen reads is refused, the joined one too.
        Row{"list_sets_line_end_joined",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("random --n 5\nrandom --line-end=crlf\n")}},
            "vesk-package: \"list\", line 2: --line-end is chosen by the package, not by the "
            "list\n",
            1},
        Row{"list_sets_answer_joined",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("equal --answer=x\n")}},
            "vesk-package: \"list\", line 1: --answer is chosen by the package, not by the "
            "list\n",
            1},
        Row{"list_begins_with_option",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("\n--n 5 random\n")}},
            "vesk-package: \"list\", line 2: a line begins with the family, not an option\n",
            1},
        Row{"list_control_byte",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("random --n\x01 5\n")}},
            "vesk-package: \"list\", line 1: only printable ASCII may stand in a test line\n",
            1},
        Row{"list_empty",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("# nothing\n\n")}},
            "vesk-package: \"list\": the list holds no test\n",
            1},
        // Opened without waiting: a FIFO that nobody writes reads as empty.
        Row{"list_fifo",
            with({"out", "--tests", "list"}, kSources),
            {{"list", kFifo}},
            "vesk-package: \"list\": the list holds no test\n",
            1},
        // Every file is read within a bound: an endless one is refused.
        Row{"list_endless",
            with({"out", "--tests", "/dev/zero"}, kSources),
            {},
            "vesk-package: cannot read \"/dev/zero\": it holds more than 64 MiB, more than any "
            "file of a package\n",
            1},
        Row{"list_folder",
            with({"out", "--tests", "li\nst"}, kSources),
            {{"li\nst", kDirectory}},
            "vesk-package: cannot read \"li\\x0Ast\": Is a directory\n",
            1},
        // A hand-made test: its file, relative to the list's folder, is
        // read and checked as every test is.
        Row{"list_file_missing",
            with({"out", "--tests", "lists/list"}, kSources),
            {{"lists/list", file("random\nfile none.in\n")}},
            "vesk-package: \"lists/list\", line 2 (file none.in): cannot read "
            "\"lists/none.in\": No such file or directory\n",
            1},
        Row{"list_file_rejected",
            with({"out", "--tests", "lists/list"}, kSources),
            {{"lists/list", file("random\nfile big.in\n")},
             {"lists/big.in", file("1000 1\n1\n1\n")}},
            "vesk-package: \"lists/list\", line 2 (file big.in): the input validator rejects it: "
            "line 1, column 1: N is 1000, more than --max-n 99\n",
            1},
        Row{"list_file_two_paths",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("file a.in b.in\n")}, {"a.in", file("3 2\n5 3 2\n8 2\n")}},
            "vesk-package: \"list\", line 1: a file line names one file: file PATH\n",
            1},
        Row{"list_sample_alone",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("random\nsample\n")}},
            "vesk-package: \"list\", line 2: a sample line names its test: sample LINE\n",
            1},
        // vesk-gen's own reason comes first; the half-written package is
        // taken back with every folder made for it.
        Row{"failing_step_leaves_nothing",
            with({"a/b/c", "--tests", "list"}, kSources),
            {{"list", file("random\nunsolvable --n 10\n")}},
            kUnsolvable,
            1},
        // An empty folder that was there stays, empty.
        Row{"failing_step_keeps_empty_folder",
            with({"out", "--tests", "list"}, kSources),
            {{"out", kDirectory}, {"list", file("random\nunsolvable --n 10\n")}},
            kUnsolvable,
            1},
        Row{"test_outside_limits",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("random --n 10 --m 3\n\nrandom --n 1000 --m 10\n")}},
            "vesk-package: \"list\", line 3 (random --n 1000 --m 10): the input validator "
            "rejects it: line 1, column 1: N is 1000, more than --max-n 99\n",
            1},
        Row{"planted_answer_rejected",
            {"out", "--bin", "bin", "--sources", "BUILD", "--project", "PROJECT"},
            rejecting_validator(),
            "vesk-package: the sample: its planted answer: the output validator rejects it: "
            "Wrong "
            "sum! Line 2, column 1.\n",
            1},
        Row{"accepted_solution_wrong",
            {"out", "--bin", "bin", "--sources", "BUILD", "--project", "PROJECT"},
            wrong_solver(),
            "vesk-package: the sample: the accepted solution's answer: the output validator "
            "rejects it: Wrong sum! Line 1, column 3: group 1 adds up to 5, but its required sum "
            "is 8.\n",
            1},
        // No two tests alike, the sample included.
        Row{"list_repeats_a_test",
            with({"out", "--tests", "list"}, kSources),
            {{"list", file("random --n 10 --m 3\nequal\nrandom --n 10 --m 3\n")}},
            "vesk-package: \"list\", line 3 (random --n 10 --m 3): the same test as \"list\", "
            "line 1 (random --n 10 --m 3)\n",
            1},
        // A wrong submission that every test lets pass (here one that solves
        // the task) is a hole in the tests.
        Row{"wrong_submission_passes",
            {"out", "--bin", "bin", "--sources", "BUILD", "--project", "PROJECT"},
            passing_wrong_submission(),
            "vesk-package: the wrong submission greedy.cpp passes every test\n",
            1},
        Row{"test_too_slow",
            {"out", "--tests", "list", "--bin", "bin", "--sources", "BUILD", "--project",
             "PROJECT"},
            slow_solver("random --n 10 --m 3\nrandom --n 7 --m 2\n"),
            kTooSlow,
            1}),
    [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// The ICPC package, written once for the suite.
class Icpc : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new WorkFolder;
    fs::create_directories(folder_->root() / "elsewhere");
    written_ = new RunResult(run_in(folder_->root(), folder_->work(), package_args("vesk")));
  }
  static void TearDownTestSuite() {
    delete written_;
    delete folder_;
  }
  void SetUp() override { ASSERT_EQ(written_->status, 0) << written_->err; }

  static fs::path root() { return folder_->work() / "vesk"; }
  static bool has_solver() { return fs::exists(g_build / "vesk-solve.cpp"); }

  // The sample first, then the secret tests, each in order of name.
  static std::vector<fs::path> inputs() {
    std::vector<fs::path> found;
    for (const char* group : {"data/sample", "data/secret"}) {
      std::vector<fs::path> these;
      for (const auto& e : fs::directory_iterator(root() / group))
        if (e.path().extension() == ".in") these.push_back(e.path());
      std::sort(these.begin(), these.end());
      found.insert(found.end(), these.begin(), these.end());
    }
    return found;
  }

  // A validator's folder, copied as a zip tool may leave it (no execute
  // bit on the program) and built as the format says, but from another
  // folder: `build` must work from anywhere, as `run` must.
  static fs::path built(const std::string& folder) {
    const fs::path copy = folder_->root() / ("built-" + fs::path(folder).parent_path().string() +
                                             "-" + fs::path(folder).filename().string());
    if (!fs::exists(copy)) {
      fs::copy(root() / folder, copy, fs::copy_options::recursive);
      for (const auto& e : fs::directory_iterator(copy))
        if (e.path().filename() != "build")
          fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
      const RunResult o =
          run_in(folder_->root(), folder_->root() / "elsewhere", {(copy / "build").string()});
      EXPECT_EQ(o.status, 0) << o.err;
    }
    return copy;
  }

  // The input validator's status on `in`, run from another folder.
  static int validate_input(const fs::path& in) {
    const fs::path v = built("input_validators/vesk");
    return run_in(folder_->root(), folder_->root() / "elsewhere", {(v / "run").string()}, in)
        .status;
  }

  // The output validator's status on `team_output`, run from another folder
  // with a feedback folder that ends in a slash.
  static int validate_output(const fs::path& in, const fs::path& team_output) {
    const fs::path v = built("output_validators/vesk");
    const fs::path feedback = folder_->root() / "feedback";
    fs::remove_all(feedback);
    fs::create_directories(feedback);
    fs::path ans = in;
    ans.replace_extension(".ans");
    const RunResult o = run_in(
        folder_->root(), folder_->root() / "elsewhere",
        {(v / "run").string(), in.string(), ans.string(), feedback.string() + "/"}, team_output);
    EXPECT_TRUE(fs::exists(feedback / "judgemessage.txt")) << o.err;
    return o.status;
  }

  // The submission compiled as a judge compiles C++, kept in the cache by
  // a hash of its source.
  static fs::path compiled(const fs::path& source) {
    const std::string text = slurp(source);
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    const fs::path binary = g_cache / (source.stem().string() + "-" + hex);
    if (fs::exists(binary)) return binary;
    fs::create_directories(g_cache);
    const fs::path partial = binary.string() + ".partial";
    Launch r;
    r.args = {g_gxx, "-O2", "-std=c++17", "-o", partial.string(), source.string()};
    r.dir = folder_->root();
    r.streams = folder_->root();
    r.timeout_seconds = 240;
    const RunResult o = run(r);
    EXPECT_EQ(o.status, 0) << o.err;
    fs::rename(partial, binary);
    return binary;
  }

  struct Judged {
    int status = -1;  // the output validator's; -1 when the run failed
    std::string why;  // how the run failed
  };

  static Judged judge(const fs::path& binary, const fs::path& in) {
    const fs::path out = folder_->root() / "team.out";
    const RunResult o =
        run_in(folder_->root(), folder_->root() / "elsewhere", {binary.string()}, in, out);
    if (o.status != 0)
      return {-1, "status " + std::to_string(o.status) + ", signal " + std::to_string(o.signal)};
    return {validate_output(in, out), ""};
  }

  static WorkFolder* folder_;
  static RunResult* written_;
};

WorkFolder* Icpc::folder_ = nullptr;
RunResult* Icpc::written_ = nullptr;

TEST_F(Icpc, Tree) {
  std::set<std::string> expected{"problem.yaml",
                                 "domjudge-problem.ini",
                                 "problem_statement/problem.en.tex",
                                 "problem_statement/problem.en.html",
                                 "problem.html",
                                 "README.md",
                                 "data/sample/01.in",
                                 "data/sample/01.ans",
                                 "generators/tests.txt",
                                 "generators/vesk-gen.cpp",
                                 "input_validators/vesk/build",
                                 "input_validators/vesk/run",
                                 "input_validators/vesk/vesk-validate",
                                 "input_validators/vesk/vesk-validate.cpp",
                                 "output_validators/vesk/build",
                                 "output_validators/vesk/run",
                                 "output_validators/vesk/vesk-check-icpc",
                                 "output_validators/vesk/vesk-check-icpc.cpp",
                                 "submissions/wrong_answer/greedy.cpp",
                                 "submissions/wrong_answer/order.cpp",
                                 "submissions/wrong_answer/reuse.cpp"};
  if (has_solver()) expected.insert("submissions/accepted/vesk-solve.cpp");
  if (!on_path("pdflatex").empty()) expected.insert("problem.pdf");
  for (const std::string& t : listed_tests()) {
    expected.insert("data/secret/" + t + ".in");
    expected.insert("data/secret/" + t + ".ans");
  }
  EXPECT_EQ(tree(root()), expected);
  EXPECT_EQ(written_->err.find("vesk-solve.cpp") != std::string::npos, !has_solver())
      << written_->err;
  // A static build's validators get no note.
  if (g_static && has_solver()) {
    EXPECT_EQ(written_->err, "");
  }

  // What problemtools asks of problem.yaml, and the same uuid every time.
  const std::string yaml = slurp(root() / "problem.yaml");
  for (const char* line : {"\nuuid: 3981ca8e-b5f5-40ce-b804-bacf65894b5c\n", "\nlicense: cc by\n",
                           "\nrights_owner: the vesk-check authors\n", "\nsource: vesk-check\n",
                           "\nvalidation: custom\n"})
    EXPECT_NE(yaml.find(line), std::string::npos) << line;
  EXPECT_EQ(slurp(root() / "domjudge-problem.ini"), "timelimit = 2\n");
  // The sample as the format wants text: LF line ends.
  EXPECT_EQ(slurp(root() / "data/sample/01.in"), "3 2\n5 3 2\n8 2\n");
  EXPECT_EQ(slurp(root() / "data/sample/01.ans"), "2 5 3\n1 2\n");
  for (const char* program :
       {"input_validators/vesk/build", "input_validators/vesk/run",
        "input_validators/vesk/vesk-validate", "output_validators/vesk/build",
        "output_validators/vesk/run", "output_validators/vesk/vesk-check-icpc"}) {
    EXPECT_NE(fs::status(root() / program).permissions() & fs::perms::others_exec, fs::perms::none)
        << program;
  }
}

// The statement as DOMjudge shows it: HTML made from the TeX, with the
// math's symbols, the text's own < escaped and the sample.
TEST_F(Icpc, StatementAsHtml) {
  const std::string html = slurp(root() / "problem.html");
  EXPECT_EQ(slurp(root() / "problem_statement/problem.en.html"), html);
  for (const char* part :
       {"<title>Vesk</title>", "<h1>Vesk</h1>", "<h2>Input</h2>", "<h2>Output</h2>",
        "(<i>1 &le; N &le; 99</i>, <i>1 &le; M &le; 9</i>)",
        "<i>4&thinsp;294&thinsp;967&thinsp;295</i>", "one group.</p>\n<h2>Input</h2>",
        "<pre>3 2\n5 3 2\n8 2\n</pre>", "<pre>2 5 3\n1 2\n</pre>"})
    EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;
  EXPECT_EQ(html.find('$'), std::string::npos) << html;
  // And a README for a co-organiser, with the limits and the count.
  const std::string readme = slurp(root() / "README.md");
  for (const std::string& part : std::vector<std::string>{
           "memory limit (256 MiB)", "time limit (2 s)",
           "the " + std::to_string(listed_tests().size()) + " secret tests", "verifyproblem -p"})
    EXPECT_NE(readme.find(part), std::string::npos) << part << "\n" << readme;
  EXPECT_EQ(html.find('\\'), std::string::npos) << html;
}

// A jury that removes a validator's binary gets it again from its source:
// `build` compiles the one file, and `run` judges the sample with it.
TEST_F(Icpc, ValidatorsBuildFromTheirSources) {
  if (g_gxx.empty()) GTEST_SKIP() << "no g++: the sources are not compiled";
  const fs::path sample = root() / "data/sample/01.in";
  const fs::path answer = root() / "data/sample/01.ans";
  const fs::path feedback = folder_->root() / "source-feedback";
  fs::create_directories(feedback);
  const struct {
    const char* folder;
    const char* program;
    std::vector<std::string> args;
    fs::path in;
  } rows[] = {{"input_validators/vesk", "vesk-validate", {}, sample},
              {"output_validators/vesk",
               "vesk-check-icpc",
               {sample.string(), answer.string(), feedback.string() + "/"},
               answer}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.folder);
    const fs::path copy = folder_->root() / ("from-source-" + std::string(row.program));
    fs::copy(root() / row.folder, copy, fs::copy_options::recursive);
    fs::remove(copy / row.program);
    const RunResult b = run_in(folder_->root(), folder_->root() / "elsewhere",
                               {"/usr/bin/env", "CXX=" + g_gxx, (copy / "build").string()});
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_TRUE(fs::exists(copy / row.program));
    EXPECT_EQ(run_in(folder_->root(), folder_->root() / "elsewhere",
                     with({(copy / "run").string()}, row.args), row.in)
                  .status,
              42);
  }
}

TEST_F(Icpc, InputValidatorAcceptsEveryTest) {
  for (const fs::path& in : inputs()) EXPECT_EQ(validate_input(in), 42) << in;
}

TEST_F(Icpc, InputValidatorRejects) {
  std::string hundred = "100 1\n";
  for (int i = 0; i < 100; ++i) hundred += i == 0 ? "1" : " 1";
  hundred += "\n100\n";
  const std::pair<const char*, std::string> rows[] = {
      {"totals differ", "3 2\n5 3 2\n8 3\n"},
      {"no line end", "3 2\n5 3 2\n8 2"},
      {"N above the task's limit", hundred},
  };
  for (const auto& [what, bytes] : rows) {
    put_file(folder_->root() / "bad.in", bytes);
    EXPECT_EQ(validate_input(folder_->root() / "bad.in"), 43) << what;
  }
}

TEST_F(Icpc, OutputValidatorAcceptsEveryAnswer) {
  for (const fs::path& in : inputs()) {
    fs::path ans = in;
    ans.replace_extension(".ans");
    EXPECT_EQ(validate_output(in, ans), 42) << ans;
  }
}

TEST_F(Icpc, OutputValidatorRejectsTheGroupsSwapped) {
  put_file(folder_->root() / "swapped.out", "1 2\n2 5 3\n");
  EXPECT_EQ(validate_output(root() / "data/sample/01.in", folder_->root() / "swapped.out"), 43);
}

TEST_F(Icpc, AcceptedSubmissionPassesEveryTest) {
  if (g_gxx.empty()) GTEST_SKIP() << "no g++: the submissions are not judged";
  if (!has_solver())
    GTEST_SKIP() << "this build has no vesk-solve.cpp: submissions/accepted/ is empty";
  const fs::path binary = compiled(root() / "submissions/accepted/vesk-solve.cpp");
  for (const fs::path& in : inputs()) {
    const Judged j = judge(binary, in);
    EXPECT_EQ(j.status, 42) << in << " " << j.why;
  }
}

// As problemtools reads a wrong_answer submission: the first test it fails
// it fails with a wrong answer, not a crash or a timeout.
TEST_F(Icpc, EachWrongSubmissionFailsWithAWrongAnswer) {
  if (g_gxx.empty()) GTEST_SKIP() << "no g++: the submissions are not judged";
  std::size_t seen = 0;
  for (const auto& e : fs::directory_iterator(root() / "submissions/wrong_answer")) {
    ++seen;
    const fs::path binary = compiled(e.path());
    Judged first;
    fs::path where;
    for (const fs::path& in : inputs()) {
      first = judge(binary, in);
      where = in;
      if (first.status != 42) break;
    }
    EXPECT_EQ(first.status, 43) << e.path().filename() << " on " << where << " " << first.why;
  }
  EXPECT_EQ(seen, 3u);
}

TEST(Polygon, Layout) {
  WorkFolder w;
  const RunResult icpc = run_in(w.root(), w.work(), package_args("icpc"));
  ASSERT_EQ(icpc.status, 0) << icpc.err;
  const RunResult o = run_in(w.root(), w.work(), with(package_args("polygon"), {"--polygon"}));
  ASSERT_EQ(o.status, 0) << o.err;
  const fs::path root = w.work() / "polygon";
  const std::vector<std::string> tests = listed_tests();

  std::set<std::string> expected{"problem.xml",
                                 "check.cpp",
                                 "files/check.cpp",
                                 "files/vesk-validate.cpp",
                                 "files/vesk-gen.cpp",
                                 "script.txt",
                                 "solutions/greedy.cpp",
                                 "solutions/order.cpp",
                                 "solutions/reuse.cpp",
                                 "tests/01",
                                 "tests/01.a",
                                 "statements/english/legend.tex",
                                 "statements/english/input.tex",
                                 "statements/english/output.tex",
                                 "statements/english/notes.tex",
                                 "statements/english/problem.tex",
                                 "statements/english/problem-properties.json",
                                 "statements/english/example.01",
                                 "statements/english/example.01.a",
                                 "README.md"};
  const bool solver = fs::exists(g_build / "vesk-solve.cpp");
  if (solver) expected.insert("solutions/vesk-solve.cpp");
  if (!on_path("pdflatex").empty()) expected.insert("statements/.pdf/english/problem.pdf");
  std::string script;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    char n[24];
    std::snprintf(n, sizeof n, "%02zu", i + 2);
    expected.insert(std::string("tests/") + n);
    expected.insert(std::string("tests/") + n + ".a");
    // The same generator lines give the same tests as the ICPC package.
    EXPECT_EQ(slurp(root / "tests" / n), slurp(w.work() / "icpc/data/secret" / (tests[i] + ".in")))
        << n;
  }
  EXPECT_EQ(tree(root), expected);
  EXPECT_EQ(slurp(root / "check.cpp"), slurp(g_build / "vesk-check-testlib.cpp"));
  EXPECT_EQ(slurp(root / "tests/01"), "3 2\n5 3 2\n8 2\n");

  const std::string xml = slurp(root / "problem.xml");
  EXPECT_NE(xml.find("<test-count>" + std::to_string(tests.size() + 1) + "</test-count>"),
            std::string::npos);
  // What CMS's loader reads besides: both file attributes, which it takes
  // without a default (empty: the standard streams), and the limits in
  // milliseconds and bytes.
  for (const char* part :
       {"<judging input-file=\"\" output-file=\"\">", "<testset name=\"tests\">",
        "<time-limit>2000</time-limit>", "<memory-limit>268435456</memory-limit>",
        "<name language=\"english\" value=\"Vesk\"/>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
  // The statement in Polygon's parts, its samples from the sample test.
  EXPECT_NE(xml.find("path=\"statements/english/problem.tex\" type=\"application/x-tex\""),
            std::string::npos);
  EXPECT_EQ(slurp(root / "statements/english/example.01"), slurp(root / "tests/01"));
  EXPECT_EQ(slurp(root / "statements/english/example.01.a"), slurp(root / "tests/01.a"));
  const std::string legend = slurp(root / "statements/english/legend.tex");
  EXPECT_EQ(legend.rfind("You are given $N$ pieces", 0), 0u) << legend;
  EXPECT_EQ(slurp(root / "statements/english/input.tex").rfind("The first line holds", 0), 0u);
  EXPECT_EQ(slurp(root / "statements/english/output.tex").rfind("Write the $M$ groups", 0), 0u);
  const std::string properties = slurp(root / "statements/english/problem-properties.json");
  for (const char* part :
       {"\"name\": \"Vesk\"", "\"timeLimit\": 2000", "\"memoryLimit\": 268435456",
        "\"input\": \"The first line holds $N$ and $M$ ($1 \\\\le N \\\\le 99$",
        "{\"input\": \"3 2\\n5 3 2\\n8 2\\n\", \"output\": \"2 5 3\\n1 2\\n\", "
        "\"inputFile\": \"example.01\", \"outputFile\": \"example.01.a\"}"})
    EXPECT_NE(properties.find(part), std::string::npos) << part << "\n" << properties;
  EXPECT_EQ(xml.find("tag=\"main\"") != std::string::npos, solver);
  // The script holds one generator line a test, numbered after the sample.
  const std::string lines = slurp(root / "script.txt");
  EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')), tests.size());
  EXPECT_EQ(lines.rfind("vesk-gen random --n 10 --m 3 --max-length 20 > 2\n", 0), 0u) << lines;
}

// A signal in the middle of the checks: the program that runs is ended,
// the half-written package and the scratch folder are taken back, and
// vesk-package ends by the signal. The accepted solution here marks that
// the checks have begun (with files already written) and then waits, so
// the signal always comes in the middle, however fast the machine.
TEST(Package, InterruptTakesBackWhatWasMade) {
  const struct {
    const char* name;
    int signal;
    bool in_pdflatex;  // the program that waits is pdflatex, making the statement's PDF
  } rows[] = {{"SIGINT", SIGINT, false},
              {"SIGTERM", SIGTERM, false},
              {"SIGHUP", SIGHUP, false},
              {"SIGTERM", SIGTERM, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.in_pdflatex ? " in pdflatex" : ""));
    WorkFolder w;
    w.put("tmp", kDirectory);
    w.put("tex", kDirectory);
    const std::string waits = row.in_pdflatex ? "tex/pdflatex" : "waits";
    w.put(waits, file("#!/bin/sh\n: > \"" + (w.work() / "begun").string() + "\"\nexec sleep 30\n"));
    fs::permissions(w.work() / waits, fs::perms::owner_all);
    std::vector<std::string> args = package_args("out");
    // The waiting solver in place of the one that a sanitized build names.
    if (const auto at = std::find(args.begin(), args.end(), "--solver");
        at != args.end() && !row.in_pdflatex)
      args.erase(at, at + 2);
    if (!row.in_pdflatex) args.insert(args.end(), {"--solver", (w.work() / "waits").string()});
    // The shell becomes vesk-package, in the foreground, where SIGINT is
    // not ignored; a job beside it sends the signal once the checks begin.
    const std::string command =
        "(while [ ! -e begun ]; do sleep 0.01; done\n"
        " [ -d out/data ] || echo \"no package written yet\" >&2\n"
        " kill -" +
        std::to_string(row.signal) +
        " $$) &\n"
        "TMPDIR=\"$PWD/tmp\" PATH=\"$PWD/tex:$PATH\" exec \"$@\"\n";
    std::vector<std::string> sh{"/bin/sh", "-c", command, "sh"};
    sh.insert(sh.end(), args.begin(), args.end());
    const RunResult o = run_in(w.root(), w.work(), sh);
    EXPECT_EQ(o.signal, row.signal);
    EXPECT_EQ(o.err, "vesk-package: interrupted by " + std::string(row.name) +
                         "; what was written is taken back\n");
    EXPECT_FALSE(fs::exists(w.work() / "out"));
    EXPECT_TRUE(fs::is_empty(w.work() / "tmp"));
  }
}

// Memory that runs out is one line and a failed step, never an abort.
TEST(Package, OutOfMemoryIsOneLine) {
  if (!g_solver.empty()) GTEST_SKIP() << "a sanitized build reserves more than the limit";
  WorkFolder w;
  std::vector<std::string> sh{"/bin/sh", "-c", "ulimit -v 98304 && exec \"$@\"", "sh"};
  for (const std::string& a : with(package_args("out"), {"--tests", "/dev/zero"})) sh.push_back(a);
  const RunResult o = run_in(w.root(), w.work(), sh);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "vesk-package: out of memory\n");
  EXPECT_FALSE(fs::exists(w.work() / "out"));
}

// Whether pdflatex (and pdftotext, which reads the PDF) can run here:
// false, with the reason, where it cannot; under CI=true that fails.
bool tex_here(std::string& why) {
  for (const char* tool : {"pdflatex", "pdftotext"}) {
    if (!on_path(tool).empty()) continue;
    why = std::string("no ") + tool + " on the PATH (Debian's texlive-latex-base, poppler-utils)";
    if (under_ci()) ADD_FAILURE() << why << ", and CI=true";
    return false;
  }
  return true;
}

// The text of a PDF, as pdftotext reads it.
std::string pdf_text(const WorkFolder& w, const fs::path& pdf) {
  return run_in(w.root(), w.work(), {on_path("pdftotext").string(), pdf.string(), "-"}).out;
}

// The statement's PDF, where pdflatex is on the PATH, in each layout where
// its readers take it: Polygon's statements/.pdf/english/problem.pdf, which
// problem.xml names, and the ICPC package's problem.pdf, which DOMjudge
// shows before problem.html. It holds the statement and the samples, and
// its scratch folder under TMPDIR goes. Without TeX on the PATH, the
// Polygon package says so in one line and holds everything else; the ICPC
// package, whose statement is problem.html, says nothing.
TEST(Package, StatementPdf) {
  std::string why;
  const bool tex = tex_here(why);
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* pdf;
    const char* note_without_tex;
    const char* input_file;  // as the heading names it
  } rows[] = {
      {"polygon",
       {"--polygon"},
       "statements/.pdf/english/problem.pdf",
       "vesk-package: note: no pdflatex on this machine: the package has no "
       "statements/.pdf/english/problem.pdf\n",
       "standard input"},
      {"polygon, the olympiad's files",
       {"--polygon", "--file-names"},
       "statements/.pdf/english/problem.pdf",
       "vesk-package: note: no pdflatex on this machine: the package has no "
       "statements/.pdf/english/problem.pdf\n",
       "vesk.inp"},
      {"icpc", {}, "problem.pdf", "", "standard input"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WorkFolder w;
    w.put("tmp", kDirectory);
    w.put("no-tex", kDirectory);
    const std::string tmpdir = "TMPDIR=" + (w.work() / "tmp").string();
    const RunResult without =
        run_in(w.root(), w.work(),
               with({"/usr/bin/env", "PATH=" + (w.work() / "no-tex").string(), tmpdir},
                    with(package_args("without"), row.options)));
    ASSERT_EQ(without.status, 0) << without.err;
    std::string other_notes = without.err;
    const std::size_t note = other_notes.find(row.note_without_tex);
    ASSERT_NE(note, std::string::npos) << without.err;
    other_notes.erase(note, std::string(row.note_without_tex).size());
    EXPECT_EQ(other_notes.find("pdflatex"), std::string::npos) << without.err;
    EXPECT_FALSE(fs::exists(w.work() / "without" / row.pdf));
    EXPECT_EQ(slurp(w.work() / "without/problem.xml").find("application/pdf"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(w.work() / "tmp"));
    if (!tex) continue;

    const RunResult made =
        run_in(w.root(), w.work(),
               with({"/usr/bin/env", tmpdir}, with(package_args("with"), row.options)));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, other_notes);
    std::set<std::string> expected = tree(w.work() / "without");
    expected.insert(row.pdf);
    EXPECT_EQ(tree(w.work() / "with"), expected);
    EXPECT_EQ(slurp(w.work() / "with" / row.pdf).rfind("%PDF-", 0), 0u);
    const std::string text = pdf_text(w, w.work() / "with" / row.pdf);
    for (const char* part : {"Vesk", "Memory limit", "256 megabytes", "2 seconds", row.input_file,
                             "You are given N pieces", "1 ≤ N ≤ 99", "5 3 2", "2 5 3", "Note"})
      EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_TRUE(fs::is_empty(w.work() / "tmp"));
    if (row.options.empty()) continue;
    EXPECT_NE(slurp(w.work() / "with/problem.xml")
                  .find("<statement language=\"english\" path=\"statements/.pdf/english/"
                        "problem.pdf\" type=\"application/pdf\"/>"),
              std::string::npos);
  }
  if (!tex) GTEST_SKIP() << why << ": only the package without the PDF is checked";
}

// A statement that pdflatex cannot make: each package is written without
// the PDF, with pdflatex's first error in one note, and the scratch folder
// goes.
TEST(Package, StatementPdfThatPdflatexRejects) {
  std::string why;
  if (!tex_here(why)) GTEST_SKIP() << why;
  WorkFolder w;
  w.put("tmp", kDirectory);
  w.put("project", kDirectory);
  w.put("project/examples", symlink_to((g_project / "examples").string()));
  w.put("project/package", kDirectory);
  w.put("project/package/tests.txt", symlink_to((g_project / "package/tests.txt").string()));
  w.put("project/package/wrong_answer", symlink_to((g_project / "package/wrong_answer").string()));
  std::string tex = slurp(g_project / "package/problem.en.tex");
  tex.insert(tex.find("\n\n") + 2, "A \\macronobodydefined{} here.\n\n");
  w.put("project/package/problem.en.tex", file(tex));
  const struct {
    std::vector<std::string> options;
    const char* pdf;
  } rows[] = {{{"--polygon"}, "statements/.pdf/english/problem.pdf"}, {{}, "problem.pdf"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pdf);
    std::vector<std::string> args = with(package_args("out"), row.options);
    *(std::find(args.begin(), args.end(), "--project") + 1) = "project";
    const RunResult o = run_in(
        w.root(), w.work(), with({"/usr/bin/env", "TMPDIR=" + (w.work() / "tmp").string()}, args));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("vesk-package: note: pdflatex ended with status 1, \"! Undefined control "
                         "sequence.\": the package has no " +
                         std::string(row.pdf) + "\n"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(w.work() / "out" / row.pdf));
    EXPECT_TRUE(fs::exists(w.work() / "out/README.md"));
    EXPECT_TRUE(fs::is_empty(w.work() / "tmp"));
    fs::remove_all(w.work() / "out");
  }
}

// With the olympiad's file names, Polygon's judging names vesk.inp and
// vesk.out, and the solutions read and write them: the main one, compiled
// as a judge compiles it, solves a test from vesk.inp with standard input
// empty, and vesk-check accepts its vesk.out.
TEST(Polygon, FileNamesOption) {
  WorkFolder w;
  const RunResult o =
      run_in(w.root(), w.work(), with(package_args("polygon"), {"--polygon", "--file-names"}));
  ASSERT_EQ(o.status, 0) << o.err;
  const fs::path root = w.work() / "polygon";
  EXPECT_NE(slurp(root / "problem.xml")
                .find("<judging input-file=\"vesk.inp\" output-file=\"vesk.out\">"),
            std::string::npos);
  const std::string properties = slurp(root / "statements/english/problem-properties.json");
  EXPECT_NE(properties.find("\"inputFile\": \"vesk.inp\""), std::string::npos) << properties;
  if (g_gxx.empty() || !fs::exists(root / "solutions/vesk-solve.cpp"))
    GTEST_SKIP() << "no g++ or no solver: the solution is not run";
  w.put("run", kDirectory);
  // A compiler on a busy machine may take long: the bound is wide.
  Launch compile;
  compile.args = {g_gxx,
                  "-O2",
                  "-std=c++17",
                  "-o",
                  (w.work() / "solve").string(),
                  (root / "solutions/vesk-solve.cpp").string()};
  compile.dir = w.work();
  compile.streams = w.root();
  compile.timeout_seconds = 240;
  const RunResult built = run(compile);
  ASSERT_EQ(built.status, 0) << built.err;
  fs::copy_file(root / "tests/05", w.work() / "run/vesk.inp");
  const RunResult solved = run_in(w.root(), w.work() / "run", {(w.work() / "solve").string()});
  EXPECT_EQ(solved.status, 0) << solved.err;
  EXPECT_EQ(solved.out, "");
  const RunResult checked = run_in(w.root(), w.work() / "run", {(g_build / "vesk-check").string()});
  EXPECT_EQ(checked.out, "Correct!\r\n");
}

// Polygon's names are "%02d" at every count (01 ... 99, 100, ...), which CMS's
// loader opens whatever the pattern says: a few tests, and a list of 120,
// which with the sample makes 121.
TEST(Polygon, NumbersTestsTwoDigitsAtEveryCount) {
  const struct {
    int lines;
    std::vector<const char*> present, absent;
  } rows[] = {
      {3, {"tests/01", "tests/02.a", "tests/04"}, {"tests/1", "tests/001", "tests/05"}},
      {120,
       {"tests/01", "tests/09.a", "tests/10", "tests/99", "tests/100", "tests/100.a", "tests/121"},
       {"tests/001", "tests/099", "tests/122"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.lines) + " lines");
    WorkFolder w;
    // Two lines that the wrong submissions fail, then tests of one kind.
    std::string list = "greedy-killer\nequal\n";
    for (int i = 2; i < row.lines; ++i)
      list += "singletons --n 3 --m 3 --seed " + std::to_string(i) + "\n";
    w.put("list", file(list));
    const RunResult o =
        run_in(w.root(), w.work(), with(package_args("polygon"), {"--polygon", "--tests", "list"}));
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* name : row.present)
      EXPECT_TRUE(fs::exists(w.work() / "polygon" / name)) << name;
    for (const char* name : row.absent)
      EXPECT_FALSE(fs::exists(w.work() / "polygon" / name)) << name;
    const std::string xml = slurp(w.work() / "polygon/problem.xml");
    EXPECT_NE(xml.find("<input-path-pattern>tests/%02d</input-path-pattern>"), std::string::npos);
    EXPECT_NE(xml.find("<answer-path-pattern>tests/%02d.a</answer-path-pattern>"),
              std::string::npos);
    EXPECT_NE(xml.find("<test-count>" + std::to_string(row.lines + 1) + "</test-count>"),
              std::string::npos);
  }
}

// A hand-made test, "file PATH" in the list, goes into each layout as the
// file's bytes with LF line ends, with the accepted solution's answer; in
// Polygon's, as a manual test outside the script. A "sample LINE" test is a
// sample after examples/'s, in the data and in the statement.
TEST(Package, HandMadeTestsAndSamples) {
  WorkFolder w;
  w.put("lists", kDirectory);
  w.put("lists/list", file("greedy-killer\nequal\nfile hand.in\nsample file shown.in\n"
                           "sample singletons --n 3 --m 3\n"));
  w.put("lists/hand.in", file("4 2\r\n1 2 3 4\r\n5 5\r\n"));
  w.put("lists/shown.in", file("2 1\n7 4\n11\n"));
  const std::string hand = "4 2\n1 2 3 4\n5 5\n";
  const RunResult icpc =
      run_in(w.root(), w.work(), with(package_args("icpc"), {"--tests", "lists/list"}));
  ASSERT_EQ(icpc.status, 0) << icpc.err;
  const fs::path data = w.work() / "icpc/data";
  EXPECT_EQ(slurp(data / "secret/03-file.in"), hand);
  EXPECT_EQ(slurp(data / "sample/02.in"), "2 1\n7 4\n11\n");
  EXPECT_EQ(slurp(data / "sample/02.ans"), "2 7 4\n");
  EXPECT_TRUE(fs::exists(data / "sample/03.ans"));
  EXPECT_FALSE(fs::exists(data / "secret/04-file.in"));
  EXPECT_FALSE(fs::exists(data / "secret/05-singletons.in"));
  EXPECT_NE(slurp(w.work() / "icpc/problem.html").find("2 7 4"), std::string::npos);
  EXPECT_NE(slurp(w.work() / "icpc/README.md").find("the 3 secret tests"), std::string::npos);
  // The hand-made answer is one that the output validator accepts.
  fs::create_directory(w.root() / "feedback");
  const RunResult judged =
      run_in(w.root(), w.work(),
             {(g_build / "vesk-check-icpc").string(), (data / "secret/03-file.in").string(),
              (data / "secret/03-file.ans").string(), (w.root() / "feedback").string() + "/"},
             data / "secret/03-file.ans");
  EXPECT_EQ(judged.status, 42) << slurp(data / "secret/03-file.ans");

  const RunResult polygon = run_in(
      w.root(), w.work(), with(package_args("polygon"), {"--polygon", "--tests", "lists/list"}));
  ASSERT_EQ(polygon.status, 0) << polygon.err;
  const fs::path root = w.work() / "polygon";
  EXPECT_EQ(slurp(root / "tests/04"), hand);
  EXPECT_TRUE(fs::exists(root / "tests/04.a"));
  EXPECT_EQ(slurp(root / "statements/english/example.02"), "2 1\n7 4\n11\n");
  EXPECT_TRUE(fs::exists(root / "statements/english/example.03.a"));
  const std::string xml = slurp(root / "problem.xml");
  EXPECT_NE(xml.find("method=\"generated\"/>\n"
                     "                <test method=\"manual\"/>\n"
                     "                <test method=\"manual\" sample=\"true\"/>\n"
                     "                <test cmd=\"vesk-gen singletons --n 3 --m 3\" "
                     "method=\"generated\" sample=\"true\"/>\n"),
            std::string::npos)
      << xml;
  const std::string script = slurp(root / "script.txt");
  EXPECT_EQ(script.find("file"), std::string::npos) << script;
  EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 3) << script;
}

// The ICPC package's samples sort as they are numbered, as its secret
// tests do: padded to the width of their count, here 12, the one of
// examples/ first, and shown in that order in the statement.
TEST(Package, IcpcSamplesSortByNumber) {
  WorkFolder w;
  std::string list = "greedy-killer\nequal\n";
  for (int i = 1; i <= 11; ++i)
    list += "sample singletons --n 3 --m 3 --seed " + std::to_string(i) + "\n";
  w.put("list", file(list));
  const RunResult o = run_in(w.root(), w.work(), with(package_args("icpc"), {"--tests", "list"}));
  ASSERT_EQ(o.status, 0) << o.err;
  std::vector<std::string> names, expected;
  for (const auto& e : fs::directory_iterator(w.work() / "icpc/data/sample"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (int i = 1; i <= 12; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "%02d", i);
    expected.insert(expected.end(), {std::string(n) + ".ans", std::string(n) + ".in"});
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(slurp(w.work() / "icpc/data/sample/01.in"), "3 2\n5 3 2\n8 2\n");
  // The same lines in Polygon's package: its tests 04 ... 14, in order.
  const RunResult polygon =
      run_in(w.root(), w.work(), with(package_args("polygon"), {"--polygon", "--tests", "list"}));
  ASSERT_EQ(polygon.status, 0) << polygon.err;
  for (int i = 2; i <= 12; ++i) {
    char n[8], t[8];
    std::snprintf(n, sizeof n, "%02d", i);
    std::snprintf(t, sizeof t, "%02d", i + 2);
    EXPECT_EQ(slurp(w.work() / "icpc/data/sample" / (std::string(n) + ".in")),
              slurp(w.work() / "polygon/tests" / t))
        << n;
  }
  const std::string html = slurp(w.work() / "icpc/problem.html");
  EXPECT_LT(html.find("<h2>Sample 9</h2>"), html.find("<h2>Sample 10</h2>"));
  EXPECT_NE(html.find("<h2>Sample 12</h2>"), std::string::npos);
  EXPECT_EQ(names.size(), 24u);
  EXPECT_TRUE(fs::exists(w.work() / "icpc/data/secret/01-greedy-killer.in"));
}

// A validator linked dynamically is noted, whichever one it is; in a
// static build, only that one.
TEST(Package, NotesADynamicValidator) {
  if (g_dynamic_icpc.empty()) GTEST_SKIP() << "no dynamically linked vesk-check-icpc given";
  WorkFolder w;
  const fs::path bin = w.work() / "bin";
  fs::create_directories(bin);
  for (const char* p :
       {"vesk-gen", "vesk-validate", "vesk-solve", "wrong-greedy", "wrong-order", "wrong-reuse"})
    fs::create_symlink(g_build / p, bin / p);
  fs::create_symlink(g_dynamic_icpc, bin / "vesk-check-icpc");
  w.put("list", file("random --n 10 --m 3\n"));
  if (!fs::exists(g_build / "vesk-solve.cpp")) GTEST_SKIP() << "no vesk-solve.cpp: another note";
  std::vector<std::string> args{(g_build / "vesk-package").string(),
                                "out",
                                "--tests",
                                "list",
                                "--bin",
                                "bin",
                                "--sources",
                                g_build.string(),
                                "--project",
                                g_project.string()};
  if (!g_solver.empty()) args.insert(args.end(), {"--solver", g_solver});
  const RunResult o = run_in(w.root(), w.work(), args);
  const std::string tail =
      " is linked dynamically: a judge that runs it in a chroot may not start it; build "
      "without "
      "VESK_DYNAMIC and VESK_SANITIZE for a static one\n";
  std::string expected = "vesk-package: note: \"bin/vesk-check-icpc\"" + tail;
  if (!g_static) expected = "vesk-package: note: \"bin/vesk-validate\"" + tail + expected;
  EXPECT_EQ(o.err, expected);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(fs::exists(w.work() / "out/output_validators/vesk/vesk-check-icpc"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Options of this test, before the folders.
  while (argc > 1 && argv[1][0] == '-') {
    const std::string option = argv[1];
    if (option == "--static") {
      g_static = true;
    } else if (option == "--solver" && argc > 2) {
      g_solver = fs::absolute(argv[2]).string();
      --argc;
      ++argv;
    } else if (option == "--dynamic-icpc" && argc > 2) {
      g_dynamic_icpc = fs::absolute(argv[2]);
      --argc;
      ++argv;
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[1]);
      return 2;
    }
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s [gtest flags] [--static] [--solver PROGRAM] [--dynamic-icpc PROGRAM] "
                 "BUILD_DIR PROJECT_DIR CACHE_DIR [GXX]\n",
                 argv[0]);
    return 2;
  }
  g_build = fs::absolute(argv[1]);
  g_project = fs::absolute(argv[2]);
  g_cache = fs::absolute(argv[3]);
  if (argc > 4) g_gxx = argv[4];
  return RUN_ALL_TESTS();
}
