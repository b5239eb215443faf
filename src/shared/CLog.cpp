/*
 * Appends error entries to a log file and, when the process gets a fatal signal, writes the stack
 * of traced operations there before it dies. Begin picks the path, opens the file and installs the
 * handlers; Bug opens the file by itself when needed. State only stores pointers in a fixed array,
 * which CrashHandler later reads and formats. The crash path uses the RawWrite helpers and static
 * buffers, since it must not allocate, while Bug is free to build strings.
 */
#include "shared/CLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "shared/Paths.h"

namespace bm {
namespace {

constexpr const char *kLogName = "brindlemark.log";

// One traced operation: a name, or a format with up to three %s taken from
// the strings. Nothing is copied or formatted until a crash report.
struct TraceEntry {
  const char *format;
  const std::string *a;
  const std::string *b;
  const std::string *c;
};

constexpr int kMaxTrace = 256;
TraceEntry traceStack[kMaxTrace];
// Depth counts every enter, also those past kMaxTrace, so leaves stay
// balanced.
volatile int traceDepth = 0;

int logFd = -1;
char logPathBuffer[4096]; // for the crash handler, which must not allocate
std::string logPath;
std::atomic<long> bugCount{0};
bool handlersInstalled = false;
volatile sig_atomic_t inCrashHandler = 0;

// --- async-signal-tolerant output -------------------------------------

void RawWrite(int fd, const char *data, size_t size) {
  // write may take only part of the data, so the loop goes on with the rest. An interrupted call
  // is repeated; other errors drop the remainder, as there is nowhere to report them.
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void RawWrite(int fd, const char *text) { RawWrite(fd, text, std::strlen(text)); }

// Fills the buffer from its end, so the digits need no reversing. `width` counts digits without
// the sign: 7 with width 2 gives "07".
void RawWriteNumber(int fd, long long value, int width = 0) {
  char buffer[24];
  int pos = sizeof buffer;
  bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest long long, whose positive
  // counterpart does not fit the signed type.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value)
                                  : static_cast<unsigned long long>(value);
  do {
    buffer[--pos] = static_cast<char>('0' + v % 10);
    // Stopping at 1 keeps the first byte free for a minus sign.
    v /= 10;
  } while (v > 0 && pos > 1);
  while (sizeof buffer - pos < static_cast<size_t>(width) && pos > 1)
    buffer[--pos] = '0';
  if (negative)
    buffer[--pos] = '-';
  RawWrite(fd, buffer + pos, sizeof buffer - pos);
}

// UTC time from the epoch seconds, by arithmetic only (localtime is not
// safe in a signal handler).
void RawWriteUtc(int fd, time_t seconds) {
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Division rounds toward zero, so times before 1970 need a borrow: second -1 gives day 0 and
  // rest -1, which become day -1 and 86399, or 23:59:59 on the day before.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from a day count (H. Hinnant's algorithm).
  days += 719468;
  // Years are counted from March here, which puts the leap day last. Day 0 becomes 719468, hence
  // era 4, yoe 369 and y 1969; doy 306 gives mp 10, so d is 1 and m is 1. January and February
  // belong to the next civil year, so y ends as 1970.
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long doe = days - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2)
    ++y;
  RawWriteNumber(fd, y, 4);
  RawWrite(fd, "-");
  RawWriteNumber(fd, m, 2);
  RawWrite(fd, "-");
  RawWriteNumber(fd, d, 2);
  RawWrite(fd, " ");
  RawWriteNumber(fd, rest / 3600, 2);
  RawWrite(fd, ":");
  RawWriteNumber(fd, rest / 60 % 60, 2);
  RawWrite(fd, ":");
  RawWriteNumber(fd, rest % 60, 2);
  RawWrite(fd, " UTC");
}

// Writes a traced text; a string longer than the limit is cut, as a crash
// report need not carry megabytes of expression.
void RawWriteTraceString(int fd, const std::string *text) {
  if (!text) {
    RawWrite(fd, "(null)");
    return;
  }
  constexpr size_t kLimit = 2000;
  size_t size = text->size();
  RawWrite(fd, text->data(), size < kLimit ? size : kLimit);
  if (size > kLimit)
    RawWrite(fd, "...");
}

void RawWriteEntry(int fd, const TraceEntry &entry) {
  const char *f = entry.format;
  if (!f) {
    RawWrite(fd, "(unnamed)");
    return;
  }
  const std::string *args[3] = {entry.a, entry.b, entry.c};
  int next = 0;
  const char *run = f;
  for (; *f; ++f) {
    // A %s is replaced only if at least one string was given, so a plain operation name containing
    // "%s" is printed as it stands. A null argument, or a fourth %s, prints "(null)".
    if (f[0] == '%' && f[1] == 's' && (entry.a || entry.b || entry.c)) {
      RawWrite(fd, run, static_cast<size_t>(f - run));
      RawWriteTraceString(fd, next < 3 ? args[next] : nullptr);
      ++next;
      // Skips the "s" as well, so `run` starts behind the placeholder and the literal text up to
      // the next one goes out in a single write.
      ++f;
      run = f + 1;
    }
  }
  RawWrite(fd, run, static_cast<size_t>(f - run));
}

const char *SignalName(int sig) {
  switch (sig) {
  case SIGSEGV: return "SIGSEGV (invalid memory access)";
  case SIGABRT: return "SIGABRT (abort)";
  case SIGFPE: return "SIGFPE (arithmetic error)";
  case SIGBUS: return "SIGBUS (bus error)";
  default: return "signal";
  }
}

void WriteCrashReport(int fd, int sig) {
  RawWrite(fd, "\n[");
  RawWriteUtc(fd, std::time(nullptr));
  RawWrite(fd, "] pid ");
  RawWriteNumber(fd, ::getpid());
  RawWrite(fd, ": CRASH: ");
  RawWrite(fd, SignalName(sig));
  RawWrite(fd, ", signal ");
  RawWriteNumber(fd, sig);
  RawWrite(fd, "\n  traced operations, innermost first:\n");
  int depth = traceDepth;
  // At depth 260 the report says that 4 inner operations were not kept and then lists entries 255
  // down to 0. Indexing with the raw depth would read past the array.
  if (depth > kMaxTrace) {
    RawWrite(fd, "  (");
    RawWriteNumber(fd, depth - kMaxTrace);
    RawWrite(fd, " inner operations not kept)\n");
    depth = kMaxTrace;
  }
  if (depth <= 0)
    RawWrite(fd, "  (none)\n");
  for (int i = depth - 1; i >= 0; --i) {
    RawWrite(fd, "  #");
    RawWriteNumber(fd, i);
    RawWrite(fd, " ");
    RawWriteEntry(fd, traceStack[i]);
    RawWrite(fd, "\n");
  }
}

void CrashHandler(int sig) {
  // If writing the report raises another handled signal, the nested call skips the report and goes
  // straight to the default action instead of recursing.
  if (!inCrashHandler) {
    inCrashHandler = 1;
    int fd = logFd;
    // The log may be closed because an earlier open failed, so it is tried once more from the
    // static path copy. With no descriptor the full report goes to stderr.
    if (fd < 0 && logPathBuffer[0])
      fd = ::open(logPathBuffer, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                  0644);
    if (fd >= 0)
      WriteCrashReport(fd, sig);
    RawWrite(STDERR_FILENO, "brindlemark: crashed with ");
    RawWrite(STDERR_FILENO, SignalName(sig));
    if (fd >= 0) {
      RawWrite(STDERR_FILENO, "; report in ");
      RawWrite(STDERR_FILENO, logPathBuffer);
    } else {
      WriteCrashReport(STDERR_FILENO, sig);
    }
    RawWrite(STDERR_FILENO, "\n");
  }
  // Let the default action end the process with the same signal.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void InstallCrashHandlers() {
  if (handlersInstalled)
    return;
  handlersInstalled = true;
  // A stack of its own, so a stack overflow can still be reported.
  static char alternateStack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = alternateStack;
  ss.ss_size = sizeof alternateStack;
  ::sigaltstack(&ss, nullptr);
  struct sigaction action {};
  action.sa_handler = CrashHandler;
  sigemptyset(&action.sa_mask);
  // SA_ONSTACK makes the handler use the alternate stack. SA_RESETHAND restores the default action
  // on entry, so the same signal is not handled twice.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS})
    ::sigaction(sig, &action, nullptr);
}

void OpenLog() {
  if (logFd >= 0)
    return;
  if (logPath.empty())
    logPath = JoinPath(StateDir(), kLogName);
  size_t slash = logPath.rfind('/');
  if (slash != std::string::npos && slash > 0)
    MakeDirectories(std::string_view(logPath).substr(0, slash));
  logFd = ::open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                 0644);
  // Filled even if the open failed, so that CrashHandler can retry. A longer path is cut to leave
  // room for the terminator.
  size_t n = std::min(logPath.size(), sizeof logPathBuffer - 1);
  std::memcpy(logPathBuffer, logPath.data(), n);
  logPathBuffer[n] = '\0';
}

// Message and context are kept on one line each: control characters are
// written as escapes, so one entry never looks like several.
void AppendEscaped(std::string &out, std::string_view text) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else
      out += ch;
  }
}

// Local time with milliseconds, whereas crash reports use UTC. 45678 microseconds are written as
// ".045".
std::string Timestamp() {
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  tm local{};
  time_t seconds = tv.tv_sec;
  ::localtime_r(&seconds, &local);
  char buffer[64];
  size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(buffer + n, sizeof buffer - n, ".%03ld",
                static_cast<long>(tv.tv_usec / 1000));
  return buffer;
}

} // namespace

void CLog::Begin(int, const char *, _Settings *, std::string_view) {
  // Closing first clears the old descriptor and path; OpenLog returns at once while a descriptor
  // is open and would otherwise stay with the old file.
  End();
  logPath = JoinPath(StateDir(), kLogName);
  OpenLog();
  InstallCrashHandlers();
}

void CLog::End() {
  if (logFd >= 0)
    ::close(logFd);
  logFd = -1;
  // With the path empty, the next OpenLog works it out again from StateDir.
  logPath.clear();
  logPathBuffer[0] = '\0'; // a crash report then goes to stderr
}

void CLog::State(const char *name, int enter) {
  if (enter) {
    int depth = traceDepth;
    // Past the limit only the depth grows. The matching leaves then count down through the
    // unstored levels, and the stored entries line up again.
    if (depth < kMaxTrace)
      traceStack[depth] = TraceEntry{name, nullptr, nullptr, nullptr};
    traceDepth = depth + 1;
  } else if (traceDepth > 0) {
    traceDepth = traceDepth - 1;
  }
}

// Left through the two-argument State(nullptr, 0), as this overload only enters.
void CLog::State(const char *format, const std::string *a,
                 const std::string *b, const std::string *c) {
  int depth = traceDepth;
  if (depth < kMaxTrace)
    traceStack[depth] = TraceEntry{format, a, b, c};
  traceDepth = depth + 1;
}

int CLog::StateDepth() { return traceDepth; }

void CLog::Bug(std::string_view message, const char *context,
               const char *file, int line) {
  Bug(message, context ? std::string_view(context) : std::string_view(), file,
      line);
}

void CLog::Bug(std::string_view message, std::string_view context,
               const char *file, int line) {
  // The entry is built whole in memory, so that it can go out in one piece.
  std::string entry;
  entry.reserve(message.size() + context.size() + 96);
  entry += '[';
  entry += Timestamp();
  entry += "] pid ";
  entry += std::to_string(::getpid());
  entry += ": ";
  AppendEscaped(entry, message);
  entry += '\n';
  if (!context.empty()) {
    entry += "  context: ";
    AppendEscaped(entry, context);
    entry += '\n';
  }
  if (file && *file) {
    entry += "  at ";
    entry += file;
    entry += ':';
    entry += std::to_string(line);
    entry += '\n';
  }
  OpenLog();
  // One write of the whole entry: with O_APPEND entries never interleave.
  if (logFd >= 0)
    RawWrite(logFd, entry.data(), entry.size());
  else
    RawWrite(STDERR_FILENO, entry.data(), entry.size());
  // Counted whether the entry went to the log or to stderr. Relaxed order is enough, since no
  // other data depends on the counter.
  bugCount.fetch_add(1, std::memory_order_relaxed);
}

void CLog::TruncateLog(int, int) {
  OpenLog();
  if (logFd >= 0) {
    // The descriptor stays open: with O_APPEND the next write goes to the new end of the file,
    // offset 0.
    if (::ftruncate(logFd, 0) != 0) {
      // Nothing to report to: the log itself is what failed.
    }
  }
}

// Can be asked before the log is open; it then gives the path OpenLog would choose, without
// creating anything.
std::string CLog::LogPath() {
  return logPath.empty() ? JoinPath(StateDir(), kLogName) : logPath;
}

long CLog::BugCount() { return bugCount.load(std::memory_order_relaxed); }

} // namespace bm
