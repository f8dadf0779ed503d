// SPDX-License-Identifier: MIT
#include "judge/trial.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "frontends/judge.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace vesk::run {
namespace {

std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

std::string limit_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

Result fault(std::string why) {
  Result r;
  r.fault = std::move(why);
  return r;
}

}  // namespace

std::string_view result_name(const Result& r) {
  switch (r.kind) {
    case Kind::Checked:
      return verdict_name(r.verdict);
    case Kind::TimeLimit:
      return "TimeLimit";
    case Kind::MemoryLimit:
      return "MemoryLimit";
    case Kind::OutputLimit:
      return "OutputLimit";
    case Kind::RuntimeError:
      return "RuntimeError";
    case Kind::NoOutput:
      return "NoOutput";
  }
  return "?";
}

Result run_test(const Solution& solution, const RunFolder& place, std::string_view input) {
  if (const std::string why = fresh_folder(place.folder); !why.empty())
    return fault("cannot make the folder \"" + quote_path(place.folder) + "\": " + why);
  const std::string task = place.folder + "/vesk.inp";
  const std::string answer = place.folder + "/vesk.out";
  const std::string jury_task = place.folder + ".inp";
  for (const std::string& path : {task, jury_task})
    if (const int e = write_file(path, input); e != 0)
      return fault("cannot write \"" + quote_path(path) + "\": " + std::strerror(e));

  Spawn spawn;
  spawn.argv = solution.argv;
  spawn.dir = place.folder;
  spawn.stderr_path = place.folder + ".err";
  if (solution.stdio) {
    spawn.stdin_path = task;
    spawn.stdout_path = answer;
  }
  const Limits& limits = solution.limits;
  const Usage u = run_limited(spawn, limits);
  if (u.ending == Ending::NotStarted)
    return fault("cannot run \"" + quote_path(solution.argv.at(0)) + "\": " + u.error);
  if (u.ending == Ending::Interrupted) return fault("interrupted");

  Result r;
  r.cpu_seconds = u.cpu_seconds;
  r.wall_seconds = u.wall_seconds;
  r.peak_mib = u.peak_mib;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::symlink_status(answer, ec);
  const bool has_answer = !ec && std::filesystem::exists(st);
  const std::uintmax_t answer_bytes =
      std::filesystem::is_regular_file(st) ? std::filesystem::file_size(answer, ec) : 0;
  const std::uintmax_t output_bytes = static_cast<std::uintmax_t>(limits.output_mib) << 20;

  // An answer at its limit comes first: a writer that runs on once its
  // writes fail reaches the time limit only because of it.
  if (u.ending == Ending::OutputLimit || (!ec && answer_bytes >= output_bytes)) {
    r.kind = Kind::OutputLimit;
    r.detail = "a file reached the limit of " + std::to_string(limits.output_mib) + " MiB";
  } else if (u.ending == Ending::TimeLimit || u.cpu_seconds > limits.time_seconds) {
    r.kind = Kind::TimeLimit;
    if (u.cpu_seconds > limits.time_seconds)
      r.detail =
          "CPU time " + seconds_text(u.cpu_seconds) + ", limit " + limit_text(limits.time_seconds);
    else
      r.detail = "wall time " + seconds_text(u.wall_seconds) + ", limit " +
                 limit_text(wall_limit_seconds(limits)) + " (CPU time " +
                 seconds_text(u.cpu_seconds) + ")";
  } else if (u.ending == Ending::MemoryLimit ||
             u.peak_mib > static_cast<double>(limits.memory_mib)) {
    r.kind = Kind::MemoryLimit;
    char buf[96];
    std::snprintf(buf, sizeof buf, "peak memory %.1f MiB, limit %llu MiB", u.peak_mib,
                  static_cast<unsigned long long>(limits.memory_mib));
    r.detail = buf;
  } else if (u.ending == Ending::Signaled) {
    r.kind = Kind::RuntimeError;
    r.detail = abnormal_end_text(u);
  } else if (u.exit_status != 0) {
    r.kind = Kind::RuntimeError;
    r.detail = "exit status " + std::to_string(u.exit_status);
  } else if (!has_answer) {
    r.kind = Kind::NoOutput;
    r.detail = "the program wrote no vesk.out";
  } else {
    const Judgement j = judge_file(jury_task.c_str(), answer.c_str());
    if (j.outcome == Outcome::JudgeFault) {
      std::string why = j.detail;
      const std::string copy = "\"" + quote_path(jury_task) + "\"";
      if (const std::size_t at = why.find(copy);
          at != std::string::npos && !place.input_name.empty())
        why.replace(at, copy.size(), "\"" + quote_path(place.input_name) + "\"");
      r = fault(why);
      r.fault_in_test = true;
      return r;
    }
    r.kind = Kind::Checked;
    r.verdict = j.verdict;
    r.detail = j.detail;
  }
  return r;
}

std::string read_answer(const RunFolder& place) {
  std::string bytes;
  read_file(place.folder + "/vesk.out", bytes);  // what could be read, empty where none
  return bytes;
}

void keep_as(const RunFolder& from, const RunFolder& to) {
  std::error_code ec;
  for (const char* suffix : {"", ".inp", ".err", ".stdout"}) {
    std::filesystem::remove_all(to.folder + suffix, ec);
    std::filesystem::rename(from.folder + suffix, to.folder + suffix, ec);
  }
}

}  // namespace vesk::run
