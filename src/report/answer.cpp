// SPDX-License-Identifier: MIT
#include "report/answer.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "check/pool.hpp"
#include "frontends/explain.hpp"
#include "frontends/judge.hpp"
#include "support/place.hpp"
#include "support/platform.hpp"

namespace vesk::report {
namespace {

// Groups past kShownGroups that are kept all the same: the last ones read,
// where the fault is, and as many after them.
constexpr std::size_t kAroundFault = 3;

}  // namespace

AnswerPicture picture_answer(const TaskData& task, Reader& answer, Verdict verdict,
                             std::string line) {
  AnswerPicture p;
  p.verdict = verdict;
  p.detail = std::move(line);
  p.n = task.n;
  p.m = task.m;

  // The check's own pool, so that every length, 0 included, is found or
  // not exactly as the check found it.
  Pool pool;
  pool.add_all(task.lengths.data(), task.lengths.size());
  pool.set_entries(task.n);
  std::unordered_map<std::uint32_t, std::uint64_t> taken;  // pieces taken, by length

  std::vector<DrawnGroup> tail;  // the last groups read past kShownGroups
  auto keep = [&](DrawnGroup&& g) {
    if (p.groups.size() < kShownGroups) {
      p.groups.push_back(std::move(g));
      return;
    }
    if (tail.size() == kAroundFault) tail.erase(tail.begin());
    tail.push_back(std::move(g));
  };
  auto found_here = [&] {
    const Place at = answer.place_reading_on(answer.token_offset());
    return at.at_end || at.bytes.empty() ? std::string() : quoted(at.bytes);
  };

  std::uint32_t read = 0;  // groups the check went through
  bool ended = verdict == Verdict::MissingOutput;
  while (!ended && read < task.m) {
    DrawnGroup g;
    g.number = read + 1;
    g.required = task.required_sum(read);
    ++read;
    g.state = DrawnGroup::State::Stopped;
    if (answer.read_number(g.count) != ReadResult::Ok) {
      p.due_index = 0;
      p.found = found_here();
      p.seen = Verdict::MissingNumber;
      ended = true;
    } else {
      g.count_read = true;
      p.counted += g.count;
      std::uint32_t sum = 0;  // as the check adds, modulo 2^32
      for (std::uint32_t j = 0; !ended && j < g.count; ++j) {
        std::uint32_t x = 0;
        if (answer.read_number(x) != ReadResult::Ok) {
          p.due_index = j + 1;
          p.found = found_here();
          p.seen = Verdict::MissingNumber;
          ended = true;
        } else if (!pool.take(x)) {
          p.stray = x;
          p.stray_had = pool.had(x);
          p.seen = Verdict::LengthNotFound;
          ended = true;
        } else {
          if (x == 0)
            ++g.zeros;
          else
            g.lengths.push_back(x);
          ++taken[x];
          sum += x;
          g.total += x;
        }
      }
      if (!ended) {
        if (sum == g.required) {
          g.state = DrawnGroup::State::Met;
        } else {
          g.state = g.total > g.required ? DrawnGroup::State::Over : DrawnGroup::State::Short;
          p.seen = Verdict::WrongSum;
          ended = true;
        }
      }
    }
    if (ended) p.fault_group = g.number;
    keep(std::move(g));
  }
  if (!ended) {
    // Every group passed: what follows the last one, then the counts.
    if (answer.read_word() == ReadResult::Ok) {
      p.found = found_here();
      p.seen = Verdict::ExtraWord;
    } else {
      p.seen = p.counted != task.n ? Verdict::WrongLengthCount : Verdict::Correct;
    }
  }
  if (answer.failed()) p.seen = Verdict::MissingOutput;
  for (DrawnGroup& g : tail) p.groups.push_back(std::move(g));
  // The groups the check never reached, as many as are shown.
  const std::size_t shown =
      p.groups.size() < kShownGroups ? kShownGroups : p.groups.size() + kAroundFault;
  for (std::uint32_t i = read; i < task.m && p.groups.size() < shown; ++i) {
    DrawnGroup g;
    g.number = i + 1;
    g.required = task.required_sum(i);
    p.groups.push_back(std::move(g));
  }
  // LengthNotFound names the groups that took the pieces of its length.
  if (p.stray_had)
    for (const DrawnGroup& g : p.groups)
      if (std::find(g.lengths.begin(), g.lengths.end(), p.stray) != g.lengths.end())
        p.stray_taken_in.push_back(g.number);

  // The pieces left, in the task's order: entries never read count as
  // pieces of length 0, as in the check.
  for (const std::uint32_t x : task.lengths) {
    auto it = taken.find(x);
    if (it != taken.end() && it->second > 0) {
      --it->second;
      continue;
    }
    p.unused.push_back(x);
    p.unused_total += x;
  }
  return p;
}

namespace {

// The picture after the check `j` of the answer at `answer_path`, with
// the task loaded again from `task` (the check pools the lengths it read).
bool picture_judged(const Judgement& j, ByteSource& task, const char* answer_path,
                    AnswerPicture& out, std::string& fault) {
  if (j.outcome == Outcome::JudgeFault) {
    fault = j.detail;
    return false;
  }
  const TaskLoad loaded = load_task_input(task);
  FileSource file;
  Verdict v = j.verdict;
  std::string line = j.detail;
  if (v != Verdict::MissingOutput && !file.open(answer_path)) {
    // The answer went away between the two readings.
    v = Verdict::MissingOutput;
    line = "the answer cannot be read: " + std::string(error_text(file.error()));
  }
  Reader in(file, kDefaultBufferSize, true);
  out = picture_answer(loaded.data, in, v, line);
  return true;
}

}  // namespace

bool picture_files(const char* task_path, const char* answer_path, AnswerPicture& out,
                   std::string& fault) {
  const Judgement j = judge_file(task_path, answer_path);
  FileSource task;
  task.open(task_path);
  return picture_judged(j, task, answer_path, out, fault);
}

bool picture_task_and_file(std::string_view task, const std::string& task_name,
                           const char* answer_path, AnswerPicture& out, std::string& fault) {
  StringSource judged(task);
  FileSource answer;
  answer.open(answer_path);
  const Judgement j = judge_sources(judged, task_name, answer);
  StringSource again(task);
  return picture_judged(j, again, answer_path, out, fault);
}

AnswerPicture picture_texts(std::string_view task_text, std::string_view answer) {
  StringSource task_source(task_text);
  Reader task_reader(task_source, kDefaultBufferSize, true);
  const TaskData task = read_task_input(task_reader);
  TaskData checked = task;
  StringSource first(answer);
  Reader check_reader(first, kDefaultBufferSize, true);
  CheckDetail detail;
  const Verdict v = check_answer(checked, check_reader, &detail);
  StringSource again(answer);
  Reader in(again, kDefaultBufferSize, true);
  return picture_answer(task, in, v, explain(checked, v, detail));
}

}  // namespace vesk::report
