// SPDX-License-Identifier: MIT
#include "package/writer.hpp"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <new>
#include <string_view>

#include "package/job.hpp"
#include "support/interrupt.hpp"

// Where the package data stand, relative to the installed programs' folder.
#ifndef VESK_DATA_FROM_BIN
#define VESK_DATA_FROM_BIN "../share/vesk-check"
#endif

namespace vesk::package {

namespace {

std::string folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace

std::string own_folder(const char* argv0) {
#ifdef __linux__
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) return folder_of(std::string_view(path, static_cast<std::size_t>(n)));
#endif
  // A name found in PATH leaves no folder to go by.
  if (argv0 != nullptr && std::string_view(argv0).find('/') != std::string_view::npos)
    return folder_of(argv0);
  return "";
}

Written write_package(const Options& options, const std::string& own) {
  Written result;
  Options o = options;
  std::string data = own.empty() ? "" : own + "/" VESK_DATA_FROM_BIN;
  std::string sources = data;
#ifdef VESK_BUILD_DIR
  // Run from the build folder it was built in, it takes the single files
  // from there and the package data from the source tree, as the targets do.
  std::error_code ec;
  if (!own.empty() && std::filesystem::equivalent(own, VESK_BUILD_DIR, ec)) {
    sources = own;
    data = VESK_SOURCE_DIR;
  }
#endif
  if (o.bin_dir.empty()) o.bin_dir = own.empty() ? "." : own;
  if (o.sources_dir.empty()) o.sources_dir = sources.empty() ? "." : sources;
  if (o.project_dir.empty()) o.project_dir = data.empty() ? "." : data;
  InterruptionRules rules;
  rules.restart_calls = false;  // a wait for a program returns, to end it
  rules.leave_ignored = true;
  catch_interruptions(rules);
  Job job(o, result);
  try {
    if (o.polygon)
      write_polygon(job);
    else if (o.themis)
      write_themis(job);
    else
      write_icpc(job);
    job.check_all_tests();
  } catch (const std::bad_alloc&) {
    job.fail("out of memory");  // taken back as any failed step
  }
  job.finish();
  return result;
}

}  // namespace vesk::package
