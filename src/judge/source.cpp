// SPDX-License-Identifier: MIT
#include "judge/source.hpp"

#include <filesystem>

#include "judge/process.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace vesk::run {
namespace {

// Lets a solution be given as source code, by rewriting its argv in place. The ending of argv[0]
// picks the path: an unknown ending leaves argv alone, Python gets its interpreter in front, and
// C++ is compiled under limits and replaced by the program built. Compiler output goes to a log
// whose tail becomes part of the error. argv changes only after the step before it has succeeded,
// so a false return leaves the solution as it was.
bool ends_with(std::string_view s, std::string_view end) {
  // The comparison of sizes is strict, so a string that is nothing but the ending does not match.
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The last `cap` bytes of the file at `path`, from a line start where one
// is near.
std::string tail_of(const std::string& path, std::size_t cap) {
  FileSource src;
  std::string bytes;
  if (!src.open(path.c_str())) return bytes;
  unsigned char buf[65536];
  for (std::ptrdiff_t n; (n = src.read(buf, sizeof buf)) > 0;) {
    bytes.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
    // Trimming only past twice the cap bounds memory without shifting bytes on every read: with a
    // cap of 4000, 5000 bytes wait for the final cut, 9000 are cut to 4000 here.
    if (bytes.size() > 2 * cap) bytes.erase(0, bytes.size() - cap);
  }
  if (bytes.size() > cap) {
    bytes.erase(0, bytes.size() - cap);
    const std::size_t line = bytes.find('\n');
    // A line end in the last byte is passed over, since cutting after it would leave nothing to
    // show.
    if (line != std::string::npos && line + 1 < bytes.size()) bytes.erase(0, line + 1);
    bytes = "...\n" + bytes;
  }
  return bytes;
}

// How a command line is shown: each word quoted where it holds a blank.
std::string shown(const std::vector<std::string>& argv) {
  std::string s;
  for (const std::string& a : argv) {
    if (!s.empty()) s += ' ';
    // An empty word is quoted too, or it would vanish from the line shown.
    const bool plain = !a.empty() && a.find_first_of(" \t\"'\\$") == std::string::npos;
    s += plain ? quote_path(a) : "\"" + quote_path(a) + "\"";
  }
  return s;
}

}  // namespace

SourceKind source_kind(std::string_view program) {
  for (const char* end : {".cpp", ".cc", ".cxx", ".c++"})
    if (ends_with(program, end)) return SourceKind::Cpp;
  if (ends_with(program, ".py")) return SourceKind::Python;
  return SourceKind::None;
}

bool build_source(Solution& solution, const std::string& folder,
                  const std::function<void(const std::string&)>& say, std::string& error) {
  const std::string source = solution.argv.at(0);
  const SourceKind kind = source_kind(source);
  if (kind == SourceKind::None) return true;
  std::string why;
  const auto tool = find_program(kind == SourceKind::Cpp ? "g++" : "python3", why);
  if (!tool) {
    error = std::string(kind == SourceKind::Cpp ? "cannot compile" : "cannot run") + " \"" +
            quote_path(source) + "\": " + why;
    return false;
  }
  if (kind == SourceKind::Python) {
    solution.argv.insert(solution.argv.begin(), *tool);
    return true;
  }
  std::string name = std::filesystem::path(source).stem().string();
#ifdef _WIN32
  name += ".exe";
#endif
  const std::string built = folder + "/" + name;
  Command compile;
  compile.argv = {*tool, "-O2", "-std=c++17", "-o", built, source};
  compile.dir = folder;
  compile.stdout_path = folder + "/" + name + ".log";
  // Both streams share one log, so the tail holds the messages whichever stream they went to.
  compile.stderr_path = compile.stdout_path;
  say(shown(compile.argv));
  // A compiler's own limits: generous, so that only a runaway one stops.
  Limits limits;
  limits.time_seconds = 120;
  limits.memory_mib = 4096;
  limits.output_mib = 1024;
  const Usage u = run_limited(compile, limits);
  if (u.ending != Ending::Exited || u.exit_status != 0) {
    const std::string how = u.ending == Ending::NotStarted ? u.error
                            : u.ending == Ending::Exited
                                ? "exit status " + std::to_string(u.exit_status)
                                : "it did not end normally";
    error = "cannot compile \"" + quote_path(source) + "\" (" + how + "):\n" +
            tail_of(compile.stdout_path, 4000);
    if (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
  }
  // Only argv[0] is replaced, so the arguments after it now go to the built program.
  solution.argv[0] = built;
  return true;
}

}  // namespace vesk::run
