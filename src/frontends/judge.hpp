// SPDX-License-Identifier: MIT
// One judging of an answer with its verdict, its class and its detail line,
// for the judge-system front ends.
#pragma once

#include <string>
#include <string_view>

#include "check/verdict.hpp"
#include "support/byte_source.hpp"

namespace vesk {

// How a judge system classes a verdict.
enum class Outcome {
  Accepted,    // Correct
  Format,      // the answer cannot be parsed as groups: MissingOutput, MissingNumber, ExtraWord
  Wrong,       // parsed, but not a split of the pieces: LengthNotFound, WrongSum, WrongLengthCount
  JudgeFault,  // the task input cannot be used
};

Outcome outcome_of(Verdict v);

struct Judgement {
  Outcome outcome = Outcome::JudgeFault;
  Verdict verdict = Verdict::MissingOutput;  // meaningless for JudgeFault
  std::string detail;       // printable ASCII, one line; for JudgeFault, the reason
  std::string team_detail;  // the same without the task's data; may be empty
};

// A detail line as a sentence: its first letter upper case, a full stop at
// the end; empty stays empty.
std::string as_sentence(std::string detail);

// The verdict's message and the detail as two sentences, e.g. "Wrong sum!
// Line 1, column 5: group 1 adds up to 7, but its required sum is 8."; for
// JudgeFault the reason. For the jury.
std::string full_message(const Judgement& j);

// The same with the team's detail, which holds none of the task's data.
std::string team_message(const Judgement& j);

// Judges the answer file at `answer_path` against the task input file at
// `task_path`.
Judgement judge_file(const char* task_path, const char* answer_path);

// The same with the answer from `answer`, read from where it stands; a
// failed read is MissingOutput with the source's error().
Judgement judge_source(const char* task_path, ByteSource& answer);

// The same with the task input from `task`, which messages name
// `task_name`.
Judgement judge_sources(ByteSource& task, const std::string& task_name, ByteSource& answer);

// The same with the answer read from the open descriptor `answer_fd`, which
// stays open; a pipe will do.
Judgement judge_descriptor(const char* task_path, int answer_fd);

}  // namespace vesk
