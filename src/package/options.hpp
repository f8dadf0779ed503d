// SPDX-License-Identifier: MIT
// vesk-package's command line.
#pragma once

#include <string>
#include <vector>

#include "package/writer.hpp"

namespace vesk::package {

struct Invocation {
  Options options;
  bool help = false;
  bool version = false;
  std::string error;  // a wrong argument, as one sentence without a line end
};

Invocation parse_arguments(const std::vector<std::string>& args);

const char* usage_text();

}  // namespace vesk::package
