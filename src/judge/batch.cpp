// SPDX-License-Identifier: MIT
#include "judge/batch.hpp"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#ifndef _WIN32
#include <thread>
#endif

#include "frontends/judge.hpp"
#include "report/answer.hpp"
#include "support/byte_source.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace vesk::run {
namespace {

#ifdef _WIN32
// mingw-w64's win32 thread model has no std::thread nor std::mutex: the
// tests run one after another, and the lock has nothing to guard.
struct Lock {
  void lock() {}
  void unlock() {}
};
#else
using Lock = std::mutex;
#endif

// The picture of a failing answer that the checker judged, drawn while
// its folder is there, against `test`, the bytes it was judged against.
// Only a regular file is read again: anything else could make the second
// reading wait.
void draw_failure(const RunFolder& place, const std::string& test, const TestCase& t, Row& row) {
  const Result& r = row.result;
  if (r.kind != Kind::Checked || r.accepted()) return;
  const std::string answer = place.folder + "/vesk.out";
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::symlink_status(answer, ec);
  // A missing answer is drawn as such; a link, a FIFO or a device never.
  if (std::filesystem::exists(st) ? !std::filesystem::is_regular_file(st)
                                  : r.verdict != Verdict::MissingOutput)
    return;
  report::AnswerPicture p;
  std::string fault;
  if (report::picture_task_and_file(test, t.input_path, answer.c_str(), p, fault))
    row.picture = std::move(p);
}

}  // namespace

BatchResult judge_all(const std::vector<TestCase>& tests, const Batch& batch) {
  BatchResult out;
  TempFolder temp;
  if (!temp.create("vesk-judge", out.fault)) return out;
  if (batch.keep) {
    temp.keep();
    out.folder = temp.path();
  }
  // Every test's input is checked before the first run, so that a test
  // the checker cannot use is the tests' fault however the solution fares
  // on it, and no run is spent before it is found.
  for (const TestCase& t : tests) {
    StringSource no_answer("");
    const Judgement j = judge_source(t.input_path.c_str(), no_answer);
    if (j.outcome == Outcome::JudgeFault) {
      out.fault = "test \"" + quote_path(t.name) + "\": " + j.detail;
      out.tests_fault = true;
      return out;
    }
  }
  out.rows.resize(tests.size());
  std::atomic<std::size_t> next{0};
  Lock lock;  // guards `finished`, the fault, and the calls of on_start
  std::size_t finished = 0;
  bool stop = false;

  const auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= tests.size()) return;
      {
        std::lock_guard<Lock> g(lock);
        if (stop) return;
        if (batch.on_start) batch.on_start(finished, tests[i]);
      }
      char number[24];
      std::snprintf(number, sizeof number, "%03zu-", i + 1);
      const RunFolder place{temp.path() + "/" + number + safe_component(tests[i].name)};
      std::string judged;
      Result r = run_test(batch.solution, place, {tests[i].input_path, {}, tests[i].input_path},
                          batch.pictures ? &judged : nullptr);
      const bool tests_fault = r.fault_in_test;
      Row row{tests[i].name, std::move(r), {}};
      if (batch.pictures && row.result.fault.empty()) draw_failure(place, judged, tests[i], row);
      std::lock_guard<Lock> g(lock);
      ++finished;
      if (!row.result.fault.empty()) {
        if (!stop) {
          out.fault = tests_fault
                          ? "test \"" + quote_path(tests[i].name) + "\": " + row.result.fault
                          : row.result.fault;
          out.tests_fault = tests_fault;
        }
        stop = true;
        return;
      }
      if (batch.on_finish) batch.on_finish(i, row);
      out.rows[i] = std::move(row);
    }
  };
#ifdef _WIN32
  work();
#else
  const unsigned jobs = batch.jobs == 0 ? 1 : batch.jobs;
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < jobs && t < tests.size(); ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
#endif
  return out;
}

}  // namespace vesk::run
