// SPDX-License-Identifier: MIT
// Prints the values of joining/parts.hpp, so that this program built from
// its sources and built from its single file can be compared.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "joining/parts.hpp"

int main() {
  std::printf("%s\n%s\n%s\n%" PRIu64 "\n", joining::stringized().c_str(),
              joining::literals().c_str(), joining::branches().c_str(), std::uint64_t{42});
  return 0;
}
