// SPDX-License-Identifier: MIT
#include "support/arguments.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "support/quote.hpp"
#include "version.hpp"

namespace vesk {

// Sorts a program's arguments into options, operands and one error text, and reads the numbers
// that option values hold. parse_command_line walks the arguments once, looks each option up in
// the caller's specs, and asks has whether an option is already stored. Names view the specs'
// characters, values and operands those of the arguments, so both must outlive the result.
bool CommandLine::has(std::string_view name) const {
  for (const Option& o : options)
    if (o.name == name) return true;
  return false;
}

CommandLine parse_command_line(const std::vector<std::string_view>& args,
                               const std::vector<OptionSpec>& specs) {
  CommandLine c;
  if (args.size() == 1 && args[0] == "--help") {
    c.action = CommandLine::Help;
    return c;
  }
  if (args.size() == 1 && args[0] == "--version") {
    c.action = CommandLine::Version;
    return c;
  }
  auto fail = [&c](std::string why) {
    if (c.error.empty()) c.error = std::move(why);
  };
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // An empty argument and "-" are operands too, so a[1] exists for whatever passes this test.
    if (options_end || a.size() < 2 || a[0] != '-') {
      c.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    std::string_view name = a;
    std::optional<std::string_view> value;
    // Only a name that begins with "--" is split, at its first '=': "--n=a=b" gives "--n" the
    // value "a=b".
    if (const std::size_t eq = a.find('='); a[1] == '-' && eq != std::string_view::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    const OptionSpec* known = nullptr;
    for (const OptionSpec& s : specs)
      if (s.name == name) known = &s;
    if (known == nullptr) {
      if (name == "--help" || name == "--version")
        fail(std::string(name) + " stands alone on the command line");
      else
        fail("unknown option \"" + quote_bytes(name) + "\"");
      continue;
    }
    if (known->takes_value && !value) {
      if (i + 1 == args.size()) {
        fail(std::string(name) + " needs a value");
        continue;
      }
      value = args[++i];
    } else if (!known->takes_value && value) {
      fail(std::string(name) + " takes no value");
      continue;
    }
    // Tested after the value is taken, so that a second "--n 5" does not leave its 5 behind as an
    // operand.
    if (!known->repeatable && c.has(name)) {
      fail(std::string(name) + " is given twice");
      continue;
    }
    c.options.push_back({known->name, value.value_or(std::string_view())});
  }
  return c;
}

std::string with_help_hint(std::string_view error, std::string_view program) {
  return std::string(error) + "; see " + std::string(program) + " --help";
}

std::string version_line(std::string_view program) {
  return std::string(program) + " " + kVersion + "\n";
}

std::optional<std::uint64_t> parse_decimal(std::string_view text, Overflow overflow) {
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  bool saturated = false;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The loop goes on after saturation because a later byte that is no digit must still refuse
    // the text.
    if (saturated) continue;
    // Tests v * 10 + digit > 2^64 - 1 without overflowing: at v = 1844674407370955161 a digit 5
    // still fits, a 6 does not.
    if (v > (UINT64_MAX - digit) / 10) {
      if (overflow == Overflow::Refuse) return std::nullopt;
      saturated = true;
      v = UINT64_MAX;
      continue;
    }
    v = v * 10 + digit;
  }
  return v;
}

std::optional<std::uint64_t> parse_decimal_in(std::string_view text, std::uint64_t low,
                                              std::uint64_t high) {
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  const std::optional<std::uint64_t> v = parse_decimal(text);
  if (!v || *v < low || *v > high) return std::nullopt;
  return v;
}

std::optional<double> parse_seconds(std::string_view text) {
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // "2s" fails on *end, "1e999" on errno, and "nan", which v <= 0 would let through, on isfinite.
  if (end == s.c_str() || *end != '\0' || errno != 0 || !std::isfinite(v) || v <= 0)
    return std::nullopt;
  return v;
}

}  // namespace vesk
