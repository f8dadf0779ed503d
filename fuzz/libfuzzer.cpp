// SPDX-License-Identifier: MIT
// libFuzzer entry point.
#include <cstddef>
#include <cstdint>

#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vesk::fuzz::check_one(data, size);
  return 0;
}
