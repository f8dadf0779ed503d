// SPDX-License-Identifier: MIT
// A contestant's greedy solution, wrong: the longest piece first, each
// into the group that still needs the most. Reads vesk.inp, writes
// vesk.out.
#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
  std::FILE* in = std::fopen("vesk.inp", "r");
  std::FILE* out = std::fopen("vesk.out", "w");
  if (in == nullptr || out == nullptr) return 1;
  int n = 0, m = 0;
  if (std::fscanf(in, "%d %d", &n, &m) != 2) return 1;
  std::vector<long long> length(n), need(m);
  for (long long& l : length) std::fscanf(in, "%lld", &l);
  for (long long& s : need) std::fscanf(in, "%lld", &s);
  std::sort(length.rbegin(), length.rend());
  std::vector<std::vector<long long>> group(m);
  for (const long long l : length) {
    const int g = static_cast<int>(std::max_element(need.begin(), need.end()) - need.begin());
    group[g].push_back(l);
    need[g] -= l;
  }
  for (const auto& g : group) {
    std::fprintf(out, "%zu", g.size());
    for (const long long l : g) std::fprintf(out, " %lld", l);
    std::fprintf(out, "\n");
  }
  return 0;
}
