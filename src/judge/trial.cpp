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

// Runs a solution once on one test and turns what happened into a result. run_test lays out the
// files, runs the program under its limits, then tries the ways a run can fail in a fixed order
// and calls the checker only when none applies. A result with a fault carries no verdict, while a
// failing one also gets the end of standard error. The functions that read or move a run's files
// work on what run_test leaves behind, so they have to come before the same folder is made fresh
// for another run.
std::string seconds_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

// Unlike a measured time, a limit is shown without trailing zeros: 2 gives "2 s" and 0.5 gives
// "0.5 s".
std::string limit_text(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

std::string stdout_hint(std::uintmax_t bytes) {
  return "it wrote " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") +
         " to standard output: with --stdio the answer is taken from there";
}

// Expects a status taken without following links; otherwise a link would be described as its
// target.
std::string what_is(const std::filesystem::file_status& st) {
  switch (st.type()) {
    case std::filesystem::file_type::symlink:
      return "a symbolic link";
    case std::filesystem::file_type::directory:
      return "a folder";
    case std::filesystem::file_type::fifo:
      return "a FIFO";
    case std::filesystem::file_type::socket:
      return "a socket";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
      return "a device";
    default:
      return "no file";
  }
}

// Bytes as one line of printable ASCII: each line end as " | ", other
// bytes as \xHH.
std::string one_line(const std::string& bytes) {
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The carriage return of a CRLF pair is dropped, so "a\r\nb" becomes "a | b"; one on its own
    // is escaped as \x0D.
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (b == '\n') {
      s += " | ";
    } else if (b >= 0x20 && b < 0x7f && b != '\\') {
      s += static_cast<char>(b);
    } else {
      // A backslash comes here as well and becomes \x5C, so text that merely looks like an escape
      // cannot be mistaken for an escaped byte.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      s += buf;
    }
  }
  return s;
}

// The other fields keep their defaults, so the caller must test the fault before it looks at the
// kind.
Result fault(std::string why) {
  Result r;
  r.fault = std::move(why);
  return r;
}

}  // namespace

std::string stderr_tail(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the same empty text as one with nothing in it.
  if (f == nullptr) return "";
  std::string bytes;
  bool cut = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    if (size > static_cast<long>(kStderrTailBytes)) {
      cut = true;
      std::fseek(f, size - static_cast<long>(kStderrTailBytes), SEEK_SET);
    } else {
      std::fseek(f, 0, SEEK_SET);
    }
  }
  // The buffer is as large as the tail may be, which holds the result to that size even if the
  // file has grown since it was measured.
  char buf[kStderrTailBytes];
  bytes.assign(buf, std::fread(buf, 1, sizeof buf, f));
  std::fclose(f);
  std::size_t from = 0;
  if (cut) {
    // Whole lines where there is a line end to start after; else never
    // the middle of a UTF-8 character.
    const std::size_t nl = bytes.find('\n');
    // The line end counts only if something other than line ends follows it. Otherwise one long
    // last line would be cut away whole, leaving an empty tail.
    if (nl != std::string::npos && nl + 1 < bytes.size() &&
        bytes.find_first_not_of("\r\n", nl) != std::string::npos)
      from = nl + 1;
    else
      while (from < bytes.size() && (static_cast<unsigned char>(bytes[from]) & 0xC0) == 0x80)
        ++from;
  }
  std::size_t to = bytes.size();
  while (to > from && (bytes[to - 1] == '\n' || bytes[to - 1] == '\r')) --to;
  return bytes.substr(from, to - from);
}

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
  // Reached only by a value outside the enumeration, as the switch has a case for each kind.
  return "?";
}

Result run_test(const Solution& solution, const RunFolder& place, const TestInput& test,
                std::string* judged) {
  const std::string jury_task = place.folder + ".inp";
  const std::string& input_name = !test.name.empty()   ? test.name
                                  : !test.path.empty() ? test.path
                                                       : jury_task;
  std::string own;
  // The file is read straight into the caller's string where there is one. The view taken of it
  // below is used until the answer is judged, so the string must stay unchanged until then.
  std::string& read = judged != nullptr ? *judged : own;
  if (test.path.empty() && judged != nullptr) judged->assign(test.bytes);
  if (!test.path.empty()) {
    if (const int e = read_file(test.path, read); e != 0) {
      Result r = fault("cannot read the test \"" + quote_path(input_name) +
                       "\": " + std::string(error_text(e)));
      r.fault_in_test = true;
      return r;
    }
  }
  const std::string_view input = test.path.empty() ? test.bytes : std::string_view(read);
  if (const std::string why = fresh_folder(place.folder); !why.empty())
    return fault("cannot make the folder \"" + quote_path(place.folder) + "\": " + why);
  const std::string task = place.folder + "/vesk.inp";
  const std::string answer = place.folder + "/vesk.out";
  for (const std::string& path : {task, jury_task})
    if (const int e = write_file(path, input); e != 0)
      return fault("cannot write \"" + quote_path(path) + "\": " + std::strerror(e));

  Command spawn;
  spawn.argv = solution.argv;
  spawn.dir = place.folder;
  spawn.stderr_path = place.folder + ".err";
  const std::string stdout_path = place.folder + ".stdout";
  if (solution.stdio) {
    // Both modes put the answer in vesk.out, so the code after the run can look in one place.
    spawn.stdin_path = task;
    spawn.stdout_path = answer;
  } else {
    // Kept only to say so when the answer went there.
    spawn.stdout_path = stdout_path;
  }
  const Limits& limits = solution.limits;
  const Usage u = run_limited(spawn, limits);
  // These two endings say nothing about the solution, so they return as faults before anything is
  // measured or judged.
  if (u.ending == Ending::NotStarted)
    return fault("cannot run \"" + quote_path(solution.argv.at(0)) + "\": " + u.error);
  if (u.ending == Ending::Interrupted) return fault("interrupted");
  // A folder that the program made unreadable is read and removed all the
  // same, as far as the user may.
  make_removable(place.folder);

  Result r;
  r.cpu_seconds = u.cpu_seconds;
  r.wall_seconds = u.wall_seconds;
  r.peak_mib = u.peak_mib;
  std::error_code ec;
  // The link itself is examined, not its target, so a dangling link counts as something written
  // and is not reported as a missing answer.
  const std::filesystem::file_status st = std::filesystem::symlink_status(answer, ec);
  const bool has_answer = !ec && std::filesystem::exists(st);
  const bool regular = has_answer && std::filesystem::is_regular_file(st);
  const std::uintmax_t answer_bytes = regular ? std::filesystem::file_size(answer, ec) : 0;
  // The limit is in MiB, and the shift by 20 turns it into bytes: 64 becomes 67108864.
  const std::uintmax_t output_bytes = static_cast<std::uintmax_t>(limits.output_mib) << 20;
  std::error_code out_ec;
  const std::uintmax_t stdout_bytes =
      solution.stdio ? 0 : std::filesystem::file_size(stdout_path, out_ec);
  // When the size cannot be read, file_size returns the largest value there is; testing the error
  // code keeps that from passing for output.
  const bool wrote_stdout = !solution.stdio && !out_ec && stdout_bytes > 0;

  // An answer at its limit comes first: a writer that runs on once its
  // writes fail reaches the time limit only because of it.
  if (u.ending == Ending::OutputLimit || (!ec && answer_bytes >= output_bytes)) {
    // An answer exactly at the limit counts as reaching it, even if the program then ended
    // normally, since it may have been cut there.
    r.kind = Kind::OutputLimit;
    r.detail = "a file reached the limit of " + std::to_string(limits.output_mib) + " MiB";
  } else if (u.ending == Ending::TimeLimit || u.cpu_seconds > limits.time_seconds) {
    r.kind = Kind::TimeLimit;
    // The CPU time is named where it is over its limit. A program that mostly sleeps uses little
    // of it and is stopped by the wall clock, so the message gives both times.
    if (u.cpu_seconds > limits.time_seconds)
      r.detail =
          "CPU time " + seconds_text(u.cpu_seconds) + ", limit " + limit_text(limits.time_seconds);
    else
      r.detail = "wall time " + seconds_text(u.wall_seconds) + ", limit " +
                 limit_text(wall_limit_seconds(limits)) + " (CPU time " +
                 seconds_text(u.cpu_seconds) + ")";
  } else if (u.ending == Ending::MemoryLimit ||
             u.peak_mib > static_cast<double>(limits.memory_mib)) {
    // This comes before signals and exit statuses, so a program that went over the limit and then
    // crashed is reported for its memory and not for the crash.
    r.kind = Kind::MemoryLimit;
    char buf[96];
    std::snprintf(buf, sizeof buf, "peak memory %.1f MiB, limit %llu MiB", u.peak_mib,
                  static_cast<unsigned long long>(limits.memory_mib));
    r.detail = buf;
  } else if (u.ending == Ending::Signaled) {
    r.kind = Kind::RuntimeError;
    r.detail = abnormal_end_text(u);
  } else if (u.exit_status != 0) {
    // A failed exit is reported before the answer is looked for, so a program that stopped early
    // is not described as merely having written none.
    r.kind = Kind::RuntimeError;
    r.detail = "exit status " + std::to_string(u.exit_status);
    if (wrote_stdout) r.detail += "; " + stdout_hint(stdout_bytes);
  } else if (!has_answer) {
    r.kind = Kind::NoOutput;
    r.detail = "the program wrote no vesk.out";
    r.detail += wrote_stdout ? "; " + stdout_hint(stdout_bytes)
                             : std::string(
                                   "; a program that reads standard input and writes "
                                   "standard output needs --stdio");
  } else if (!regular) {
    // Only a regular file is read: a link could lead to a terminal, to
    // this process's own standard input, or to a FIFO that never ends.
    r.kind = Kind::Checked;
    r.verdict = Verdict::MissingOutput;
    r.detail = "vesk.out is " + what_is(st) + ", not a regular file, so it is not read";
  } else {
    StringSource task_bytes(input);
    FileSource answer_file;
    answer_file.open(answer.c_str());
    const Judgement j = judge_sources(task_bytes, input_name, answer_file);
    if (j.outcome == Outcome::JudgeFault) {
      // Assigning the whole result also drops the times and the peak memory already stored in it.
      r = fault(j.detail);
      r.fault_in_test = true;
      return r;
    }
    r.kind = Kind::Checked;
    r.verdict = j.verdict;
    r.detail = j.detail;
    if (solution.stdio && answer_bytes == 0)
      r.detail +=
          "; standard output was empty: a program that writes vesk.out itself runs "
          "without --stdio";
  }
  // The solution's own last words, where it failed.
  if (!r.accepted()) {
    // The raw tail is kept beside the printable one. An exit status of 1 with "a\nb\n" on standard
    // error, and no hint about standard output, gives the detail "exit status 1; standard error: a
    // | b".
    r.stderr_tail = stderr_tail(spawn.stderr_path);
    if (!r.stderr_tail.empty()) r.detail += "; standard error: " + one_line(r.stderr_tail);
  }
  return r;
}

std::string read_answer(const RunFolder& place) {
  std::string bytes;
  const std::string path = place.folder + "/vesk.out";
  // A regular file only, as run_test reads it.
  std::error_code ec;
  // A missing answer, a link and an empty file all give an empty string, so the caller cannot tell
  // them apart here.
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
    read_file(path, bytes);  // what could be read, empty where none
  return bytes;
}

void keep_as(const RunFolder& from, const RunFolder& to) {
  std::error_code ec;
  for (const char* suffix : {"", ".inp", ".err", ".stdout"}) {
    // The old entry goes first because a rename cannot replace a folder that has files in it. It
    // goes even where the new run has no such file, so no leftover is mixed in. The two places
    // must differ, or this would delete what is to be moved.
    std::filesystem::remove_all(to.folder + suffix, ec);
    std::filesystem::rename(from.folder + suffix, to.folder + suffix, ec);
  }
}

}  // namespace vesk::run
