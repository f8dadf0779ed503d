#include "package/writer.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "package/spawn.hpp"
#include "package/test_list.hpp"
#include "text/xml.hpp"

namespace vesk::package {

namespace {

namespace fs = std::filesystem;

constexpr int kTimeLimitSeconds = 2;
constexpr int kMemoryLimitMiB = 256;

bool read_bytes(const fs::path& p, std::string& bytes) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The text with each CR LF made LF, as the package format asks of every
// text file.
std::string with_lf(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Whether the file is an ELF executable that names a program interpreter,
// that is, one linked dynamically. False for anything else.
bool is_dynamic_elf(const fs::path& p) {
  std::string b;
  if (!read_bytes(p, b) || b.size() < 64 ||
      b.compare(0, 4,
                "\x7F"
                "ELF") != 0 ||
      b[4] != 2)
    return false;  // 64-bit ELF only; the build makes nothing else
  const auto u = [&b](std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
  };
  const std::uint64_t phoff = u(0x20, 8), phentsize = u(0x36, 2), phnum = u(0x38, 2);
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::uint64_t at = phoff + i * phentsize;
    if (at + 4 > b.size()) return false;
    if (u(static_cast<std::size_t>(at), 4) == 3) return true;  // PT_INTERP
  }
  return false;
}

std::string build_script(const std::string& program) {
  return "#!/bin/sh\n"
         "# " +
         program +
         " ships in this folder as a static binary: there is nothing to\n"
         "# compile, in a chroot or anywhere else. A zip tool may drop the execute\n"
         "# bits, so they are set again.\n"
         "set -e\n"
         "for f in run " +
         program + "; do [ -x \"$f\" ] || chmod a+x \"$f\"; done\n";
}

std::string run_script(const std::string& command) {
  return "#!/bin/sh\n"
         "# Started from another folder: the program is found next to this script.\n"
         "exec \"$(dirname \"$0\")/" +
         command + " \"$@\"\n";
}

std::string problem_yaml() {
  return "# Split N pieces into M groups that add up to the required sums.\n"
         "# The output validator checks the split; the .ans files hold one\n"
         "# planted split each, for the jury to read.\n"
         "name: Vesk\n"
         "validation: custom\n"
         "limits:\n"
         "  memory: " +
         std::to_string(kMemoryLimitMiB) + "\n";
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// The writing of one package; the first failure is kept, and every later
// step does nothing.
class Writer {
 public:
  Writer(const Options& o, Written& result) : o_(o), result_(result), root_(o.out_dir) {}

  bool ok() const { return result_.error.empty(); }
  bool fail(std::string why) {
    if (ok()) result_.error = std::move(why);
    return false;
  }
  void note(std::string what) { result_.notes.push_back(std::move(what)); }

  fs::path bin(const char* name) const { return fs::path(o_.bin_dir) / name; }
  fs::path source(const char* name) const { return fs::path(o_.sources_dir) / name; }
  fs::path project(const char* name) const { return fs::path(o_.project_dir) / name; }

  bool need(const fs::path& p) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return true;
    return fail("\"" + p.string() + "\" is not there; build the project first (target all)");
  }

  bool prepare_root() {
    std::error_code ec;
    if (fs::exists(root_, ec)) {
      if (!fs::is_directory(root_, ec) || !fs::is_empty(root_, ec))
        return fail("\"" + root_.string() +
                    "\" exists and is not an empty folder; nothing is written over it");
    } else {
      created_ = true;
    }
    fs::create_directories(root_, ec);
    if (ec) return fail("cannot make \"" + root_.string() + "\": " + ec.message());
    prepared_ = true;
    return true;
  }

  // After a failure, takes back what was written: the folder was absent or
  // empty before, so nothing else is lost, and no half package is left.
  void undo() {
    if (ok() || !prepared_) return;
    std::error_code ec;
    if (created_) {
      fs::remove_all(root_, ec);
      return;
    }
    for (const auto& e : fs::directory_iterator(root_, ec)) fs::remove_all(e.path(), ec);
  }

  bool put(const std::string& rel, const std::string& bytes, bool executable = false) {
    if (!ok()) return false;
    const fs::path p = root_ / rel;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out || ec) return fail("cannot write \"" + p.string() + "\"");
    if (executable) {
      fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                      fs::perm_options::add, ec);
      if (ec) return fail("cannot make \"" + p.string() + "\" executable: " + ec.message());
    }
    return true;
  }

  bool copy(const fs::path& from, const std::string& rel, bool executable = false) {
    if (!ok()) return false;
    std::string bytes;
    if (!read_bytes(from, bytes)) return fail("cannot read \"" + from.string() + "\"");
    return put(rel, bytes, executable);
  }

  // The solutions in package/wrong_answer, by name.
  std::vector<fs::path> wrong_solutions() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(project("package/wrong_answer"), ec))
      if (e.path().extension() == ".cpp") found.push_back(e.path());
    if (ec) fail("cannot list \"" + project("package/wrong_answer").string() + "\"");
    std::sort(found.begin(), found.end());
    return found;
  }

  // Runs vesk-gen on one line of the list, into `in` and `ans` under the root.
  bool generate(const TestSpec& t, const std::string& in, const std::string& ans) {
    if (!ok()) return false;
    std::vector<std::string> argv{bin("vesk-gen").string()};
    argv.insert(argv.end(), t.args.begin(), t.args.end());
    argv.push_back("--answer");
    argv.push_back((root_ / ans).string());
    std::error_code ec;
    fs::create_directories((root_ / in).parent_path(), ec);
    const RunResult r = run_program(argv, (root_ / in).string());
    if (!r.error.empty()) return fail("vesk-gen " + joined(t.args) + ": " + r.error);
    if (r.status != 0)
      return fail("vesk-gen " + joined(t.args) + " ended with status " + std::to_string(r.status) +
                  " (test " + t.name + ")");
    return true;
  }

  bool list(TestList& tests, std::string& text) {
    const fs::path file =
        o_.tests_file.empty() ? project("package/tests.txt") : fs::path(o_.tests_file);
    if (!read_bytes(file, text)) return fail("cannot read the test list \"" + file.string() + "\"");
    tests = parse_test_list(text);
    if (!tests.error.empty()) return fail(file.string() + ": " + tests.error);
    return true;
  }

  void warn_if_dynamic(const fs::path& p) {
    if (is_dynamic_elf(p))
      note(p.string() +
           " is linked dynamically: a judge that runs it in a chroot may not start it; "
           "build without VESK_DYNAMIC and VESK_SANITIZE for a static one");
  }

  bool write_icpc() {
    for (const char* name : {"vesk-gen", "vesk-validate", "vesk-check-icpc"}) need(bin(name));
    need(project("examples/vesk.inp"));
    need(project("examples/vesk.out"));
    need(project("package/problem.en.tex"));
    TestList tests;
    std::string list_text;
    if (!ok() || !list(tests, list_text) || !prepare_root()) return false;

    put("problem.yaml", problem_yaml());
    put("domjudge-problem.ini", "timelimit = " + std::to_string(kTimeLimitSeconds) + "\n");
    copy(project("package/problem.en.tex"), "problem_statement/problem.en.tex");

    std::string sample;
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"examples/vesk.inp", "1.in"},
                                   {"examples/vesk.out", "1.ans"}}) {
      if (!read_bytes(project(from), sample)) return fail("cannot read " + std::string(from));
      put(std::string("data/sample/") + to, with_lf(sample));
    }

    put("generators/tests.txt", list_text);
    if (fs::exists(source("vesk-gen.cpp"))) copy(source("vesk-gen.cpp"), "generators/vesk-gen.cpp");
    for (const TestSpec& t : tests.tests)
      generate(t, "data/secret/" + t.name + ".in", "data/secret/" + t.name + ".ans");

    const struct {
      const char* folder;
      const char* program;
      const char* command;
    } validators[] = {{"input_validators/vesk/", "vesk-validate", "vesk-validate\" --icpc"},
                      {"output_validators/vesk/", "vesk-check-icpc", "vesk-check-icpc\""}};
    for (const auto& v : validators) {
      const std::string folder = v.folder;
      copy(bin(v.program), folder + v.program, true);
      put(folder + "build", build_script(v.program), true);
      put(folder + "run", run_script(v.command), true);
      warn_if_dynamic(bin(v.program));
    }

    if (fs::exists(source("vesk-solve.cpp")))
      copy(source("vesk-solve.cpp"), "submissions/accepted/vesk-solve.cpp");
    else
      note("no vesk-solve.cpp in \"" + o_.sources_dir +
           "\": submissions/accepted/ is empty, and a judge needs one accepted submission");
    for (const fs::path& p : wrong_solutions())
      copy(p, "submissions/wrong_answer/" + p.filename().string());
    return ok();
  }

  bool write_polygon() {
    need(bin("vesk-gen"));
    for (const char* name : {"vesk-gen.cpp", "vesk-validate.cpp", "vesk-check-testlib.cpp"})
      need(source(name));
    need(project("examples/vesk.inp"));
    need(project("examples/vesk.out"));
    TestList tests;
    std::string list_text;
    if (!ok() || !list(tests, list_text) || !prepare_root()) return false;

    copy(source("vesk-check-testlib.cpp"), "files/check.cpp");
    copy(source("vesk-check-testlib.cpp"), "check.cpp");
    copy(source("vesk-validate.cpp"), "files/vesk-validate.cpp");
    copy(source("vesk-gen.cpp"), "files/vesk-gen.cpp");

    const std::size_t count = tests.tests.size() + 1;
    const int width = count < 100 ? 2 : static_cast<int>(std::to_string(count).size());
    const auto number = [width](std::size_t i) {
      std::string s = std::to_string(i);
      if (s.size() < static_cast<std::size_t>(width))
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
      return s;
    };
    std::string sample;
    if (!read_bytes(project("examples/vesk.inp"), sample)) return fail("cannot read the sample");
    put("tests/" + number(1), with_lf(sample));
    if (!read_bytes(project("examples/vesk.out"), sample)) return fail("cannot read the sample");
    put("tests/" + number(1) + ".a", with_lf(sample));

    std::string script, test_rows;
    test_rows += "                <test method=\"manual\" sample=\"true\"/>\n";
    for (std::size_t i = 0; i < tests.tests.size(); ++i) {
      const std::string n = number(i + 2);
      generate(tests.tests[i], "tests/" + n, "tests/" + n + ".a");
      const std::string cmd = "vesk-gen " + joined(tests.tests[i].args);
      script += cmd + " > " + std::to_string(i + 2) + "\n";
      test_rows += "                <test cmd=\"" + xml_escape(cmd) + "\" method=\"generated\"/>\n";
    }
    put("script.txt", script);

    std::string solutions;
    const auto solution = [&solutions](const std::string& path, const char* tag) {
      solutions += "            <solution tag=\"" + std::string(tag) + "\">\n" +
                   "                <source path=\"" + xml_escape(path) +
                   "\" type=\"cpp.g++17\"/>\n            </solution>\n";
    };
    if (fs::exists(source("vesk-solve.cpp"))) {
      copy(source("vesk-solve.cpp"), "solutions/vesk-solve.cpp");
      solution("solutions/vesk-solve.cpp", "main");
    } else {
      note("no vesk-solve.cpp in \"" + o_.sources_dir +
           "\": the package has no main solution, and Polygon needs one");
    }
    for (const fs::path& p : wrong_solutions()) {
      copy(p, "solutions/" + p.filename().string());
      solution("solutions/" + p.filename().string(), "wrong-answer");
    }

    std::ostringstream xml;
    const std::string pattern = "%0" + std::to_string(width) + "d";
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
    put("problem.xml", xml.str());
    return ok();
  }

 private:
  const Options& o_;
  Written& result_;
  fs::path root_;
  bool created_ = false, prepared_ = false;
};

}  // namespace

Written write_package(const Options& options) {
  Written result;
  Writer w(options, result);
  if (options.polygon)
    w.write_polygon();
  else
    w.write_icpc();
  w.undo();
  return result;
}

}  // namespace vesk::package
