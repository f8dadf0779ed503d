// SPDX-License-Identifier: MIT
#include "harness.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "judge/explain.hpp"
#include "model.hpp"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vesk::fuzz {
namespace {

[[noreturn]] void fail(const char* what, Verdict got, Verdict want, std::size_t size) {
  std::fprintf(stderr, "vesk fuzz: %s: got %d, expected %d (buffer size %zu)\n", what,
               static_cast<int>(got), static_cast<int>(want), size);
  std::abort();
}

TaskData task_from(std::string_view bytes) {
  StringSource src(bytes);
  Reader in(src);
  return read_task_input(in);
}

// Each check takes pieces from its own copy of the task.
Verdict judge(TaskData task, std::string_view answer, std::size_t buffer,
              Matching matching = Matching::Automatic) {
  StringSource src(answer);
  Reader in(src, buffer);
  return check_answer(task, in, nullptr, matching);
}

#ifndef _WIN32
// Writes the answer to a file and judges it through the file path.
Verdict judge_through_file(TaskData task, std::string_view answer) {
  char path[] = "/tmp/vesk-fuzz-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < answer.size()) {
    const ssize_t n = write(fd, answer.data() + done, answer.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  const Verdict v = check_answer_file(task, path);
  unlink(path);
  return v;
}
#endif

// Writes out the compact form "L*K": K copies of the digits L, parted by
// blanks, so that short inputs reach many pieces of one length. The whole
// grows to at most kMaxExpanded bytes; anything else is kept as it is.
constexpr std::size_t kMaxExpanded = std::size_t{8} << 20;

std::string expand(std::string_view in) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t d = i;
    while (d < in.size() && in[d] >= '0' && in[d] <= '9') ++d;
    std::size_t k = d + 1;
    while (k < in.size() && k < d + 8 && in[k] >= '0' && in[k] <= '9') ++k;
    if (d > i && d < in.size() && in[d] == '*' && k > d + 1) {
      const std::string_view unit = in.substr(i, d - i);
      std::size_t copies = std::stoul(std::string(in.substr(d + 1, k - d - 1)));
      const std::size_t room = kMaxExpanded > out.size() ? kMaxExpanded - out.size() : 0;
      copies = std::min(copies, room / (unit.size() + 1));
      for (std::size_t c = 0; c < copies; ++c) {
        if (c > 0) out += ' ';
        out += unit;
      }
      i = k;
    } else {
      out.append(in.substr(i, std::max(d, i + 1) - i));
      i = std::max(d, i + 1);
    }
  }
  return out;
}

// The detail line at a buffer size, with places tracked.
std::string detail_at(TaskData task, std::string_view answer, std::size_t buffer,
                      CheckDetail* detail, Verdict* verdict) {
  StringSource src(answer);
  Reader in(src, buffer, true);
  *verdict = check_answer(task, in, detail);
  return explain(task, *verdict, *detail);
}

}  // namespace

void check_one(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSeparator = "\n%%\n";
  std::string task_bytes = "3 2\r\n5 3 2\r\n8 2\r\n", answer;
  if (const std::size_t at = all.find(kSeparator); at != std::string_view::npos) {
    task_bytes = expand(all.substr(0, at));
    answer = expand(all.substr(at + kSeparator.size()));
  } else {
    answer = expand(all);
  }
  const std::size_t expanded = task_bytes.size() + answer.size();
  // Large inputs skip the table-scan model and the smallest buffers, whose
  // cost grows with the square of the pieces or with every byte.
  const bool large = expanded > (64u << 10);

  const auto start = std::chrono::steady_clock::now();
  const TaskData task = task_from(task_bytes);
  const Verdict want = judge(task, answer, kDefaultBufferSize);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Generous enough for sanitizers; a loop that does not follow the bytes,
  // or a pool that slows down with repeated lengths, breaks it.
  if (seconds > 0.5 + 2e-6 * static_cast<double>(expanded)) {
    std::fprintf(stderr, "vesk fuzz: the check took %.3f s for %zu bytes\n", seconds, expanded);
    std::abort();
  }

  // The detail line is derived from any verdict without fault, stays one
  // line of printable ASCII within its limit, and is the same at every
  // buffer size.
  CheckDetail detail;
  Verdict tracked = want;
  const std::string line = detail_at(task, answer, kDefaultBufferSize, &detail, &tracked);
  if (tracked != want) fail("tracking places changes the verdict", tracked, want, 0);
  if (line.empty() || line.size() > kMaxDetail) fail("detail length", want, want, line.size());
  for (const char c : line) {
    if (c < 0x20 || c > 0x7E) fail("detail not printable", want, want, kDefaultBufferSize);
  }

  if (!large) {
    const ModelResult model = model_check(task_bytes, answer);
    if (want != model.verdict) fail("library and model differ", want, model.verdict, 0);
    if (want != Verdict::WrongLengthCount && want != Verdict::Correct) {
      const Place& p = detail.place;
      const ModelPlace& q = model.place;
      const bool shows_bytes = want != Verdict::WrongSum;
      if (!p.known || p.at_end != q.at_end ||
          (!q.at_end &&
           (p.line != q.line || p.column != q.column || (shows_bytes && p.bytes != q.bytes)))) {
        std::fprintf(stderr,
                     "vesk fuzz: place differs: library %d %llu:%llu \"%s\", model %d %llu:%llu "
                     "\"%s\"\n",
                     p.at_end, static_cast<unsigned long long>(p.line),
                     static_cast<unsigned long long>(p.column), p.bytes.c_str(), q.at_end,
                     static_cast<unsigned long long>(q.line),
                     static_cast<unsigned long long>(q.column), q.bytes.c_str());
        std::abort();
      }
    }
  }
  const std::initializer_list<std::size_t> small_buffers = {1, 2, 3, 7, 16, 17};
  const std::initializer_list<std::size_t> large_buffers = {7, 17};
  for (std::size_t buffer : large ? large_buffers : small_buffers) {
    const Verdict got = judge(task, answer, buffer);
    if (got != want) fail("buffer sizes differ", got, want, buffer);
    // Lengths matched by sorting instead of by lookup.
    const Verdict sorted = judge(task, answer, buffer, Matching::Sorted);
    if (sorted != want) fail("matching by sorting differs", sorted, want, buffer);
    CheckDetail d;
    Verdict v = want;
    if (detail_at(task, answer, buffer, &d, &v) != line) {
      std::fprintf(stderr, "vesk fuzz: detail differs at buffer size %zu\n", buffer);
      std::abort();
    }
  }
#ifndef _WIN32
  // The file path for a sample of inputs: the same bytes give the same verdict.
  if (size % 16 == 0) {
    const Verdict got = judge_through_file(task, answer);
    if (got != want) fail("file path differs", got, want, kDefaultBufferSize);
  }
#endif
}

}  // namespace vesk::fuzz
