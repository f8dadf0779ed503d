// SPDX-License-Identifier: MIT
// Where something stands in a file, and the message that something else
// is due there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// Where a byte of the text stands among the raw bytes of its file: lines are
// counted by LF bytes and columns in bytes, both from 1.
struct Place {
  bool known = false;      // false when the place was not tracked
  bool at_end = false;     // the text ends there
  std::uint64_t line = 0;  // 0 where the line is not known (yet), as at the end
  std::uint64_t column = 0;
  std::uint64_t offset = 0;  // the raw offset from the start of the file, where known
  std::string bytes;         // the text from there up to white space, at most kPlaceBytes bytes
};

inline constexpr std::size_t kPlaceBytes = 33;

// A known place that is not the end.
Place place_at(std::uint64_t line, std::uint64_t column, std::string bytes = {});

// "line L, column C: " for a known place with a line; empty otherwise.
std::string place_prefix(const Place& p);

// `bytes` quoted as a message shows what stands somewhere: "\"...\"".
std::string quoted(std::string_view bytes);

// The message that `due` is due at `p` but is not there:
//   line L, column C: <due> is due, but "<p.bytes>" stands there
//   line L, column C: <due> is due, but <ending>   where the text ends ("the file ends")
//   <due> is due, but no number stands there       where the place is not known
// with the place in front only where its line is known.
// `found`, when given, stands for the quoted bytes (it may name them too).
std::string due_message(const Place& p, std::string_view due, std::string_view ending,
                        std::string_view found = {});

}  // namespace vesk
