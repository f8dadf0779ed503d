// SPDX-License-Identifier: MIT
// The problem statement, from package/problem.en.tex, as each judge shows
// it: the ICPC package keeps the TeX and adds HTML (DOMjudge shows
// problem.html), and the Polygon package splits it into Polygon's parts.
// The TeX is the small part of LaTeX that problemtools' statements use:
// \problemname{NAME}, \section*{Input} and \section*{Output}, paragraphs,
// and $...$ with \le, \ge, \cdot, \times and \, inside.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk::package {

struct Statement {
  std::string name;    // the problem's name
  std::string legend;  // the TeX before the Input section
  std::string input;   // the Input section's TeX
  std::string output;  // the Output section's TeX
};

struct Sample {
  std::string input, answer;
};

// The files that solutions read and write: empty for the standard streams.
struct IoFiles {
  std::string input, output;
};

// A solution's source that reads `files.input` and writes `files.output`
// in place of the standard streams: a first line reopens them before main
// (on descriptors 0 and 1, so that reads of either kind take the file).
// The source as it is when `files` names none.
std::string with_io_files(std::string_view source, const IoFiles& files);

// Splits the TeX into its parts. Returns "", or what it lacks, for example
// "no \section*{Output}".
std::string parse_statement(std::string_view tex, Statement& out);

// A whole HTML page: the name, the parts, the samples.
std::string statement_html(const Statement& s, const std::vector<Sample>& samples);

// problem-properties.json of Polygon's statements/english/.
std::string polygon_properties(const Statement& s, const std::vector<Sample>& samples,
                               int time_limit_ms, long long memory_limit_bytes,
                               std::string_view notes, const IoFiles& files);

// statements/english/problem.tex, in the layout Polygon writes (olymp.sty).
std::string polygon_problem_tex(const Statement& s, const std::vector<Sample>& samples,
                                int time_limit_seconds, int memory_limit_mib,
                                std::string_view notes, const IoFiles& files);

// The LaTeX document that makes the statement's PDF from problem.tex (as
// polygon_problem_tex writes it) and its example files beside it: the
// commands of olymp.sty, laid out as Polygon's statements are, with
// LaTeX's own article class alone. `samples` is how many there are.
std::string statement_pdf_document(std::size_t samples);

}  // namespace vesk::package
