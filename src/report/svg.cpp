// SPDX-License-Identifier: MIT
#include "report/svg.hpp"

#include <algorithm>
#include <cstdio>

#include "check/verdict.hpp"

namespace vesk::report {

// Turns an answer picture into SVG text, and escapes text for markup. A Drawing first fixes row
// height, font and one common scale from the whole picture, then works from top to bottom:
// heading, groups with notes where some were left out, and the rows apart. Each step appends
// markup to one string and moves a shared vertical position down, so the order of the calls is the
// layout. The opening svg element is put in front last, because its height is known only then.
std::string escape_markup(std::string_view text, bool lines) {
  std::string s;
  s.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    // A CR is dropped only before LF; a lone CR goes on to the switch and comes out as \x0D.
    if (lines &&
        (c == '\n' || c == '\t' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))) {
      if (c != '\r') s += c;
      continue;
    }
    switch (c) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          s += c;
        } else {
          // Room for backslash, x, two digits and the closing NUL. The byte is taken as unsigned,
          // since a negative char would print more than two digits.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", b);
          s += hex;
        }
    }
  }
  return s;
}

namespace {

// The layout, in pixels.
constexpr double kWidth = 960;
// Labels end at 92 and bars start at 100, so the two never touch; notes start at 714, to the right
// of the longest bar.
constexpr double kLabelRight = 92;  // group labels end here
constexpr double kBarX = 100;       // every bar starts here
constexpr double kBarWidth = 600;   // the longest bar or mark
constexpr double kTextX = kBarX + kBarWidth + 14;
// A piece narrower than this has no edge of its own: it joins a run.
constexpr double kThin = 3;
// Pieces whose lengths are written inside them, at most; the group at
// fault has its lengths written whatever the count.
constexpr std::size_t kLabelBudget = 2500;
// Rows that the pieces no group took may fill.
constexpr int kUnusedRows = 40;

constexpr const char* kMetFill = "#8cc084";
constexpr const char* kFaultFill = "#e8a33d";
constexpr const char* kUnusedFill = "#b8c4d6";
constexpr const char* kRed = "#c62828";

// One decimal keeps the markup short, and a trailing ".0" goes too: 26.0 gives "26", 12.34 gives
// "12.3".
std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  std::string s = b;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// With both overloads a 32-bit argument would be ambiguous, which is why callers write
// std::uint64_t{...} around such values.
std::string num(std::uint64_t v) { return std::to_string(v); }

std::string pieces_word(std::uint64_t k) { return k == 1 ? "1 piece" : num(k) + " pieces"; }

// "group 3", "groups 1 and 3", "groups 1, 3 and 4".
std::string group_list(const std::vector<std::uint32_t>& g) {
  // Eight numbers at most are named. A longer list never reaches its last element in the loop, so
  // it gets no "and" but ends in ", ...".
  std::string s = g.size() == 1 ? "group " : "groups ";
  for (std::size_t i = 0; i < g.size() && i < 8; ++i) {
    if (i > 0) s += i + 1 == g.size() ? " and " : ", ";
    s += num(std::uint64_t{g[i]});
  }
  if (g.size() > 8) s += ", ...";
  return s;
}

// Makes one picture: the constructor settles the measures, and draw() is to be called once, since
// it appends to out_ and moves y_ without resetting them.
class Drawing {
 public:
  Drawing(const AnswerPicture& p, std::string_view id) : p_(p), id_(escape_markup(id)) {
    const std::size_t rows = p.groups.size();
    // More groups make lower rows: up to 40 get 26 pixels, up to 150 get 16, more get 11. The bars
    // are then 18, 8 and 8 high, the fonts 12, 10 and 9.
    row_ = rows <= 40 ? 26 : rows <= 150 ? 16 : 11;
    bar_ = row_ <= 11 ? 8 : row_ - 8;
    font_ = row_ <= 11 ? 9 : row_ <= 16 ? 10 : 12;
    // Starts at 1 so that the division for the scale is defined when every sum is 0.
    std::uint64_t longest = 1;
    for (const DrawnGroup& g : p.groups) {
      // The required sum counts as well as the total, so that the mark of a short group stays
      // within the bar area.
      longest = std::max({longest, std::uint64_t{g.required}, g.total});
      // The length without a piece is drawn after the pieces of its group, so the scale must leave
      // room for both.
      if (g.number == p.fault_group && g.state == DrawnGroup::State::Stopped)
        longest = std::max(longest, g.total + p.stray);
    }
    for (const std::uint32_t x : p.unused) longest = std::max(longest, std::uint64_t{x});
    // One scale for groups and unused pieces makes them comparable: with a longest of 1200, a unit
    // is half a pixel and a piece of 90 is 45 wide.
    scale_ = kBarWidth / static_cast<double>(longest);
  }

  std::string draw() {
    heading();
    std::uint32_t next = 1;  // the number the next group shown would have without a gap
    for (const DrawnGroup& g : p_.groups) {
      // A jump in the numbers is a gap: after group 1000, a group 1500 gives "groups 1001 to
      // 1499". If the group after the gap was reached, the check had passed all those before it;
      // otherwise it reached none of the gap.
      if (g.number != next) gap(next, g.number - 1, g.state != DrawnGroup::State::NotReached);
      group(g);
      next = g.number + 1;
    }
    // next is 0 when the last number was 2^32 - 1 and the addition wrapped; without the test, that
    // would announce a gap from 0.
    if (next <= p_.m && next != 0) gap(next, p_.m, false);
    apart();
    y_ += 10;
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"answer\" id=\"" + id_ +
                    "\" width=\"" + num(kWidth) + "\" height=\"" + num(y_) + "\" viewBox=\"0 0 " +
                    num(kWidth) + " " + num(y_) +
                    "\" font-family=\"sans-serif\" font-size=\"12\" data-verdict=\"" +
                    std::string(verdict_name(p_.verdict)) + "\" role=\"img\"><title>" +
                    escape_markup(verdict_message(p_.verdict)) + " " + escape_markup(p_.detail) +
                    "</title><defs>" + pattern("run", "#0000004d") + pattern("bad", "#c62828b3") +
                    "</defs><rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
    s += out_;
    s += "</svg>";
    return s;
  }

 private:
  // The names carry the picture's id, as otherwise two pictures on one page would define the same
  // pattern id twice.
  std::string pattern(const char* name, const char* colour) const {
    return "<pattern id=\"" + id_ + "-" + name +
           "\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\" "
           "patternTransform=\"rotate(45)\"><rect width=\"2\" height=\"4\" fill=\"" +
           colour + "\"/></pattern>";
  }

  std::string fill(const char* name) const { return "url(#" + id_ + "-" + name + ")"; }

  // Escapes t but writes extra as it is, so extra must be ready attributes with a leading blank.
  void text(double x, double y, const std::string& t, const char* extra = "") {
    out_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\"" + extra + ">" + escape_markup(t) +
            "</text>";
  }

  // Only the title is escaped; attrs is markup. A negative width, which SVG does not allow,
  // becomes 0.
  void rect(double x, double y, double w, double h, const std::string& attrs,
            const std::string& title = {}) {
    out_ += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(std::max(w, 0.0)) +
            "\" height=\"" + num(h) + "\" " + attrs;
    if (title.empty()) {
      out_ += "/>";
    } else {
      out_ += "><title>" + escape_markup(title) + "</title></rect>";
    }
  }

  void heading() {
    y_ = 22;
    text(8, y_, std::string(verdict_message(p_.verdict)), " font-size=\"16\" font-weight=\"bold\"");
    // The detail, wrapped at blanks.
    std::string_view rest = p_.detail;
    // Wraps before escaping, so that an entity such as &amp; is never cut in two.
    while (!rest.empty()) {
      std::size_t cut = rest.size();
      if (cut > 140) {
        // Takes the last blank at or before index 140. Without one, or with one only at the very
        // start, the row is cut hard at 140 characters.
        cut = rest.rfind(' ', 140);
        if (cut == std::string_view::npos || cut == 0) cut = 140;
      }
      y_ += 16;
      text(8, y_, std::string(rest.substr(0, cut)));
      // The blank at the cut goes with the row: 200 characters with the cut at 133 leave 66 for
      // the next row.
      rest.remove_prefix(std::min(rest.size(), cut + (cut < rest.size() && rest[cut] == ' ')));
    }
    y_ += 16;
    text(8, y_,
         "N = " + num(std::uint64_t{p_.n}) + " pieces, M = " + num(std::uint64_t{p_.m}) +
             " groups. Each bar is a group's pieces, to scale; the black mark is its required "
             "sum; hatched: pieces too thin to draw one by one.",
         " fill=\"#555\" font-size=\"11\"");
    y_ += 14;
  }

  // Draws `lengths` side by side from `x` in a bar at `top`, thin ones as
  // runs, with their lengths inside where they fit; returns where they end.
  double pieces(const std::vector<std::uint32_t>& lengths, std::size_t from, std::size_t to,
                double x, double top, const char* colour, bool always_label) {
    const double start = x;
    double end = x;
    // Adds the widths in the same order as the drawing loop below, so that x arrives at this end
    // and the last edge can be told from the others.
    for (std::size_t i = from; i < to; ++i) end += lengths[i] * scale_;
    // The whole bar is one rectangle; hatching, lengths and edges are laid over it, which keeps
    // the markup small when there are many pieces.
    if (end > start) rect(start, top, end - start, bar_, std::string("fill=\"") + colour + "\"");
    std::string edges;
    std::size_t run = 0;
    std::uint64_t run_sum = 0;
    double run_x = x;
    // Closes the run of thin pieces that ends at x, so it must be called before x moves past the
    // next wide piece. A single thin piece gets its edge but no hatching; with no run open,
    // nothing happens.
    auto end_run = [&] {
      if (run >= 2)
        rect(run_x, top, x - run_x, bar_, "fill=\"" + fill("run") + "\"",
             num(std::uint64_t{run}) + " pieces, " + num(run_sum) + " in all");
      if (run > 0 && x < end - 0.05) edges += "M" + num(x) + " " + num(top) + "v" + num(bar_);
      run = 0;
      run_sum = 0;
    };
    for (std::size_t i = from; i < to; ++i) {
      const double w = lengths[i] * scale_;
      // At half a pixel a unit, a length of 5 is 2.5 wide and joins the run, while a length of 6
      // is 3 wide and stands alone.
      if (w < kThin) {
        if (run == 0) run_x = x;
        ++run;
        run_sum += lengths[i];
        x += w;
        continue;
      }
      end_run();
      const std::string label = num(std::uint64_t{lengths[i]});
      // A label needs about 0.62 of the font size for each digit and 4 pixels of margin: "1234" at
      // size 12 needs about 34. The budget is shared by the whole picture, in drawing order.
      if (w >= static_cast<double>(label.size()) * font_ * 0.62 + 4 &&
          (always_label || labels_ < kLabelBudget)) {
        ++labels_;
        text(x + w / 2, top + bar_ / 2 + font_ * 0.36, label,
             (" text-anchor=\"middle\" font-size=\"" + num(font_) + "\"").c_str());
      }
      x += w;
      // No edge at the bar's end, where it would only eat into the last piece; the 0.05 allows for
      // rounding.
      if (x < end - 0.05) edges += "M" + num(x) + " " + num(top) + "v" + num(bar_);
    }
    // A run that lasts to the end of the bar is still open here.
    end_run();
    if (!edges.empty()) out_ += "<path d=\"" + edges + "\" stroke=\"#fff\" stroke-width=\"1\"/>";
    return end;
  }

  void gap(std::uint32_t first, std::uint32_t last, bool passed) {
    // Takes one row like a group does, so y_ is moved first and the text set back by half a row.
    y_ += row_;
    text(kLabelRight, y_ - row_ / 2 + font_ * 0.36,
         "groups " + num(std::uint64_t{first}) + " to " + num(std::uint64_t{last}) +
             (passed ? " are left out here: each adds up to its required sum"
                     : " are left out here: the check did not reach them"),
         (" fill=\"#555\" font-size=\"" + num(font_) + "\"").c_str());
  }

  void group(const DrawnGroup& g) {
    using State = DrawnGroup::State;
    // Group numbers start at 1, so a fault_group of 0 matches no group.
    const bool fault = g.number == p_.fault_group;
    const double top = y_ + (row_ - bar_) / 2;
    // The baseline lies 0.36 of the font size below the middle, which makes digits look centred in
    // the bar.
    const double mid = top + bar_ / 2 + font_ * 0.36;
    const std::string font = " font-size=\"" + num(font_) + "\"";
    out_ += std::string("<g class=\"group") + (fault ? " fault" : "") + "\" id=\"" + id_ + "-g" +
            num(std::uint64_t{g.number}) + "\">";
    // SVG paints in document order, so the frame with its fill must come before the bar it
    // surrounds.
    if (fault)
      rect(2, y_ + 1, kWidth - 4, row_ - 2,
           "fill=\"#fdecea\" stroke=\"" + std::string(kRed) + "\" stroke-width=\"2\" rx=\"3\"");
    // The lowest rows have room for the number only.
    text(kLabelRight, mid, (row_ >= 16 ? "group " : "") + num(std::uint64_t{g.number}),
         (" text-anchor=\"end\"" + font).c_str());
    const double mark = kBarX + g.required * scale_;
    // Where the pieces stop; the cases below measure the difference from here to the mark.
    const double end = g.state == State::NotReached
                           ? kBarX
                           : pieces(g.lengths, 0, g.lengths.size(), kBarX, top,
                                    g.state == State::Met ? kMetFill : kFaultFill, fault);
    std::string note;
    const std::string red = " fill=\"" + std::string(kRed) + "\" font-weight=\"bold\"" + font;
    switch (g.state) {
      case State::Met:
        note = "= " + num(std::uint64_t{g.required});
        break;
      case State::Short:
        rect(end, top, mark - end, bar_,
             "fill=\"#fde2e2\" stroke=\"" + std::string(kRed) + "\" stroke-dasharray=\"3 2\"");
        // Short means that the total is below the required sum, so this unsigned difference cannot
        // wrap; Over subtracts the other way round for the same reason. A total of 45 against 50
        // gives "45, not 50: 5 short".
        note = num(g.total) + ", not " + num(std::uint64_t{g.required}) + ": " +
               num(g.required - g.total) + " short";
        break;
      case State::Over:
        rect(mark, top, end - mark, bar_, "fill=\"" + fill("bad") + "\"");
        note = num(g.total) + ", not " + num(std::uint64_t{g.required}) + ": " +
               num(g.total - g.required) + " over";
        break;
      case State::Stopped:
        // Two faults stop inside a group, and the picture's own reading tells them apart, as the
        // stray and due fields come from that reading.
        if (p_.seen == Verdict::LengthNotFound) {
          // At least 4 pixels, or a small length would vanish at a coarse scale.
          const double w = std::max(p_.stray * scale_, 4.0);
          rect(end, top - 2, w, bar_ + 4,
               "fill=\"" + fill("bad") + "\" stroke=\"" + kRed + "\" stroke-width=\"1.5\"",
               "length " + num(std::uint64_t{p_.stray}) + " has no piece left");
          const std::string label = num(std::uint64_t{p_.stray});
          if (w >= static_cast<double>(label.size()) * font_ * 0.62 + 4)
            text(end + w / 2, mid, label, (" text-anchor=\"middle\"" + red).c_str());
          note = num(std::uint64_t{p_.stray}) +
                 (p_.stray_had ? ": its pieces are all taken" : ": no piece has this length");
        } else {
          rect(end + 1, top - 2, 14, bar_ + 4,
               "fill=\"none\" stroke=\"" + std::string(kRed) + "\" stroke-dasharray=\"3 2\"");
          text(end + 8, mid, "?", (" text-anchor=\"middle\"" + red).c_str());
          // Index 0 stands for the count itself: due_index 3 with a count of 5 and nothing found
          // gives "length 3 of 5 is due: the answer ends".
          note = (p_.due_index == 0 ? std::string("its count")
                                    : "length " + num(std::uint64_t{p_.due_index}) + " of " +
                                          num(std::uint64_t{g.count})) +
                 " is due: " + (p_.found.empty() ? "the answer ends" : p_.found + " stands there");
        }
        break;
      case State::NotReached:
        rect(kBarX, top, mark - kBarX, bar_,
             "fill=\"none\" stroke=\"#bbb\" stroke-dasharray=\"2 2\"");
        note = num(std::uint64_t{g.required}) + ", not reached";
        break;
    }
    // A length 0 has no width, so the note is the one place in the row that tells of it.
    if (g.zeros > 0)
      note += " (and " + num(g.zeros) + (g.zeros == 1 ? " length 0)" : " lengths 0)");
    // Drawn after the bar so that the mark stays visible where the pieces run past it.
    out_ += "<line x1=\"" + num(mark) + "\" y1=\"" + num(top - 3) + "\" x2=\"" + num(mark) +
            "\" y2=\"" + num(top + bar_ + 3) + "\" stroke=\"#222\" stroke-width=\"2\"/>";
    // The temporary strings live until the end of this call; a pointer to one kept in a variable
    // before it would dangle.
    text(kTextX, mid, note,
         fault ? red.c_str()
               : (" fill=\"" + std::string(g.state == State::NotReached ? "#999" : "#555") + "\"" +
                  font)
                     .c_str());
    out_ += "</g>";
    y_ += row_;
  }

  // A row apart: a line of text, red and marked as the fault where it is one.
  void apart_line(const std::string& t, bool fault) {
    // Here y_ is the baseline of the text, not the top of a row; the frame reaches from 16 above
    // it to 6 below.
    y_ += 22;
    out_ += std::string("<g class=\"apart") + (fault ? " fault" : "") + "\">";
    if (fault)
      rect(2, y_ - 16, kWidth - 4, 22,
           "fill=\"#fdecea\" stroke=\"" + std::string(kRed) + "\" stroke-width=\"2\" rx=\"3\"");
    text(8, y_, t,
         fault ? (" fill=\"" + std::string(kRed) + "\" font-weight=\"bold\"").c_str() : "");
    out_ += "</g>";
  }

  void apart() {
    y_ += 8;
    const std::string counts = "the counts add up to " + num(std::uint64_t{p_.counted}) +
                               ", but there are " + pieces_word(p_.n);
    // Goes by the verdict of the reading that filled the fields, not by the check's, so that text
    // and groups agree.
    switch (p_.seen) {
      case Verdict::LengthNotFound:
        // Not marked as the fault, since the group that stopped on this length already is.
        apart_line(p_.stray_had
                       ? "Length " + num(std::uint64_t{p_.stray}) +
                             " is used once too often: its pieces are all taken already" +
                             (p_.stray_taken_in.empty() ? std::string()
                                                        : ", by " + group_list(p_.stray_taken_in)) +
                             "."
                       : "Length " + num(std::uint64_t{p_.stray}) + ": no piece has this length.",
                   false);
        break;
      case Verdict::ExtraWord:
        apart_line("After the last group, where the answer should end: " + p_.found + ".", true);
        break;
      case Verdict::WrongLengthCount:
        // With pieces left over, the line above them further down carries the fault; this one
        // stands in for it when there are none, as when lengths 0 made the counts too high.
        if (p_.unused.empty()) {
          std::vector<std::uint32_t> zeros;
          for (const DrawnGroup& g : p_.groups)
            if (g.zeros > 0) zeros.push_back(g.number);
          apart_line("Wrong count: " + counts +
                         (zeros.empty() ? std::string(".")
                                        : "; lengths 0 are counted in " + group_list(zeros) + "."),
                     true);
        }
        break;
      case Verdict::MissingOutput:
        apart_line("No answer: " + p_.detail + ".", true);
        break;
      default:
        break;
    }
    if (p_.unused.empty()) return;
    const bool fault = p_.seen == Verdict::WrongLengthCount;
    apart_line((fault ? "In no group (" + counts + "): "
                      : std::string("In none of the groups the check read: ")) +
                   pieces_word(p_.unused.size()) + ", " + num(p_.unused_total) + " in all.",
               fault);
    // The pieces flow over rows as wide as the bars, none cut in two.
    out_ += std::string("<g class=\"unused") + (fault ? " fault" : "") + "\">";
    std::size_t from = 0;
    int rows = 0;
    // Steps past the lower part of the frame, from the baseline back to the top of a row.
    y_ += 6;
    while (from < p_.unused.size() && rows < kUnusedRows) {
      std::size_t to = from;
      double w = 0;
      // The first piece is taken whatever its width: rounding may put the longest just above 600,
      // and without this the loop would draw empty rows and take nothing.
      while (to < p_.unused.size() && (to == from || w + p_.unused[to] * scale_ <= kBarWidth))
        w += p_.unused[to++] * scale_;
      const double top = y_ + (row_ - bar_) / 2;
      // Only pieces at fault get their lengths written beyond the label budget.
      pieces(p_.unused, from, to, kBarX, top, kUnusedFill, fault);
      y_ += row_;
      from = to;
      ++rows;
    }
    out_ += "</g>";
    // The row limit was reached first; the rest is given as a number.
    if (from < p_.unused.size())
      apart_line("... and " + pieces_word(p_.unused.size() - from) + " more.", false);
  }

  // A reference, not a copy: the picture must outlive the drawing.
  const AnswerPicture& p_;
  // Escaped once here and then put into attributes as it is.
  const std::string id_;
  std::string out_;
  double y_ = 0;
  double row_ = 26, bar_ = 18;
  double font_ = 12;
  double scale_ = 1;
  std::size_t labels_ = 0;
};

}  // namespace

// The temporary Drawing ends with this call, well within the lifetime of p.
std::string draw_answer(const AnswerPicture& p, std::string_view id) {
  return Drawing(p, id).draw();
}

}  // namespace vesk::report
