// SPDX-License-Identifier: MIT
#include "package/test_list.hpp"

#include <algorithm>

namespace vesk::package {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// Why the words of one line cannot make a test; empty when they can.
std::string fault_of(const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    for (const char c : w) {
      if (c < 0x21 || c > 0x7E) return "only printable ASCII may stand in a test line";
    }
  }
  const std::string& family = words.front();
  if (family == "file") return words.size() == 2 ? "" : "a file line names one file: file PATH";
  if (family[0] == '-') return "a line begins with the family, not an option";
  if (!std::all_of(family.begin(), family.end(),
                   [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; }))
    return "\"" + family + "\" is not a family name";
  // In either form that vesk-gen reads: "--line-end crlf" or "--line-end=crlf".
  for (const std::string& w : words) {
    const std::string_view name = std::string_view(w).substr(0, w.find('='));
    for (const char* owned : {"--answer", "--line-end", "--help", "--version"}) {
      if (name == owned) return std::string(owned) + " is chosen by the package, not by the list";
    }
  }
  return "";
}

}  // namespace

TestList parse_test_list(std::string_view text) {
  TestList list;
  std::size_t line_no = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++line_no;
    std::vector<std::string> words = words_of(text.substr(start, end - start));
    start = end + 1;
    if (words.empty() || words.front()[0] == '#') continue;
    const bool sample = words.front() == "sample";
    if (sample) words.erase(words.begin());
    if (words.empty()) {
      list.tests.clear();
      list.error = "a sample line names its test: sample LINE";
      list.error_line = line_no;
      return list;
    }
    if (const std::string fault = fault_of(words); !fault.empty()) {
      list.tests.clear();
      list.error = fault;
      list.error_line = line_no;
      return list;
    }
    list.tests.push_back(
        {words.front(), words, line_no, words.front() == "file" ? words[1] : "", sample});
  }
  if (list.tests.empty()) {
    list.error = "the list holds no test";
    return list;
  }
  for (std::size_t i = 0; i < list.tests.size(); ++i)
    list.tests[i].name = test_number(i + 1, list.tests.size()) + "-" + list.tests[i].name;
  return list;
}

std::string test_number(std::size_t number, std::size_t count) {
  const std::size_t width = std::max<std::size_t>(2, std::to_string(count).size());
  std::string s = std::to_string(number);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

std::string command_of(const TestSpec& t) {
  std::string s;
  for (const std::string& w : t.args) s += (s.empty() ? "" : " ") + w;
  return s;
}

}  // namespace vesk::package
