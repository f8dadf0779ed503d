// SPDX-License-Identifier: MIT
#include "package/statement.hpp"

#include <cstdio>

#include "support/xml.hpp"

namespace vesk::package {

namespace {

// The text between `open` and the next "}" after it, or npos.
std::size_t braced(std::string_view tex, std::string_view open, std::string& inside) {
  // Returns where `open` starts, not where the text starts, and leaves `inside` alone on failure.
  // For \problemname{Vesk} at 0, `open` has 13 characters and the brace is found at 17, which
  // leaves the 4 characters of the name.
  const std::size_t at = tex.find(open);
  if (at == std::string_view::npos) return at;
  const std::size_t end = tex.find('}', at + open.size());
  if (end == std::string_view::npos) return std::string_view::npos;
  inside = std::string(tex.substr(at + open.size(), end - at - open.size()));
  return at;
}

std::string trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\r\n");
  // A string of blanks alone must end here, as substr from npos would throw. Past this line a
  // character to keep exists, so the search from the end finds one too.
  if (b == std::string_view::npos) return "";
  const std::size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// One part's TeX as HTML paragraphs: blank lines part them, $...$ is math.
std::string html_of(std::string_view tex) {
  // Each entry is tried at each position of the text, and what matches is replaced inside and
  // outside of math alike.
  static const struct {
    std::string_view tex, html;
  } kSymbols[] = {{"\\le", "&le;"},       {"\\ge", "&ge;"},    {"\\cdot", "&middot;"},
                  {"\\times", "&times;"}, {"\\,", "&thinsp;"}, {"~", "&nbsp;"}};
  std::string out = "<p>";
  bool math = false;
  for (std::size_t i = 0; i < tex.size(); ++i) {
    const char c = tex[i];
    // A run of line ends counts as one break: the loop moves to the last of them, so three in a
    // row still open a single paragraph. A lone line end is copied as it is.
    if (c == '\n' && i + 1 < tex.size() && tex[i + 1] == '\n') {
      while (i + 1 < tex.size() && tex[i + 1] == '\n') ++i;
      out += "</p>\n<p>";
      continue;
    }
    if (c == '$') {
      out += math ? "</i>" : "<i>";
      math = !math;
      continue;
    }
    bool symbol = false;
    for (const auto& s : kSymbols) {
      // A command made of letters matches only when no small letter follows, so \le in "\le 9"
      // becomes &le; while \left stays as it is. "~" and "\," do not end in a letter and need no
      // such test.
      if (tex.substr(i, s.tex.size()) == s.tex &&
          (s.tex.size() < 2 || s.tex[1] == ',' || i + s.tex.size() == tex.size() ||
           !(tex[i + s.tex.size()] >= 'a' && tex[i + s.tex.size()] <= 'z'))) {
        // The entity goes straight to the output, past the escaping below, which would turn its &
        // into &amp;. The index moves by one less than the length because the loop adds the last
        // step.
        out += s.html;
        i += s.tex.size() - 1;
        symbol = true;
        break;
      }
    }
    if (symbol) continue;
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  // Closes the italics that an odd number of $ leaves open, so the tag does not run on into the
  // rest of the page.
  if (math) out += "</i>";
  return out + "</p>\n";
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Six characters and the terminating zero fit, since only values below 0x20 get here and
      // four hex digits hold them.
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", static_cast<unsigned>(c));
      out += u;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// Puts the reopening in front of the source as the initializer of a static, so it runs before main
// and before the statics that the source itself defines. The names go into string literals as they
// are, so they must hold no quote or backslash. Only the input name is tested: the two are given
// together or not at all.
std::string with_io_files(std::string_view source, const IoFiles& files) {
  if (files.input.empty()) return std::string(source);
  return "#include <cstdio>\n"
         "// The judge gives " +
         files.input + " and reads " + files.output +
         ": they take the place of the standard streams.\n"
         "static const bool vesk_io_files = std::freopen(\"" +
         files.input + "\", \"r\", stdin) && std::freopen(\"" + files.output +
         "\", \"w\", stdout);\n" + std::string(source);
}

// Cuts the text at three marks, which must stand in this order: the name, the Input heading and
// the Output heading. Returns "" or the reason, and after a reason `out` may already hold the
// name.
std::string parse_statement(std::string_view tex, Statement& out) {
  if (braced(tex, "\\problemname{", out.name) == std::string_view::npos)
    return "no \\problemname{...}";
  // Finds the same braces again to get the place just after them, where the legend starts; braced
  // returns only the start of the command.
  const std::size_t name_end = tex.find('}', tex.find("\\problemname{")) + 1;
  const std::size_t input = tex.find("\\section*{Input}");
  if (input == std::string_view::npos) return "no \\section*{Input}";
  const std::size_t output = tex.find("\\section*{Output}");
  if (output == std::string_view::npos || output < input)
    return "no \\section*{Output} after Input";
  out.legend = trimmed(tex.substr(name_end, input - name_end));
  // Steps over the heading's 16 characters: with Input at 100 and Output at 300, the part is the
  // 184 characters from 116 on, before trimming.
  const std::size_t input_body = input + std::string_view("\\section*{Input}").size();
  out.input = trimmed(tex.substr(input_body, output - input_body));
  // Runs to the end of the text, so a further section after Output would stay in this part.
  out.output = trimmed(tex.substr(output + std::string_view("\\section*{Output}").size()));
  return "";
}

// The parts are TeX and go through html_of, which does its own escaping; the name and the samples
// are plain text and only have their special characters escaped. Inside <pre> a sample keeps its
// line ends.
std::string statement_html(const Statement& s, const std::vector<Sample>& samples) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      xml_escape(s.name) + "</title>\n</head>\n<body>\n<h1>" + xml_escape(s.name) + "</h1>\n" +
      html_of(s.legend) + "<h2>Input</h2>\n" + html_of(s.input) + "<h2>Output</h2>\n" +
      html_of(s.output);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    page += "<h2>Sample " + std::to_string(i + 1) + "</h2>\n<h3>Input</h3>\n<pre>" +
            xml_escape(samples[i].input) + "</pre>\n<h3>Output</h3>\n<pre>" +
            xml_escape(samples[i].answer) + "</pre>\n";
  }
  return page + "</body>\n</html>\n";
}

std::string polygon_properties(const Statement& s, const std::vector<Sample>& samples,
                               int time_limit_ms, long long memory_limit_bytes,
                               std::string_view notes, const IoFiles& files) {
  // The comma goes before each sample but the first, as JSON allows none after the last; with no
  // samples the list is simply empty.
  std::string tests;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The prefix takes 8 characters and a 64-bit number at most 20, so 32 bytes hold the name and
    // its terminating zero.
    char name[32];
    std::snprintf(name, sizeof name, "example.%02zu", i + 1);
    tests += std::string(i == 0 ? "" : ",") + "\n    {\"input\": " + json_string(samples[i].input) +
             ", \"output\": " + json_string(samples[i].answer) + ", \"inputFile\": \"" + name +
             "\", \"outputFile\": \"" + name + ".a\"}";
  }
  return "{\n  \"name\": " + json_string(s.name) + ",\n  \"legend\": " + json_string(s.legend) +
         ",\n  \"input\": " + json_string(s.input) + ",\n  \"output\": " + json_string(s.output) +
         ",\n  \"notes\": " + json_string(notes) +
         ",\n  \"tutorial\": \"\",\n  \"scoring\": null,\n"
         "  \"interaction\": null,\n  \"language\": \"english\",\n  \"timeLimit\": " +
         std::to_string(time_limit_ms) +
         ",\n  \"memoryLimit\": " + std::to_string(memory_limit_bytes) +
         ",\n  \"inputFile\": " + json_string(files.input.empty() ? "stdin" : files.input) +
         ",\n  \"outputFile\": " + json_string(files.output.empty() ? "stdout" : files.output) +
         ",\n  \"sampleTests\": [" + tests + "\n  ]\n}\n";
}

// The braces after \begin{problem} are in the order that the environment in statement_pdf_document
// reads them: name, input, output, time and memory. The parts go in unescaped because they are TeX
// already. Empty file names are spelled "standard input" and "standard output" here, but stdin and
// stdout in the properties.
std::string polygon_problem_tex(const Statement& s, const std::vector<Sample>& samples,
                                int time_limit_seconds, int memory_limit_mib,
                                std::string_view notes, const IoFiles& files) {
  std::string tex =
      "\\begin{problem}{" + s.name + "}{" + (files.input.empty() ? "standard input" : files.input) +
      "}{" + (files.output.empty() ? "standard output" : files.output) + "}{" +
      std::to_string(time_limit_seconds) + " seconds}{" + std::to_string(memory_limit_mib) +
      " megabytes}\n\n" + s.legend + "\n\n\\InputFile\n\n" + s.input + "\n\n\\OutputFile\n\n" +
      s.output + "\n\n\\Examples\n\n";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "example.%02zu", i + 1);
    // Only the names of the sample files are written, so those files must lie where TeX looks for
    // them. The % keeps the line end from counting as a space.
    tex += "\\exmpfile{" + std::string(name) + "}{" + name + ".a}%\n";
  }
  return tex + "\n\\Note\n\n" + std::string(notes) + "\n\n\\end{problem}\n";
}

// Defines the commands that polygon_problem_tex writes, then reads problem.tex by its bare name,
// so pdflatex has to run in the folder that holds it and the samples, as statement_pdf does. A
// command newly used in problem.tex needs its definition here. The count only chooses between the
// headings Example and Examples.
std::string statement_pdf_document(std::size_t samples) {
  // A sample is read as it is: every byte stands for itself, each line of
  // the file is a line of the page, and a long line breaks at its spaces.
  return std::string(R"tex(\documentclass[11pt,a4paper]{article}
\setlength{\textwidth}{170mm}
\setlength{\textheight}{247mm}
\setlength{\oddsidemargin}{-5.4mm}
\setlength{\topmargin}{-20mm}
\setlength{\parindent}{0pt}
\setlength{\parskip}{0.6em}
\makeatletter
\newcommand{\vesk@input}{}
\newcommand{\vesk@output}{}
\newenvironment{problem}[5]{%
  \renewcommand{\vesk@input}{#2}\renewcommand{\vesk@output}{#3}%
  \begin{center}{\LARGE\bfseries #1}\\[1ex]
  \begin{tabular}{rl}
  Input file: & #2\\ Output file: & #3\\ Time limit: & #4\\ Memory limit: & #5
  \end{tabular}\end{center}}{}
\newcommand{\vesk@part}[1]{\par\medskip{\large\bfseries #1}\par\nopagebreak}
\newcommand{\InputFile}{\vesk@part{Input}}
\newcommand{\OutputFile}{\vesk@part{Output}}
\newcommand{\Examples}{\vesk@part{)tex") +
         (samples == 1 ? "Example" : "Examples") + R"tex(}}
\newcommand{\Note}{\vesk@part{Note}}
\newcommand{\vesk@file}[1]{\begin{minipage}[t]{\linewidth}\ttfamily\raggedright
  \let\do\@makeother\dospecials\catcode`\ =10\relax\obeylines
  \input{#1}\par\vspace{0.5ex}\end{minipage}}
\newcommand{\exmpfile}[2]{\par\noindent
  \begin{tabular}{|p{0.47\textwidth}|p{0.47\textwidth}|}\hline
  \vesk@input & \vesk@output\\\hline
  \vesk@file{#1} & \vesk@file{#2}\\\hline
  \end{tabular}\par\smallskip}
\makeatother
\begin{document}
\input{problem.tex}
\end{document}
)tex";
}

}  // namespace vesk::package
