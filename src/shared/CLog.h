// CLog: the program's log file and its trace of running operations.
//
// Bug() appends a timestamped entry to the log file. State() keeps a stack of
// traced operations in memory only; it stores pointers, never formats, so it
// is cheap enough for every generated value. A crash (SIGSEGV, SIGABRT,
// SIGFPE, SIGBUS) writes that stack and the signal into the log.
#pragma once

#include <string>
#include <string_view>

namespace bm {

class _Settings;

class CLog {
public:
  // Opens the log (StateDir()/brindlemark.log) and installs the crash
  // handler. May be called again (a test pointing BRINDLEMARK_HOME
  // elsewhere): the log is then reopened at the new place.
  static void Begin(int product, const char *unused, _Settings *settings,
                    std::string_view programPath);
  // Closes the log file; later entries reopen it.
  static void End();

  // Enters (enter = 1, name given) or leaves (name null, enter = 0) a traced
  // operation. `name` must outlive the matching leave.
  static void State(const char *name, int enter);

  // Traces the operation `name` for the lifetime of the object.
  class Scope {
  public:
    explicit Scope(const char *name) { State(name, 1); }
    ~Scope() { State(nullptr, 0); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
  };
  // Enters an operation whose crash-report text is `format` with up to three
  // %s filled from the given strings; nothing is formatted unless a crash
  // report is written. All pointers must outlive the matching leave.
  static void State(const char *format, const std::string *a,
                    const std::string *b = nullptr,
                    const std::string *c = nullptr);

  // Adds an error entry; context and file may be null, line 0.
  static void Bug(std::string_view message, const char *context,
                  const char *file, int line);
  static void Bug(std::string_view message, std::string_view context,
                  const char *file, int line);

  // Empties the log file.
  static void TruncateLog(int = 0, int = 0);

  // Path of the log file.
  static std::string LogPath();

  // Number of Bug entries this process has written.
  static long BugCount();

  // Depth of the traced-operation stack (entries beyond the kept ones are
  // counted, not stored).
  static int StateDepth();
};

} // namespace bm
