// SPDX-License-Identifier: MIT
#include "gen/instance.hpp"

#include <map>

#include "support/decimal.hpp"

namespace vesk::gen {
namespace instance_detail {

// The values separated by single spaces, then the line end.
void append_line(std::string& out, const std::uint32_t* values, std::size_t count,
                 const char* end) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    append_decimal(out, values[i]);
  }
  out += end;
}

const char* text_of(LineEnd end) { return end == LineEnd::CrLf ? "\r\n" : "\n"; }

}  // namespace instance_detail

std::string format_instance(const Instance& inst, LineEnd end) {
  using namespace instance_detail;
  const char* le = text_of(end);
  std::string out;
  out.reserve(11 * (inst.lengths.size() + inst.sums.size()) + 32);
  append_decimal(out, inst.lengths.size());
  out += ' ';
  append_decimal(out, inst.sums.size());
  out += le;
  append_line(out, inst.lengths.data(), inst.lengths.size(), le);
  append_line(out, inst.sums.data(), inst.sums.size(), le);
  return out;
}

std::string format_answer(const Instance& inst, LineEnd end) {
  using namespace instance_detail;
  const char* le = text_of(end);
  std::string out;
  out.reserve(11 * (inst.grouped_lengths.size() + inst.group_sizes.size()) + 8);
  const std::uint32_t* next = inst.grouped_lengths.data();
  for (const std::uint32_t size : inst.group_sizes) {
    append_decimal(out, size);
    out += size > 0 ? " " : "";
    append_line(out, next, size, le);
    next += size;
  }
  return out;
}

bool largest_first_greedy_splits(const std::vector<std::uint32_t>& lengths,
                                 const std::vector<std::uint32_t>& sums) {
  std::map<std::uint32_t, std::uint32_t> unused;  // length -> pieces of it left
  for (const std::uint32_t l : lengths) ++unused[l];
  for (const std::uint32_t sum : sums) {
    std::uint32_t left = sum;
    while (left > 0) {
      auto it = unused.upper_bound(left);  // the first length that does not fit
      if (it == unused.begin()) return false;
      --it;
      left -= it->first;
      if (--it->second == 0) unused.erase(it);
    }
  }
  return unused.empty();
}

}  // namespace vesk::gen
