// SPDX-License-Identifier: MIT
// A contestant's exact search, right but exponential: each piece in the
// order given tried in each group that still has room for it, backtracking.
// Reads vesk.inp, writes vesk.out.
//
// Built with -DKEEP_A_SET, it keeps the lengths in a std::set, so that a
// repeated length is used once (wrong); with -DINT_SUMS, it keeps the sums
// in int, which overflows past 2147483647 (wrong).
#include <cstdio>
#include <set>
#include <vector>

namespace {

#ifdef INT_SUMS
using Sum = int;
#else
using Sum = long long;
#endif

std::vector<long long> length;
std::vector<Sum> room;
std::vector<int> where;

bool place(std::size_t i) {
  if (i == length.size()) {
    for (const Sum r : room)
      if (r != 0) return false;
    return true;
  }
  for (std::size_t g = 0; g < room.size(); ++g) {
    if (room[g] < length[i]) continue;
    room[g] -= static_cast<Sum>(length[i]);
    where[i] = static_cast<int>(g);
    if (place(i + 1)) return true;
    room[g] += static_cast<Sum>(length[i]);
  }
  return false;
}

}  // namespace

int main() {
  std::FILE* in = std::fopen("vesk.inp", "r");
  std::FILE* out = std::fopen("vesk.out", "w");
  if (in == nullptr || out == nullptr) return 1;
  int n = 0, m = 0;
  if (std::fscanf(in, "%d %d", &n, &m) != 2) return 1;
  length.resize(n);
  for (long long& l : length) std::fscanf(in, "%lld", &l);
#ifdef KEEP_A_SET
  const std::set<long long> distinct(length.begin(), length.end());
  length.assign(distinct.begin(), distinct.end());
#endif
  room.resize(m);
  for (Sum& s : room) {
    long long v = 0;
    std::fscanf(in, "%lld", &v);
    s = static_cast<Sum>(v);
  }
  where.assign(length.size(), 0);
  if (!place(0)) return 0;  // no split: nothing to write
  for (int g = 0; g < m; ++g) {
    std::vector<long long> mine;
    for (std::size_t i = 0; i < length.size(); ++i)
      if (where[i] == g) mine.push_back(length[i]);
    std::fprintf(out, "%zu", mine.size());
    for (const long long l : mine) std::fprintf(out, " %lld", l);
    std::fprintf(out, "\n");
  }
  return 0;
}
