// SPDX-License-Identifier: MIT
#include "support/place.hpp"

#include <utility>

#include "support/quote.hpp"

namespace vesk {

// Builds places and the messages that name them; due_message puts place_prefix in front, which is
// empty without a known line, and then says what was found.
Place place_at(std::uint64_t line, std::uint64_t column, std::string bytes) {
  Place p;
  p.known = true;
  p.line = line;
  p.column = column;
  p.bytes = std::move(bytes);
  return p;
}

std::string place_prefix(const Place& p) {
  if (!p.known || p.line == 0) return {};
  return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": ";
}

std::string quoted(std::string_view bytes) { return "\"" + quote_bytes(bytes) + "\""; }

std::string due_message(const Place& p, std::string_view due, std::string_view ending,
                        std::string_view found) {
  std::string s = place_prefix(p);
  s += due;
  s += " is due, but ";
  // Tested before known, so that an end whose place was not tracked still reads as the end.
  if (p.at_end) {
    s += ending;
  } else if (!p.known) {
    s += "no number stands there";
  } else {
    s += found.empty() ? quoted(p.bytes) : std::string(found);
    s += " stands there";
  }
  return s;
}

}  // namespace vesk
