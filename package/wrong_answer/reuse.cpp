// SPDX-License-Identifier: MIT
// Wrong: finds each group on its own, among all the pieces, so a piece
// that one group takes may be taken again by a later one. The search for
// each group is depth-first over the pieces from the largest, and gives up
// after a bounded number of steps.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <vector>

namespace {

std::vector<std::uint64_t> pieces;
std::vector<std::size_t> chosen;
long steps_left = 0;

bool find(std::size_t from, std::uint64_t left) {
  if (left == 0) return true;
  for (std::size_t i = from; i < pieces.size() && steps_left > 0; ++i) {
    --steps_left;
    if (pieces[i] > left) continue;
    chosen.push_back(i);
    if (find(i + 1, left - pieces[i])) return true;
    chosen.pop_back();
  }
  return false;
}

}  // namespace

int main() {
  std::size_t n = 0, m = 0;
  std::cin >> n >> m;
  pieces.resize(n);
  std::vector<std::uint64_t> sums(m);
  for (auto& p : pieces) std::cin >> p;
  for (auto& s : sums) std::cin >> s;
  std::sort(pieces.begin(), pieces.end(), std::greater<>());
  for (const std::uint64_t sum : sums) {
    chosen.clear();
    steps_left = 1000000;
    find(0, sum);
    std::cout << chosen.size();
    for (const std::size_t i : chosen) std::cout << ' ' << pieces[i];
    std::cout << '\n';
  }
}
