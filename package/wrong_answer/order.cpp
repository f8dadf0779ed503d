// SPDX-License-Identifier: MIT
// Wrong: finds a true split, then writes its groups in reverse order, so
// group i is written where group M + 1 - i belongs. The search fills the
// groups one after another, depth-first over the unused pieces from the
// largest; after a bounded number of steps it writes what it has.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <vector>

namespace {

std::vector<std::uint64_t> pieces, sums;
std::vector<int> group_of;  // -1 for an unused piece
long steps_left = 20000000;

bool fill(std::size_t g, std::size_t from, std::uint64_t left) {
  if (left == 0) return g + 1 == sums.size() || fill(g + 1, 0, sums[g + 1]);
  for (std::size_t i = from; i < pieces.size() && steps_left > 0; ++i) {
    --steps_left;
    if (group_of[i] >= 0 || pieces[i] > left) continue;
    // Of equal unused pieces, only the first is tried at this point.
    if (i > from && pieces[i] == pieces[i - 1] && group_of[i - 1] < 0) continue;
    group_of[i] = static_cast<int>(g);
    if (fill(g, i + 1, left - pieces[i])) return true;
    group_of[i] = -1;
  }
  return false;
}

}  // namespace

int main() {
  std::size_t n = 0, m = 0;
  std::cin >> n >> m;
  pieces.resize(n);
  sums.resize(m);
  for (auto& p : pieces) std::cin >> p;
  for (auto& s : sums) std::cin >> s;
  std::sort(pieces.begin(), pieces.end(), std::greater<>());
  group_of.assign(n, -1);
  fill(0, 0, sums[0]);
  for (std::size_t g = m; g-- > 0;) {
    std::vector<std::uint64_t> group;
    for (std::size_t i = 0; i < n; ++i)
      if (group_of[i] == static_cast<int>(g)) group.push_back(pieces[i]);
    std::cout << group.size();
    for (const std::uint64_t p : group) std::cout << ' ' << p;
    std::cout << '\n';
  }
}
