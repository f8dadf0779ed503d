// SPDX-License-Identifier: MIT
#include "frontends/judge.hpp"

#include "check/check.hpp"
#include "check/task_input.hpp"
#include "frontends/explain.hpp"
#include "support/platform.hpp"
#include "support/quote.hpp"

namespace vesk {
namespace {

// Judges one answer against one task input and words the result for the jury and for the team.
// judge_file and judge_descriptor wrap the answer as a source, and judge_source opens the task;
// judge_sources then loads the task, runs the check and explains the verdict. A task that cannot
// be used returns early, with the outcome still at its default JudgeFault and only the detail set.
// full_message and team_message make the finished Judgement into sentences.
std::string cannot_use(std::string_view task_name) {
  return "cannot use the task input \"" + quote_path(task_name) + "\": ";
}

}  // namespace

Judgement judge_source(const char* task_path, ByteSource& answer) {
  FileSource task;
  if (!task.open(task_path)) {
    Judgement j;
    j.detail = cannot_use(task_path) + std::string(error_text(task.error()));
    return j;
  }
  return judge_sources(task, task_path, answer);
}

Judgement judge_sources(ByteSource& task_source, const std::string& task_name, ByteSource& answer) {
  Judgement j;
  TaskLoad task = load_task_input(task_source);
  if (task.error != 0) {
    j.detail = cannot_use(task_name) + std::string(error_text(task.error));
    return j;
  }
  // A judge system's test must hold the whole task: whatever is missing is
  // the jury's fault, never a verdict on the team.
  if (task.data.shortfall.item != TaskShortfall::Item::None) {
    j.detail = cannot_use(task_name) + explain_shortfall(task.data);
    return j;
  }
  CheckDetail detail;
  j.verdict = check_answer_source(task.data, answer, &detail);
  // The reason here is an error code in the detail, not a place in the answer, so it is worded
  // here and not by explain.
  if (j.verdict == Verdict::MissingOutput) {
    j.detail = j.team_detail =
        "the answer cannot be read: " + std::string(error_text(detail.error));
  } else {
    j.detail = explain(task.data, j.verdict, detail);
    j.team_detail = explain(task.data, j.verdict, detail, Audience::Team);
  }
  j.outcome = outcome_of(j.verdict);
  return j;
}

Outcome outcome_of(Verdict v) {
  switch (v) {
    case Verdict::Correct:
      return Outcome::Accepted;
    case Verdict::MissingOutput:
    case Verdict::MissingNumber:
    case Verdict::ExtraWord:
      return Outcome::Format;
    case Verdict::LengthNotFound:
    case Verdict::WrongSum:
    case Verdict::WrongLengthCount:
      return Outcome::Wrong;
  }
  // A value outside the enumerators counts against the judge, not the team.
  return Outcome::JudgeFault;
}

namespace {

// The verdict, then the detail as a sentence of its own.
std::string two_sentences(Verdict v, const std::string& detail) {
  std::string s(verdict_message(v));
  // "Wrong number of lengths" gains a full stop, while "Wrong sum!" already ends a sentence.
  // back() needs a message that is not empty, which every enumerator has.
  if (s.back() != '!') s += '.';
  if (detail.empty()) return s;
  return s + ' ' + as_sentence(detail);
}

}  // namespace

std::string as_sentence(std::string detail) {
  if (detail.empty()) return detail;
  if (detail[0] >= 'a' && detail[0] <= 'z') detail[0] = static_cast<char>(detail[0] - 'a' + 'A');
  if (detail.back() != '.') detail += '.';
  return detail;
}

std::string full_message(const Judgement& j) {
  // The verdict is still its default in this case, so its message must not be printed.
  if (j.outcome == Outcome::JudgeFault) return j.detail;
  return two_sentences(j.verdict, j.detail);
}

std::string team_message(const Judgement& j) {
  if (j.outcome == Outcome::JudgeFault) return j.detail;
  return two_sentences(j.verdict, j.team_detail);
}

Judgement judge_file(const char* task_path, const char* answer_path) {
  FileSource answer;
  // The result of open is not tested here, and judge_source looks at the task first, so a task
  // that cannot be used is reported ahead of an answer that cannot be opened.
  answer.open(answer_path);
  return judge_source(task_path, answer);
}

Judgement judge_descriptor(const char* task_path, int answer_fd) {
  FileSource answer(answer_fd);
  return judge_source(task_path, answer);
}

}  // namespace vesk
