// SPDX-License-Identifier: MIT
// Shrinking a failing instance while it keeps failing, as QuickCheck and
// Hypothesis shrink: an instance with its planted split, and steps that
// each make it smaller and keep a split, so every candidate is solvable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gen/instance.hpp"

namespace vesk::stress {

// A piece in the order written, and the group of the planted split it is in.
struct Piece {
  std::uint32_t length;
  std::uint32_t group;
};

// An instance as pieces with their groups; group g's required sum is the
// sum of its pieces. Every group holds a piece, every length is at least 1.
struct Case {
  std::vector<Piece> pieces;
  std::uint32_t groups = 0;
};

// The case of an instance with a planted split; its lengths keep their
// order.
Case case_of(const gen::Instance& instance);

// The instance of a case, with its planted split.
gen::Instance instance_of(const Case& c);

// One step that makes a case smaller.
struct Step {
  enum Kind {
    HalveGroups,  // the last half of the groups go, with their pieces
    HalvePieces,  // each group of two or more pieces loses its last half
    DropGroup,    // group a goes, with its pieces
    DropPiece,    // piece a leaves its group of two or more, and the group's sum loses its length
    MergeGroups,  // group b joins group a (a < b)
    JoinPieces,   // piece b joins piece a of the same group (a < b): one piece of both lengths
    HalveAll,     // every length halved, at least 1
    SetLength,    // piece a gets length `length`, smaller than its own
  } kind;
  std::uint32_t a = 0, b = 0;
  std::uint32_t length = 0;
};

// The steps for `c`, the largest first: half of the groups, half of each
// group's pieces (so that an instance too slow to run shrinks in few
// tries), whole groups, then pieces, then lengths: each to 1, to half,
// then less by a quarter, an eighth, ..., down to less by 1, so that a
// long length shrinks in few steps.
std::vector<Step> steps_of(const Case& c);

Case apply(const Case& c, const Step& step);

struct Shrunk {
  Case smallest;
  std::size_t tries = 0;  // candidates tried
  bool cut = false;       // stopped at `max_tries` or by `stop`, not at a case that no step
                          // keeps failing
};

// Takes a step whenever the candidate still fails, and goes on from the
// same place in the new case's steps, until no step of the current case
// still fails, `max_tries` candidates were tried, or `stop` (when given)
// says so before a candidate.
Shrunk shrink(const Case& failing, const std::function<bool(const Case&)>& still_fails,
              std::size_t max_tries, const std::function<bool()>& stop = nullptr);

}  // namespace vesk::stress
