// SPDX-License-Identifier: MIT
// Times vesk-check and its front ends on the generated cases against a
// baseline measured in the same run, after checking that each case yields
// its verdict.
//
//   vesk-bench-run BIN_DIR EMPTY DATA_DIR [PAIRS]
//
// BIN_DIR holds vesk-check and the front ends. Each row has a baseline: the
// static program EMPTY that does nothing (start-up), `cat` of the case's
// files, or vesk-check itself on another case or on the same one (the front
// ends from a file), or vesk-check through the same pipe (the front ends
// from a pipe: cat feeds both, and vesk-check opens vesk.out, a link to
// /dev/stdin). Runs alternate between the two within each pair; the figure is the
// median of the per-pair ratios, with their minimum and maximum. The status
// is 1 when a verdict is wrong and 0 otherwise: a missed target shows in the
// table, so that a noisy machine does not fail a build.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

// A command and where its standard input comes from.
struct Command {
  std::vector<std::string> args;
  std::string stdin_file = "/dev/null";
  bool stdin_pipe = false;  // stdin_file is fed through a pipe by cat
};

struct Run {
  double seconds = 0;
  long peak_kib = 0;
  int status = -1;
};

pid_t spawn(const std::vector<std::string>& args, int in_fd, const char* in_path, const char* out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (in_fd >= 0) {
    posix_spawn_file_actions_adddup2(&fa, in_fd, 0);
  } else {
    posix_spawn_file_actions_addopen(&fa, 0, in_path, O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Runs the command in the current folder with stdout to `out`.
Run run_once(const Command& c, const char* out) {
  const auto t0 = std::chrono::steady_clock::now();
  pid_t feeder = -1;
  int pipe_fds[2] = {-1, -1};
  if (c.stdin_pipe) {
    if (pipe(pipe_fds) != 0) std::exit(1);
    fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(pipe_fds[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
    char* argv[] = {const_cast<char*>("/bin/cat"), const_cast<char*>(c.stdin_file.c_str()),
                    nullptr};
    if (posix_spawn(&feeder, argv[0], &fa, nullptr, argv, environ) != 0) std::exit(1);
    posix_spawn_file_actions_destroy(&fa);
    close(pipe_fds[1]);
  }
  const pid_t pid = spawn(c.args, pipe_fds[0], c.stdin_file.c_str(), out);
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  if (feeder > 0) waitpid(feeder, nullptr, 0);
  const auto t1 = std::chrono::steady_clock::now();
  Run r;
  r.seconds = std::chrono::duration<double>(t1 - t0).count();
  r.peak_kib = ru.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// `batch` runs in a row; the time is their sum.
Run timed(const Command& c, int batch) {
  Run total;
  for (int i = 0; i < batch; ++i) {
    const Run r = run_once(c, "/dev/null");
    total.seconds += r.seconds;
    total.peak_kib = std::max(total.peak_kib, r.peak_kib);
  }
  return total;
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

enum class Base { Empty, Cat, CatInput, CheckerOn, Checker, CheckerPiped };

struct Row {
  std::string name;
  std::string dir;        // the case's folder
  std::string front_end;  // "" for vesk-check
  bool pipe = false;      // the answer comes through a pipe
  Base base;
  std::string base_dir;  // for CheckerOn
  double ratio_target;
  double peak_mib_target;  // 0 when none
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s BIN_DIR EMPTY DATA_DIR [PAIRS]\n", argv[0]);
    return 2;
  }
  const fs::path bin = fs::absolute(argv[1]);
  const std::string empty = fs::absolute(argv[2]).string();
  const fs::path data = fs::absolute(argv[3]);
  const int pairs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;
  const std::string checker = (bin / "vesk-check").string();
  const fs::path feedback = data / "feedback";
  fs::create_directories(feedback);

  std::vector<Row> rows = {
      {"small", "small", "", false, Base::Empty, "", 1.2, 0},
      {"large", "large", "", false, Base::Cat, "", 8, 19},
      {"large-lf", "large-lf", "", false, Base::Cat, "", 8, 19},
      {"large-wrong", "large-wrong", "", false, Base::Cat, "", 9, 19},
      {"large-crlf/lf", "large-crlf", "", false, Base::CheckerOn, "large-lf", 1.1, 19},
      {"distinct-1", "distinct-1", "", false, Base::Cat, "", 6, 19},
      {"distinct-10", "distinct-10", "", false, Base::Cat, "", 6, 19},
      {"distinct-100", "distinct-100", "", false, Base::Cat, "", 6, 19},
      {"distinct-1000", "distinct-1000", "", false, Base::Cat, "", 6, 19},
      {"digits", "digits", "", false, Base::Cat, "", 1.5, 8},
      {"zeros", "zeros", "", false, Base::Cat, "", 2.5, 8},
      {"zeros-crlf", "zeros-crlf", "", false, Base::Cat, "", 2.5, 8},
      {"zeros-crlf/lf", "zeros-crlf", "", false, Base::CheckerOn, "zeros", 1.2, 8},
      {"zeros-signed", "zeros-signed", "", false, Base::Cat, "", 2.5, 8},
      {"validate", "validate", "vesk-validate", false, Base::CatInput, "", 3, 8},
  };
  for (const char* fe :
       {"vesk-check-testlib", "vesk-check-icpc", "vesk-check-cms", "vesk-explain"}) {
    for (const char* dir : {"large", "large-wrong", "zeros-crlf", "digits"}) {
      for (const bool pipe : {false, true}) {
        if (pipe && std::string(fe) == "vesk-explain") continue;  // it takes no file names
        rows.push_back({std::string(fe + 5) + (pipe ? " pipe " : " file ") + dir, dir, fe, pipe,
                        pipe ? Base::CheckerPiped : Base::Checker, "", 1.1, 0});
      }
    }
  }

  std::printf("%-26s %-24s %10s %10s %8s %17s %9s %s\n", "case", "verdict", "program", "baseline",
              "ratio", "ratio min..max", "peak MiB", "targets");
  bool verdicts_right = true;
  for (const Row& row : rows) {
    const fs::path dir = data / row.dir;
    if (chdir(dir.c_str()) != 0) {
      std::perror(dir.c_str());
      return 1;
    }
    const std::string want = slurp(dir / "verdict");
    const bool correct = want == "Correct!\r\n";
    const std::string answer = (dir / "vesk.out").string();
    const std::string input = (dir / "vesk.inp").string();

    Command prog;
    int want_status = 0;
    if (row.front_end.empty()) {
      prog.args = {checker};
    } else {
      const std::string path = (bin / row.front_end).string();
      const std::string out_name = row.pipe ? "/dev/stdin" : answer;
      if (row.front_end == "vesk-validate") {
        prog.args = {path, "--max-n", "1000000", "--max-m", "1000", "vesk.inp"};
      } else if (row.front_end == "vesk-check-testlib") {
        prog.args = {path, input, out_name, answer};
        want_status = correct ? 0 : -1;  // 1 or 2 for a rejection
      } else if (row.front_end == "vesk-check-icpc") {
        prog.args = {path, input, input, feedback.string() + "/"};
        prog.stdin_file = answer;
        want_status = correct ? 42 : 43;
      } else if (row.front_end == "vesk-check-cms") {
        prog.args = {path, input, answer, out_name};
      } else {
        prog.args = {path};
        want_status = correct ? 0 : 1;
      }
      if (row.pipe) {
        prog.stdin_file = answer;
        prog.stdin_pipe = true;
      }
    }

    // The verdict first: a fast wrong answer is worth nothing.
    const std::string out_file = (data / "stdout").string();
    if (row.front_end == "vesk-validate" && !fs::exists(bin / row.front_end)) continue;
    const Run first = run_once(prog, out_file.c_str());
    const std::string got = slurp(out_file);
    bool right;
    if (row.front_end.empty() || row.front_end == "vesk-validate") {
      right = got == want && first.status == 0;
    } else if (want_status < 0) {
      right = first.status == 1 || first.status == 2;
    } else {
      right = first.status == want_status;
    }
    if (row.front_end == "vesk-check-cms") right = right && got == (correct ? "1.0\n" : "0.0\n");
    if (row.front_end == "vesk-explain") right = right && got.rfind(want, 0) == 0;
    if (!right) {
      std::fprintf(stderr, "%s: status %d, output \"%s\"; expected \"%s\"\n", row.name.c_str(),
                   first.status, got.c_str(), want.c_str());
      verdicts_right = false;
      continue;
    }

    Command base;
    switch (row.base) {
      case Base::Empty:
        base.args = {empty};
        break;
      case Base::Cat:
        base.args = {"/bin/cat", "vesk.inp", "vesk.out"};
        break;
      case Base::CatInput:
        base.args = {"/bin/cat", "vesk.inp"};
        break;
      case Base::Checker:
      case Base::CheckerOn:
        base.args = {checker};
        break;
      case Base::CheckerPiped:
        base.args = {checker};
        base.stdin_file = answer;
        base.stdin_pipe = true;
        break;
    }
    fs::path base_dir = row.base == Base::CheckerOn ? data / row.base_dir : dir;
    if (row.base == Base::CheckerPiped) {
      // vesk-check reads vesk.out by name: here it is the pipe.
      base_dir = dir / "through-pipe";
      fs::create_directories(base_dir);
      for (const auto& [name, target] :
           {std::pair<const char*, std::string>{"vesk.inp", input}, {"vesk.out", "/dev/stdin"}}) {
        if (!fs::is_symlink(base_dir / name)) fs::create_symlink(target, base_dir / name);
      }
      // The baseline is held to its verdict too.
      if (chdir(base_dir.c_str()) != 0) std::exit(1);
      const int status = run_once(base, out_file.c_str()).status;
      if (chdir(dir.c_str()) != 0) std::exit(1);
      if (status != 0 || slurp(out_file) != want) {
        std::fprintf(stderr, "%s: vesk-check through the pipe says \"%s\"; expected \"%s\"\n",
                     row.name.c_str(), slurp(out_file).c_str(), want.c_str());
        verdicts_right = false;
        continue;
      }
    }
    const int batch = row.base == Base::Empty ? 300 : 1;
    auto time_base = [&] {
      if (chdir(base_dir.c_str()) != 0) std::exit(1);
      const Run r = timed(base, batch);
      if (chdir(dir.c_str()) != 0) std::exit(1);
      return r;
    };
    time_base();  // warm the page cache and the binaries
    timed(prog, batch);

    std::vector<double> ratios, tp, tb;
    long peak = 0;
    for (int k = 0; k < pairs; ++k) {
      Run a, b;
      if (k % 2 == 0) {
        a = timed(prog, batch);
        b = time_base();
      } else {
        b = time_base();
        a = timed(prog, batch);
      }
      peak = std::max(peak, a.peak_kib);
      tp.push_back(a.seconds / batch);
      tb.push_back(b.seconds / batch);
      ratios.push_back(a.seconds / b.seconds);
    }
    const double r = median(ratios);
    const double peak_mib = static_cast<double>(peak) / 1024.0;
    const bool met =
        r <= row.ratio_target && (row.peak_mib_target == 0 || peak_mib <= row.peak_mib_target);
    const std::string verdict = want.substr(0, want.find_last_not_of("\r\n") + 1);
    char targets[64];
    if (row.peak_mib_target > 0)
      std::snprintf(targets, sizeof targets, "<= %.2fx, <= %.0f MiB", row.ratio_target,
                    row.peak_mib_target);
    else
      std::snprintf(targets, sizeof targets, "<= %.2fx", row.ratio_target);
    std::printf("%-26s %-24s %8.3fms %8.3fms %7.2fx %7.2fx..%6.2fx %9.1f %s %s\n", row.name.c_str(),
                verdict.c_str(), median(tp) * 1e3, median(tb) * 1e3, r,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), peak_mib, targets,
                met ? "met" : "MISSED");
    std::fflush(stdout);
  }
  std::printf(
      "baselines: small against %s (static, empty); x/y against vesk-check on case y; front "
      "ends against vesk-check on the same case, from a file or through the same pipe; validate "
      "against cat of vesk.inp; the others against cat of both files\n",
      empty.c_str());
  return verdicts_right ? 0 : 1;
}
