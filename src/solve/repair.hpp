// SPDX-License-Identifier: MIT
// Local repair, for instances with many splits and long pieces, where a
// search that fills one group after another meets a remainder with no split
// more often than not. Every piece stays in some group. A step takes a group
// off its sum and either refills it from all pieces (a group of few pieces),
// or splits its pieces and another group's again by meeting in the middle so
// that one of them meets its sum, or, when two are left off, splits three
// groups so that all three do. It finds splits; it proves nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "solve/tables.hpp"

namespace vesk::solve {

class Repair {
 public:
  // `pieces`: longest first; `pieces` and `sums` all above 0, with the
  // same total; both outlive the repair. Its tables beyond about 40 bytes
  // a piece and a fixed kFixedBytes stay within `budget` bytes.
  Repair(const std::vector<std::uint32_t>& pieces, const std::vector<std::uint32_t>& sums,
         std::size_t budget);
  ~Repair();
  // The meet-in-the-middle tables of up to 30 pieces.
  static constexpr std::size_t kFixedBytes = std::size_t{2} << 20;

  // Works until `until`; true once every group meets its sum.
  bool run(Clock::time_point until);
  // The lengths of group j.
  std::vector<std::uint32_t> lengths(std::size_t j) const;

 private:
  class State;
  std::unique_ptr<State> state_;
};

}  // namespace vesk::solve
