// SPDX-License-Identifier: MIT
// What both forms of the process runner share.
#include "judge/process.hpp"

#include <filesystem>
#include <system_error>

namespace vesk::run {

double wall_limit_seconds(const Limits& limits) { return 2 * limits.time_seconds + 1; }

Ending watch(Usage& u, double cpu_seconds, double peak_mib, double elapsed, const Limits& limits) {
  if (cpu_seconds > u.cpu_seconds) u.cpu_seconds = cpu_seconds;
  if (peak_mib > u.peak_mib) u.peak_mib = peak_mib;
  if (u.cpu_seconds > limits.time_seconds || elapsed > wall_limit_seconds(limits))
    return Ending::TimeLimit;
  if (u.peak_mib > static_cast<double>(limits.memory_mib)) return Ending::MemoryLimit;
  return Ending::Exited;
}

std::string fresh_folder(const std::string& path) {
  // A folder left unreadable by the run before is emptied all the same.
  make_removable(path);
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (!ec) std::filesystem::create_directory(path, ec);
  return ec ? ec.message() : std::string();
}

}  // namespace vesk::run
