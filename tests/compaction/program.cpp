// SPDX-License-Identifier: MIT
// Prints the values of compaction/tricky.hpp, so that this program built
// from its sources and built from its single file can be compared.
#include <cstdio>

#include "compaction/tricky.hpp"

int main() {
  std::printf("%s\n%ld\n", tricky::literals().c_str(), tricky::operators(5, 3));
  return 0;
}
