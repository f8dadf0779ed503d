// SPDX-License-Identifier: MIT
#include "stress/shrink.hpp"

#include <map>

namespace vesk::stress {

Case case_of(const gen::Instance& instance) {
  // Each length of the split takes the first position of that length not
  // yet taken.
  std::map<std::uint32_t, std::vector<std::size_t>> at;
  for (std::size_t i = instance.lengths.size(); i-- > 0;) at[instance.lengths[i]].push_back(i);
  Case c;
  c.pieces.resize(instance.lengths.size());
  c.groups = static_cast<std::uint32_t>(instance.group_sizes.size());
  std::size_t k = 0;
  for (std::uint32_t g = 0; g < c.groups; ++g) {
    for (std::uint32_t n = 0; n < instance.group_sizes[g]; ++n, ++k) {
      const std::uint32_t length = instance.grouped_lengths[k];
      std::vector<std::size_t>& free = at[length];
      c.pieces[free.back()] = {length, g};
      free.pop_back();
    }
  }
  return c;
}

gen::Instance instance_of(const Case& c) {
  gen::Instance inst;
  inst.sums.assign(c.groups, 0);
  inst.group_sizes.assign(c.groups, 0);
  std::vector<std::vector<std::uint32_t>> members(c.groups);
  for (const Piece& p : c.pieces) {
    inst.lengths.push_back(p.length);
    inst.sums[p.group] += p.length;
    ++inst.group_sizes[p.group];
    members[p.group].push_back(p.length);
  }
  for (const auto& m : members)
    inst.grouped_lengths.insert(inst.grouped_lengths.end(), m.begin(), m.end());
  return inst;
}

std::vector<Step> steps_of(const Case& c) {
  std::vector<Step> steps;
  std::vector<std::uint32_t> group_size(c.groups, 0);
  for (const Piece& p : c.pieces) ++group_size[p.group];
  // The halvings only where they differ from the single drops that follow.
  if (c.groups > 3) steps.push_back({Step::HalveGroups, 0, 0, 0});
  std::uint32_t halved = 0;
  for (const std::uint32_t size : group_size) halved += size / 2;
  if (halved > 1) steps.push_back({Step::HalvePieces, 0, 0, 0});
  if (c.groups > 1) {
    for (std::uint32_t g = 0; g < c.groups; ++g) steps.push_back({Step::DropGroup, g, 0, 0});
  }
  const auto n = static_cast<std::uint32_t>(c.pieces.size());
  for (std::uint32_t a = 0; a < n; ++a)
    if (group_size[c.pieces[a].group] > 1) steps.push_back({Step::DropPiece, a, 0, 0});
  if (c.groups > 1) {
    for (std::uint32_t a = 0; a < c.groups; ++a)
      for (std::uint32_t b = a + 1; b < c.groups; ++b)
        steps.push_back({Step::MergeGroups, a, b, 0});
  }
  for (std::uint32_t a = 0; a < n; ++a)
    for (std::uint32_t b = a + 1; b < n; ++b)
      if (c.pieces[a].group == c.pieces[b].group) steps.push_back({Step::JoinPieces, a, b, 0});
  bool any_long = false;
  for (const Piece& p : c.pieces) any_long = any_long || p.length > 1;
  if (any_long) steps.push_back({Step::HalveAll, 0, 0, 0});
  for (std::uint32_t a = 0; a < n; ++a) {
    const std::uint32_t l = c.pieces[a].length;
    if (l > 1) steps.push_back({Step::SetLength, a, 0, 1});
    std::uint32_t last = 1;
    for (std::uint32_t cut = l / 2; cut >= 1; cut /= 2) {
      const std::uint32_t to = l - cut;
      if (to > last) steps.push_back({Step::SetLength, a, 0, to});
      last = to;
    }
  }
  return steps;
}

Case apply(const Case& c, const Step& step) {
  Case out;
  out.groups = c.groups;
  switch (step.kind) {
    case Step::HalveGroups: {
      out.groups = (c.groups + 1) / 2;
      for (const Piece& p : c.pieces)
        if (p.group < out.groups) out.pieces.push_back(p);
      break;
    }
    case Step::HalvePieces: {
      // Each group keeps its first ceil(k / 2) pieces, in the order written.
      std::vector<std::uint32_t> size(c.groups, 0), kept(c.groups, 0);
      for (const Piece& p : c.pieces) ++size[p.group];
      for (const Piece& p : c.pieces)
        if (kept[p.group] < (size[p.group] + 1) / 2) {
          ++kept[p.group];
          out.pieces.push_back(p);
        }
      break;
    }
    case Step::DropGroup:
      out.groups = c.groups - 1;
      for (const Piece& p : c.pieces)
        if (p.group != step.a) out.pieces.push_back({p.length, p.group - (p.group > step.a)});
      break;
    case Step::DropPiece:
      out.pieces = c.pieces;
      out.pieces.erase(out.pieces.begin() + step.a);
      break;
    case Step::MergeGroups:
      out.groups = c.groups - 1;
      for (const Piece& p : c.pieces) {
        const std::uint32_t g = p.group == step.b ? step.a : p.group;
        out.pieces.push_back({p.length, g - (g > step.b)});
      }
      break;
    case Step::JoinPieces:
      out.pieces = c.pieces;
      out.pieces[step.a].length += out.pieces[step.b].length;
      out.pieces.erase(out.pieces.begin() + step.b);
      break;
    case Step::HalveAll:
      out.pieces = c.pieces;
      for (Piece& p : out.pieces) p.length = p.length > 1 ? p.length / 2 : 1;
      break;
    case Step::SetLength:
      out.pieces = c.pieces;
      out.pieces[step.a].length = step.length;
      break;
  }
  return out;
}

Shrunk shrink(const Case& failing, const std::function<bool(const Case&)>& still_fails,
              std::size_t max_tries, const std::function<bool()>& stop) {
  Shrunk s;
  s.smallest = failing;
  std::size_t from = 0;
  for (;;) {
    const std::vector<Step> steps = steps_of(s.smallest);
    bool taken = false;
    for (std::size_t t = 0; t < steps.size() && !taken; ++t) {
      if (s.tries >= max_tries || (stop && stop())) {
        s.cut = true;
        return s;
      }
      const std::size_t k = (from + t) % steps.size();
      Case candidate = apply(s.smallest, steps[k]);
      ++s.tries;
      if (still_fails(candidate)) {
        s.smallest = std::move(candidate);
        from = k;
        taken = true;
      }
    }
    if (!taken) return s;
  }
}

}  // namespace vesk::stress
