// The problem package, judged as a judge system would: vesk-package writes
// it into a fresh folder, each validator is built in a copy of its folder
// and run from another one, and the submissions are compiled with g++ and
// judged on every test, the sample first.
//
//   vesk-package-test [gtest flags] BUILD_DIR PROJECT_DIR CACHE_DIR [GXX]
//
// BUILD_DIR holds the programs and their single source files; compiled
// submissions are kept in CACHE_DIR, by a hash of their source. Without GXX
// the submissions are not judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "process.hpp"

using namespace vesk::test;

namespace {

fs::path g_build, g_project, g_cache;
std::string g_gxx;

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
  r.timeout_seconds = 20;
  return run(r);
}

std::vector<std::string> package_args(const std::string& out) {
  return {(g_build / "vesk-package").string(),
          out,
          "--bin",
          g_build.string(),
          "--sources",
          g_build.string(),
          "--project",
          g_project.string()};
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

struct Row {
  std::string name;
  std::vector<std::string> args;  // after vesk-package; "out" is the package folder
  std::vector<std::pair<std::string, std::string>> files;  // put into the work folder first
  std::string err;
  int status;
};

class Arguments : public ::testing::TestWithParam<Row> {};

TEST_P(Arguments, Refused) {
  const Row& row = GetParam();
  WorkFolder w;
  for (const auto& [name, bytes] : row.files) {
    fs::create_directories((w.work() / name).parent_path());
    w.put(name, file(bytes));
  }
  std::vector<std::string> args{(g_build / "vesk-package").string()};
  args.insert(args.end(), row.args.begin(), row.args.end());
  for (std::string& a : args) {
    if (a == "BUILD") a = g_build.string();
    if (a == "PROJECT") a = g_project.string();
  }
  const RunResult o = run_in(w.root(), w.work(), args);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, row.err);
  EXPECT_EQ(o.status, row.status);
  // Nothing is left behind, and nothing that was there is lost.
  const bool kept = !row.files.empty() && row.files.front().first.rfind("out/", 0) == 0;
  EXPECT_EQ(fs::exists(w.work() / "out"), kept);
  for (const auto& [name, bytes] : row.files) EXPECT_EQ(slurp(w.work() / name), bytes);
}

const std::vector<std::string> kSources{"--bin", "BUILD",     "--sources",
                                        "BUILD", "--project", "PROJECT"};

INSTANTIATE_TEST_SUITE_P(
    Package, Arguments,
    ::testing::Values(
        Row{"no_folder",
            {},
            {},
            "vesk-package: the package folder is missing; see vesk-package --help\n",
            2},
        Row{"no_sources",
            {"out", "--bin", "BUILD"},
            {},
            "vesk-package: --bin, --sources and --project are needed; see vesk-package --help\n",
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
        Row{"two_folders",
            {"out", "other"},
            {},
            "vesk-package: one package folder only; see vesk-package --help\n",
            2},
        Row{"no_programs",
            with({"out"}, {"--bin", ".", "--sources", "BUILD", "--project", "PROJECT"}),
            {},
            "vesk-package: \"./vesk-gen\" is not there; build the project first (target all)\n",
            1},
        Row{"folder_not_empty",
            with({"out"}, kSources),
            {{"out/keep", "mine\n"}},
            "vesk-package: \"out\" exists and is not an empty folder; nothing is written over it\n",
            1},
        Row{"list_sets_answer",
            with({"out", "--tests", "list"}, kSources),
            {{"list", "# tests\nrandom --n 5\nequal --answer x\n"}},
            "vesk-package: list: line 3: --answer is chosen by the package, not by the list\n",
            1},
        Row{"list_sets_line_end",
            with({"out", "--tests", "list"}, kSources),
            {{"list", "random --line-end crlf\n"}},
            "vesk-package: list: line 1: --line-end is chosen by the package, not by the list\n",
            1},
        Row{"list_begins_with_option",
            with({"out", "--tests", "list"}, kSources),
            {{"list", "\n--n 5 random\n"}},
            "vesk-package: list: line 2: a line begins with the family, not an option\n",
            1},
        Row{"list_control_byte",
            with({"out", "--tests", "list"}, kSources),
            {{"list", "random --n\x01 5\n"}},
            "vesk-package: list: line 1: only printable ASCII may stand in a test line\n",
            1},
        Row{"list_empty",
            with({"out", "--tests", "list"}, kSources),
            {{"list", "# nothing\n\n"}},
            "vesk-package: list: the list holds no test\n",
            1},
        // vesk-gen's own reason comes first; the half-written package is
        // taken back.
        Row{"list_without_split",
            with({"out", "--tests", "list"}, kSources),
            {{"list", "random\nunsolvable --n 10\n"}},
            "vesk-gen: unsolvable: the instance has no split, so there is no answer; leave out "
            "--answer\n"
            "vesk-package: vesk-gen unsolvable --n 10 ended with status 2 (test 02-unsolvable)\n",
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

  // A validator's folder, copied and built as the format says: `build`
  // runs in the copy.
  static fs::path built(const std::string& folder) {
    const fs::path copy = folder_->root() / ("built-" + fs::path(folder).parent_path().string() +
                                             "-" + fs::path(folder).filename().string());
    if (!fs::exists(copy)) {
      fs::copy(root() / folder, copy, fs::copy_options::recursive);
      const RunResult o = run_in(folder_->root(), copy, {"./build"});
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
                                 "data/sample/1.in",
                                 "data/sample/1.ans",
                                 "generators/tests.txt",
                                 "generators/vesk-gen.cpp",
                                 "input_validators/vesk/build",
                                 "input_validators/vesk/run",
                                 "input_validators/vesk/vesk-validate",
                                 "output_validators/vesk/build",
                                 "output_validators/vesk/run",
                                 "output_validators/vesk/vesk-check-icpc",
                                 "submissions/wrong_answer/greedy.cpp",
                                 "submissions/wrong_answer/order.cpp",
                                 "submissions/wrong_answer/reuse.cpp"};
  if (has_solver()) expected.insert("submissions/accepted/vesk-solve.cpp");
  for (const std::string& t : listed_tests()) {
    expected.insert("data/secret/" + t + ".in");
    expected.insert("data/secret/" + t + ".ans");
  }
  EXPECT_EQ(tree(root()), expected);
  EXPECT_EQ(written_->err.find("vesk-solve.cpp") != std::string::npos, !has_solver())
      << written_->err;

  EXPECT_NE(slurp(root() / "problem.yaml").find("\nvalidation: custom\n"), std::string::npos);
  // The sample as the format wants text: LF line ends.
  EXPECT_EQ(slurp(root() / "data/sample/1.in"), "3 2\n5 3 2\n8 2\n");
  EXPECT_EQ(slurp(root() / "data/sample/1.ans"), "2 5 3\n1 2\n");
  for (const char* program :
       {"input_validators/vesk/build", "input_validators/vesk/run",
        "input_validators/vesk/vesk-validate", "output_validators/vesk/build",
        "output_validators/vesk/run", "output_validators/vesk/vesk-check-icpc"}) {
    EXPECT_NE(fs::status(root() / program).permissions() & fs::perms::others_exec, fs::perms::none)
        << program;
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
  EXPECT_EQ(validate_output(root() / "data/sample/1.in", folder_->root() / "swapped.out"), 43);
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
                                 "tests/01.a"};
  const bool solver = fs::exists(g_build / "vesk-solve.cpp");
  if (solver) expected.insert("solutions/vesk-solve.cpp");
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
  EXPECT_EQ(xml.find("tag=\"main\"") != std::string::npos, solver);
  // The script holds one generator line a test, numbered after the sample.
  const std::string lines = slurp(root / "script.txt");
  EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')), tests.size());
  EXPECT_EQ(lines.rfind("vesk-gen random --n 10 --m 3 --max-length 20 > 2\n", 0), 0u) << lines;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s [gtest flags] BUILD_DIR PROJECT_DIR CACHE_DIR [GXX]\n",
                 argv[0]);
    return 2;
  }
  g_build = fs::absolute(argv[1]);
  g_project = fs::absolute(argv[2]);
  g_cache = fs::absolute(argv[3]);
  if (argc > 4) g_gxx = argv[4];
  return RUN_ALL_TESTS();
}
