// SPDX-License-Identifier: MIT
#include "judge/test_set.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "support/quote.hpp"

namespace vesk::run {
namespace {

namespace fs = std::filesystem;

// Collects the tests below each given folder into one list, stopping at the first folder that
// gives an error. A folder with a vesk.inp is a single test; any other is walked, and what is
// found there is sorted before it joins the list. Tests from earlier folders stay in the set on an
// error, so a caller has to look at the error first. A separate function turns a test's name into
// a file name.
bool holds_task(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "vesk.inp", ec);
}

// Names are generic paths with '/', on every platform.
std::string name_below(const fs::path& p, const fs::path& root) {
  return p.lexically_relative(root).generic_string();
}

}  // namespace

TestSet find_tests(const std::vector<std::string>& dirs) {
  TestSet set;
  for (const std::string& d : dirs) {
    const fs::path root(d);
    const std::string shown = "\"" + quote_path(d) + "\"";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
      set.error = "the tests " + shown + ": " +
                  (ec ? ec.message()
                      : std::string(fs::exists(root, ec) ? "not a folder" : "no such folder"));
      return set;
    }
    // Several folders may hold tests of the same name, so each name then starts with its folder:
    // sub/1.in below b is "b/sub/1", but just "sub/1" when b is the only folder.
    const std::string prefix = dirs.size() > 1 ? fs::path(d).generic_string() + "/" : "";
    if (holds_task(root)) {
      set.tests.push_back(
          {dirs.size() > 1 ? fs::path(d).generic_string() : root.filename().string(),
           (root / "vesk.inp").string()});
      // A path that ends in a slash has an empty last component, so the name falls back to the
      // path as given.
      if (set.tests.back().name.empty()) set.tests.back().name = d;
      continue;
    }
    std::vector<TestCase> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      std::error_code e2;
      if (it->is_directory(e2) && !it->is_symlink(e2)) {
        if (holds_task(p)) {
          found.push_back({prefix + name_below(p, root), (p / "vesk.inp").string()});
          // Without this the walk would go on inside the test's folder and take its .in files as
          // further tests.
          it.disable_recursion_pending();
        }
      } else if (p.extension() == ".in" && it->is_regular_file(e2)) {
        fs::path stem = p;
        stem.replace_extension();
        found.push_back({prefix + name_below(stem, root), p.string()});
      }
    }
    if (ec) {
      set.error = "the tests " + shown + ": " + ec.message();
      return set;
    }
    if (found.empty()) {
      set.error = "the tests " + shown + ": no NAME.in and no folder with a vesk.inp";
      return set;
    }
    // The walk's order is unspecified. Names compare as plain strings, so "10" comes before "2".
    std::sort(found.begin(), found.end(),
              [](const TestCase& a, const TestCase& b) { return a.name < b.name; });
    set.tests.insert(set.tests.end(), found.begin(), found.end());
  }
  return set;
}

std::string safe_component(const std::string& name) {
  std::string s;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    s += plain ? c : '_';
  }
  // For example "../a b" has become ".._a_b" by now and ends as "_.._a_b".
  if (s.empty() || s[0] == '.') s.insert(s.begin(), '_');
  // Long names, or folders whose names add up, stay within what a file
  // system takes for a name, with room for what goes before and after.
  if (s.size() > kSafeComponentBytes) s.resize(kSafeComponentBytes);
  return s;
}

}  // namespace vesk::run
