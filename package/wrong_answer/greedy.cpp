// SPDX-License-Identifier: MIT
// Wrong: fills group 1 by taking the largest unused piece that still fits,
// then group 2, and so on, and never goes back. A group it cannot fill is
// written as far as it got, and the pieces left over are never written.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <vector>

int main() {
  std::size_t n = 0, m = 0;
  std::cin >> n >> m;
  std::vector<std::uint64_t> pieces(n), sums(m);
  for (auto& p : pieces) std::cin >> p;
  for (auto& s : sums) std::cin >> s;
  std::sort(pieces.begin(), pieces.end(), std::greater<>());
  std::vector<bool> used(n, false);
  for (const std::uint64_t sum : sums) {
    std::vector<std::uint64_t> group;
    std::uint64_t left = sum;
    for (std::size_t i = 0; i < n; ++i) {
      if (!used[i] && pieces[i] <= left) {
        used[i] = true;
        left -= pieces[i];
        group.push_back(pieces[i]);
      }
    }
    std::cout << group.size();
    for (const std::uint64_t p : group) std::cout << ' ' << p;
    std::cout << '\n';
  }
}
