// SPDX-License-Identifier: MIT
#include "harness.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "frontends/explain.hpp"
#include "model.hpp"
#include "support/splitmix.hpp"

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

// Serves its bytes in reads of pseudo-random sizes from 1 byte up, as a
// pipe may; with `fail_at`, the first read past that many bytes fails.
class ChoppySource final : public ByteSource {
 public:
  ChoppySource(std::string_view bytes, std::uint64_t seed, std::size_t fail_at = ~std::size_t{0})
      : bytes_(bytes), state_(seed), fail_at_(fail_at) {}
  std::ptrdiff_t read(unsigned char* dst, std::size_t cap) override {
    if (pos_ >= fail_at_) return -1;
    state_ = splitmix64(state_);
    // Mostly short reads, now and then as long as the caller asks for.
    std::size_t n = (state_ & 3) == 0 ? cap : 1 + (state_ >> 8) % 23;
    n = std::min({n, cap, bytes_.size() - pos_, fail_at_ - pos_});
    std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  // As a file can be read again; the failure stays where it is.
  bool seek(std::uint64_t offset) override {
    if (offset > bytes_.size()) return false;
    pos_ = static_cast<std::size_t>(offset);
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::uint64_t state_;
  std::size_t fail_at_;
};

TaskData task_from(std::string_view bytes) {
  StringSource src(bytes);
  Reader in(src);
  return read_task_input(in);
}

// The task input gives the same task data, the first number missing
// included, at a buffer size, with short reads and with the portable scans.
// Large inputs skip the small buffers and the short reads, which cost a
// batch's setup for every few numbers.
void check_task_reading(std::string_view bytes, const TaskData& want, std::uint64_t seed) {
  const bool large = bytes.size() > (64u << 10);
  const std::initializer_list<std::size_t> small_buffers = {1, 3, 17, kDefaultBufferSize};
  const std::initializer_list<std::size_t> large_buffers = {4097};
  for (std::size_t buffer : large ? large_buffers : small_buffers) {
    for (int way = 0; way < 3; ++way) {
      if (large && way == 1) continue;
      ChoppySource choppy(bytes, seed + static_cast<std::uint64_t>(way));
      StringSource whole(bytes);
      ByteSource& src = way == 1 ? static_cast<ByteSource&>(choppy) : whole;
      Reader in(src, buffer, false, way == 2 ? scan::Kernels::Base : scan::best_kernels());
      const TaskData got = read_task_input(in);
      if (got.n != want.n || got.m != want.m || got.lengths != want.lengths ||
          got.sums != want.sums || got.shortfall.item != want.shortfall.item ||
          got.shortfall.index != want.shortfall.index) {
        std::fprintf(stderr, "vesk fuzz: the task data differ at buffer size %zu (%s)\n", buffer,
                     way == 0   ? "whole reads"
                     : way == 1 ? "short reads"
                                : "portable scans");
        std::abort();
      }
    }
  }
}

// How one check is run: the reads, the buffer, the scans and the matching.
struct Run {
  std::size_t buffer = kDefaultBufferSize;
  Matching matching = Matching::Automatic;
  std::size_t sort_from = kSortFrom;
  scan::Kernels kernels = scan::best_kernels();
  bool choppy = false;
  std::uint64_t seed = 0;
  std::size_t fail_at = ~std::size_t{0};
};

// Each check takes pieces from its own copy of the task.
Verdict judge(TaskData task, std::string_view answer, const Run& run) {
  ChoppySource choppy(answer, run.seed, run.fail_at);
  StringSource whole(answer);
  ByteSource& src = run.choppy || run.fail_at != ~std::size_t{0} ? static_cast<ByteSource&>(choppy)
                                                                 : static_cast<ByteSource&>(whole);
  Reader in(src, run.buffer, false, run.kernels);
  return check_answer(task, in, nullptr, run.matching, run.sort_from);
}

Verdict judge(const TaskData& task, std::string_view answer, std::size_t buffer,
              Matching matching = Matching::Automatic) {
  Run run;
  run.buffer = buffer;
  run.matching = matching;
  return judge(task, answer, run);
}

const char* matching_name(Matching m) {
  return m == Matching::Sorted ? "sorted" : m == Matching::Lookup ? "lookup" : "automatic";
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

// The detail line at a buffer size, with places tracked: as from a pipe,
// or as from a file, whose lines are counted afterwards, with `matching`.
std::string detail_at(TaskData task, std::string_view answer, std::size_t buffer,
                      CheckDetail* detail, Verdict* verdict, bool file = false,
                      Matching matching = Matching::Automatic) {
  StringSource src(answer);
  Reader in(src, buffer, true, scan::best_kernels(), file);
  *verdict = check_answer(task, in, detail, matching);
  return explain(task, *verdict, *detail);
}

// The detail line and in `*verdict` the verdict, with the answer read as
// `run` says from a source that can be read again, by `matching`.
std::string detail_through(TaskData task, std::string_view answer, const Run& run,
                           Matching matching, Verdict* verdict) {
  ChoppySource src(answer, run.seed, run.fail_at);
  Reader in(src, run.buffer, true, run.kernels, true);
  CheckDetail detail;
  *verdict = check_answer(task, in, &detail, matching);
  return explain(task, *verdict, detail);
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
  check_case(task_bytes, answer, size);
}

void check_case(std::string_view task_bytes, std::string_view answer, std::uint64_t seed) {
  const std::size_t expanded = task_bytes.size() + answer.size();
  // Large inputs skip the table-scan model and the smallest buffers, whose
  // cost grows with the square of the pieces or with every byte.
  const bool large = expanded > (64u << 10);

  // Processor time, so that a busy machine does not count.
  const std::clock_t start = std::clock();
  const TaskData task = task_from(task_bytes);
  const Verdict want = judge(task, answer, kDefaultBufferSize);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  // Generous enough for sanitizers; a loop that does not follow the bytes,
  // or a pool that slows down with repeated lengths, breaks it.
  if (seconds > 0.5 + 2e-6 * static_cast<double>(expanded)) {
    std::fprintf(stderr, "vesk fuzz: the check took %.3f s for %zu bytes\n", seconds, expanded);
    std::abort();
  }
  check_task_reading(task_bytes, task, seed);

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

  // The model scans short tables entry by entry, at a cost that grows with
  // the square of the pieces, and counts long ones.
  if (!large || task.lengths.size() > kModelScanned) {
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
  // Every way to run the check gives the same verdict: each matching, and
  // the automatic choice with its threshold lowered so that small tasks
  // take the sorting road too, at every buffer size, with short reads and
  // with each form of the byte scans.
  const Matching matchings[] = {Matching::Automatic, Matching::Lookup, Matching::Sorted};
  auto each_way = [&](Run run, Verdict expect, const char* what) {
    for (const Matching m : matchings) {
      run.matching = m;
      run.sort_from = kSortFrom;
      const Verdict got = judge(task, answer, run);
      if (got != expect) {
        std::fprintf(stderr, "vesk fuzz: %s, %s: ", what, matching_name(m));
        fail("verdicts differ", got, expect, run.buffer);
      }
    }
    run.matching = Matching::Automatic;
    run.sort_from = 8;
    const Verdict got = judge(task, answer, run);
    if (got != expect) {
      std::fprintf(stderr, "vesk fuzz: %s, sorting from 8 lengths: ", what);
      fail("verdicts differ", got, expect, run.buffer);
    }
  };
  const std::initializer_list<std::size_t> small_buffers = {1, 2, 3, 7, 16, 17, 63, 65, 4097};
  const std::initializer_list<std::size_t> large_buffers = {17, 4097};
  for (std::size_t buffer : large ? large_buffers : small_buffers) {
    Run run;
    run.buffer = buffer;
    each_way(run, want, "buffer size");
    for (const Matching m : {Matching::Lookup, Matching::Sorted}) {
      for (const bool file : {false, true}) {
        CheckDetail d;
        Verdict v = want;
        if (detail_at(task, answer, buffer, &d, &v, file, m) != line) {
          std::fprintf(stderr, "vesk fuzz: detail differs at buffer size %zu, %s, %s\n", buffer,
                       matching_name(m), file ? "from a file" : "from a pipe");
          std::abort();
        }
      }
    }
  }
  {
    Run run;
    run.kernels = scan::Kernels::Base;
    each_way(run, want, "base scans");
    run.choppy = true;
    run.seed = seed;
    each_way(run, want, "short reads, base scans");
    run.kernels = scan::best_kernels();
    each_way(run, want, "short reads");
    // The detail from a file that gives short reads, which each matching
    // may read again for the place.
    for (const Matching m : {Matching::Lookup, Matching::Sorted}) {
      Verdict v = want;
      if (detail_through(task, answer, run, m, &v) != line || v != want) {
        std::fprintf(stderr, "vesk fuzz: detail differs with short reads, %s\n", matching_name(m));
        std::abort();
      }
    }
  }
  // A read that fails somewhere in the answer: the matchings still agree,
  // with one another and with the verdict of the whole answer where the
  // check never needs the bytes past the failure.
  {
    Run run;
    run.choppy = true;
    run.seed = seed;
    std::uint64_t state = seed;
    run.fail_at = static_cast<std::size_t>(splitmix64(state) % (answer.size() + 1));
    run.matching = Matching::Lookup;
    const Verdict expect = judge(task, answer, run);
    each_way(run, expect, "a read fails");
    for (const Matching m : {Matching::Lookup, Matching::Sorted}) {
      Verdict v = expect;
      detail_through(task, answer, run, m, &v);
      if (v != expect) {
        std::fprintf(stderr, "vesk fuzz: a read fails, with a detail, %s: ", matching_name(m));
        fail("verdicts differ", v, expect, run.buffer);
      }
    }
  }
#ifndef _WIN32
  // The file path for a sample of inputs: the same bytes give the same verdict.
  if (seed % 16 == 0) {
    const Verdict got = judge_through_file(task, answer);
    if (got != want) fail("file path differs", got, want, kDefaultBufferSize);
  }
#endif
}

}  // namespace vesk::fuzz
