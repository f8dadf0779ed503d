// SPDX-License-Identifier: MIT
// The families of generated instances. Each draws its instance from the
// options and a seed alone, so the same request gives the same instance
// everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gen/instance.hpp"

namespace vesk::gen {

enum class Family {
  Random,
  Equal,
  Duplicates,
  Singletons,
  OneGroup,
  Max,
  GreedyKiller,
  Hard,
  Unsolvable,
};

struct FamilyInfo {
  Family family;
  const char* name;
  const char* summary;  // one line, for --help
};

inline constexpr FamilyInfo kFamilies[] = {
    {Family::Random, "random", "random lengths, split at random into M groups"},
    {Family::Equal, "equal", "every required sum equal"},
    {Family::Duplicates, "duplicates", "--distinct D lengths, with many pieces of each"},
    {Family::Singletons, "singletons", "N = M: one piece in each group"},
    {Family::OneGroup, "one-group", "M = 1"},
    {Family::Max, "max", "N and M as given, the lengths adding up to 4294967295"},
    {Family::GreedyKiller, "greedy-killer", "a split exists, but largest-first greedy fails"},
    {Family::Hard, "hard", "lengths of about N/M bits in groups of N/M pieces"},
    {Family::Unsolvable, "unsolvable", "valid, equal totals, and no split: a residue proves it"},
};

std::optional<Family> family_named(std::string_view name);
// The name of `family`, as family_named takes it.
const char* family_name(Family family);

// Absent options take the family's defaults.
struct Options {
  std::optional<std::uint64_t> n, m, max_length, distinct;
};

struct Generated {
  Instance instance;
  std::string error;  // why the options cannot be met; empty on success
};

// The largest N any family accepts: beyond it the instance would not fit
// in the memory of a judge machine.
inline constexpr std::uint64_t kMaxPieces = 100000000;

Generated generate(Family family, const Options& options, std::uint64_t seed);

}  // namespace vesk::gen
