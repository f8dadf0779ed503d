// SPDX-License-Identifier: MIT
// vesk-gen: writes a test instance of one family on standard output, and
// with --answer its planted split. The same arguments give the same bytes
// on every platform.
//
//   vesk-gen FAMILY [--n N] [--m M] [--max-length L] [--distinct D]
//            [--line-end lf|crlf] [--seed S] [--answer FILE]
//
// Status 0 when written, 1 when a write failed, 2 for wrong arguments.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "gen/arguments.hpp"
#include "gen/families.hpp"
#include "gen/instance.hpp"
#include "support/arguments.hpp"
#include "support/platform.hpp"

namespace {

int complain(const std::string& why, int status) {
  vesk::write_stderr("vesk-gen: " + why + "\n");
  return status;
}

int generate_and_write(const vesk::gen::Command& c) {
  const vesk::gen::Generated g = vesk::gen::generate(c.family, c.options, c.seed);
  if (!g.error.empty()) return complain(g.error, 2);
  if (c.answer_path) {
    const int error =
        vesk::write_file(*c.answer_path, vesk::gen::format_answer(g.instance, c.line_end));
    if (error != 0)
      return complain("cannot write the answer \"" + *c.answer_path +
                          "\": " + std::string(vesk::error_text(error)),
                      1);
  }
  const int error = vesk::write_stdout(vesk::gen::format_instance(g.instance, c.line_end));
  if (error != 0)
    return complain("cannot write the instance: " + std::string(vesk::error_text(error)), 1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vesk::prepare_standard_streams();
  const vesk::gen::Command c =
      vesk::gen::parse_command(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!c.error.empty()) return complain(c.error, 2);
  if (c.action == vesk::gen::Command::Help) {
    vesk::write_stdout(vesk::gen::usage_text());
    return 0;
  }
  if (c.action == vesk::gen::Command::Version) {
    vesk::write_stdout(vesk::version_line("vesk-gen"));
    return 0;
  }
  try {
    return generate_and_write(c);
  } catch (const std::bad_alloc&) {
    return complain("out of memory", 1);
  }
}
