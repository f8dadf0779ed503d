// SPDX-License-Identifier: MIT
// The Windows form of the process runner: CreateProcessW with a command
// line quoted by the rules that CommandLineToArgvW and the C runtime read
// back, started suspended inside a job object that holds the limits and
// ends the whole tree, at a limit, after every run, and when this process
// ends.
#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "judge/process.hpp"

namespace vesk::run {
namespace {

// Paths and arguments arrive in the ANSI code page, as main's argv does.
std::wstring widen(const std::string& s) {
  if (s.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string last_error_text(DWORD error) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s = n > 0 && text != nullptr ? std::string(text, n) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.')) s.pop_back();
  if (s.empty()) s = "Windows error " + std::to_string(error);
  return s;
}

// One argument as the child's C runtime reads it back: quoted when it is
// empty or holds a blank or a quote; a run of backslashes is doubled
// where a quote follows it, and each quote escaped.
void append_quoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      line.append(2 * backslashes + 1, L'\\');
    else
      line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

double now_seconds() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double seconds_of(const LARGE_INTEGER& hundred_ns) {
  return static_cast<double>(hundred_ns.QuadPart) * 1e-7;
}

double seconds_of(const FILETIME& t) {
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  return static_cast<double>(v.QuadPart) * 1e-7;
}

// A handle closed when it goes.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h != nullptr) CloseHandle(h);
  }
};

// An inheritable handle on `path` (the null device when empty).
HANDLE open_stream(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  const std::wstring name = path.empty() ? std::wstring(L"NUL") : widen(path);
  return CreateFileW(name.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What the job's accounting and the main process show.
struct Seen {
  double cpu_seconds = 0;
  double peak_mib = 0;
};

Seen look(HANDLE job, HANDLE process) {
  Seen s;
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION acct{};
  if (QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &acct, sizeof acct,
                                nullptr))
    s.cpu_seconds = seconds_of(acct.TotalUserTime) + seconds_of(acct.TotalKernelTime);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION ext{};
  if (QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &ext, sizeof ext,
                                nullptr)) {
    const double bytes = static_cast<double>(ext.PeakJobMemoryUsed > ext.PeakProcessMemoryUsed
                                                 ? ext.PeakJobMemoryUsed
                                                 : ext.PeakProcessMemoryUsed);
    s.peak_mib = bytes / (1024.0 * 1024.0);
  }
  // The main process's own figures, where the job's accounting lags
  // behind them (as under some emulators).
  FILETIME created, ended, kernel, user;
  if (GetProcessTimes(process, &created, &ended, &kernel, &user)) {
    const double cpu = seconds_of(kernel) + seconds_of(user);
    if (cpu > s.cpu_seconds) s.cpu_seconds = cpu;
  }
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (GetProcessMemoryInfo(process, &pmc, sizeof pmc)) {
    const double peak = static_cast<double>(pmc.PeakPagefileUsage > pmc.PeakWorkingSetSize
                                                ? pmc.PeakPagefileUsage
                                                : pmc.PeakWorkingSetSize) /
                        (1024.0 * 1024.0);
    if (peak > s.peak_mib) s.peak_mib = peak;
  }
  return s;
}

// Whether a file that the run writes has reached `bytes`: its standard
// output and error, and the files of its folder.
bool output_reached(const Command& s, std::uintmax_t bytes) {
  std::error_code ec;
  for (const std::string* path : {&s.stdout_path, &s.stderr_path}) {
    if (path->empty()) continue;
    const std::uintmax_t n = std::filesystem::file_size(*path, ec);
    if (!ec && n >= bytes) return true;
  }
  for (std::filesystem::directory_iterator it(s.dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e) || e) continue;
    const std::uintmax_t n = it->file_size(e);
    if (!e && n >= bytes) return true;
  }
  return false;
}

// The NTSTATUS codes of the usual crashes.
const char* crash_name(DWORD code) {
  switch (code) {
    case 0xC0000005:
      return "access violation";
    case 0xC00000FD:
      return "stack overflow";
    case 0xC0000094:
      return "integer division by zero";
    case 0xC0000095:
      return "integer overflow";
    case 0xC000008E:
      return "floating-point division by zero";
    case 0xC000001D:
      return "illegal instruction";
    case 0xC0000096:
      return "privileged instruction";
    case 0xC0000017:
      return "no memory";
    case 0xC0000374:
      return "heap corruption";
    case 0xC0000409:
      return "stack buffer overrun or fast fail";
    case 0xC000013A:
      return "Ctrl-C";
    default:
      return nullptr;
  }
}

}  // namespace

Usage run_limited(const Command& s, const Limits& limits) {
  Usage u;
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.h == nullptr) {
    u.error = "cannot make a job object: " + last_error_text(GetLastError());
    return u;
  }
  // The job's own limits back up the watch below: CPU time in whole
  // seconds past the limit, and memory well past it, so that the watch
  // sees the peak pass the limit before an allocation fails.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION lim{};
  lim.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                         JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION |
                                         JOB_OBJECT_LIMIT_JOB_MEMORY | JOB_OBJECT_LIMIT_JOB_TIME;
  lim.BasicLimitInformation.PerJobUserTimeLimit.QuadPart =
      static_cast<LONGLONG>(std::ceil(limits.time_seconds) + 1) * 10000000LL;
  lim.JobMemoryLimit = static_cast<SIZE_T>((2 * limits.memory_mib + 64) << 20);
  if (!SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &lim, sizeof lim)) {
    u.error = "cannot set the job's limits: " + last_error_text(GetLastError());
    return u;
  }

  std::wstring line;
  for (std::size_t i = 0; i < s.argv.size(); ++i) {
    if (i > 0) line += L' ';
    append_quoted(line, widen(s.argv[i]));
  }
  const std::wstring program = widen(s.argv.at(0));
  const std::wstring dir = widen(s.dir);

  Handle in(open_stream(s.stdin_path, false));
  Handle out(open_stream(s.stdout_path, true));
  // Standard error to standard output's file goes through the same handle.
  const bool err_is_out = !s.stderr_path.empty() && s.stderr_path == s.stdout_path;
  Handle err(err_is_out ? nullptr : open_stream(s.stderr_path, true));
  for (const Handle* h : {&in, &out, &err})
    if (h->h == nullptr && (h != &err || !err_is_out)) {
      u.error = "cannot open its standard streams: " + last_error_text(GetLastError());
      return u;
    }
  const HANDLE err_handle = err_is_out ? out.h : err.h;
  // The program inherits its three streams and no other handle: not those
  // of a trial that another thread starts meanwhile (vesk-judge -j).
  HANDLE inherited[3] = {in.h, out.h, err.h};
  const DWORD inherited_count = err_is_out ? 2 : 3;
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<unsigned char> list_bytes(list_size);
  const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size)) {
    u.error = "cannot list its handles: " + last_error_text(GetLastError());
    return u;
  }
  struct ListEnd {
    LPPROC_THREAD_ATTRIBUTE_LIST list;
    ~ListEnd() { DeleteProcThreadAttributeList(list); }
  } list_end{list};
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 inherited_count * sizeof(HANDLE), nullptr, nullptr)) {
    u.error = "cannot list its handles: " + last_error_text(GetLastError());
    return u;
  }
  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = in.h;
  si.StartupInfo.hStdOutput = out.h;
  si.StartupInfo.hStdError = err_handle;
  si.lpAttributeList = list;
  PROCESS_INFORMATION pi{};
  const double start = now_seconds();
  // Suspended until it is in the job, so that no child it starts escapes.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                      dir.c_str(), &si.StartupInfo, &pi)) {
    u.error = last_error_text(GetLastError());
    return u;
  }
  Handle process(pi.hProcess);
  Handle thread(pi.hThread);
  if (!AssignProcessToJobObject(job.h, process.h)) {
    const DWORD e = GetLastError();
    TerminateProcess(process.h, 1);
    WaitForSingleObject(process.h, INFINITE);
    u.error = "cannot put it in a job object: " + last_error_text(e);
    return u;
  }
  ResumeThread(thread.h);

  const std::uintmax_t output_bytes = static_cast<std::uintmax_t>(limits.output_mib) << 20;
  u.ending = Ending::Exited;
  DWORD ms = 1;
  for (;;) {
    if (WaitForSingleObject(process.h, ms) == WAIT_OBJECT_0) break;
    if (ms < 8) ms *= 2;
    const Seen seen = look(job.h, process.h);
    u.ending = watch(u, seen.cpu_seconds, seen.peak_mib, now_seconds() - start, limits);
    if (u.ending != Ending::Exited) break;
    if (output_reached(s, output_bytes)) {
      u.ending = Ending::OutputLimit;
      break;
    }
  }
  // Whatever is left of the tree goes, at a limit or not.
  TerminateJobObject(job.h, 1);
  WaitForSingleObject(process.h, INFINITE);
  u.wall_seconds = now_seconds() - start;
  const Seen seen = look(job.h, process.h);
  if (seen.cpu_seconds > u.cpu_seconds) u.cpu_seconds = seen.cpu_seconds;
  if (seen.peak_mib > u.peak_mib) u.peak_mib = seen.peak_mib;
  if (u.ending != Ending::Exited) return u;

  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  u.exit_status = static_cast<int>(code);
  // An NTSTATUS of the error class (0xC...) is a crash: the system ended it.
  if ((code >> 28) == 0xC) u.ending = Ending::Signaled;
  return u;
}

std::string abnormal_end_text(const Usage& u) {
  const auto code = static_cast<DWORD>(u.exit_status);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  std::string s = std::string("crashed with ") + hex;
  if (const char* name = crash_name(code)) s += std::string(" (") + name + ")";
  return s;
}

}  // namespace vesk::run
#endif  // _WIN32
