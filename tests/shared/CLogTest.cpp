/*
 * Checks that CLog writes error entries, keeps a balanced state stack and leaves a readable report
 * when a signal ends the process. SetUp begins the log in a scratch home and TearDown ends it;
 * between them the tests call CLog's static functions and search the text of the log file. Crashes
 * happen in a forked child, so the parent survives, waits for the child and then reads the log it
 * left.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "shared/CLog.h"
#include "shared/Paths.h"
#include "shared/ScratchHome.h"

namespace bm {
namespace {

using test::ScratchHome;

class CLogTest : public ::testing::Test {
protected:
  void SetUp() override { CLog::Begin(0, nullptr, nullptr, ProgramPath()); }
  void TearDown() override { CLog::End(); }
  std::string LogText() {
    std::string text;
    ReadWholeFile(CLog::LogPath(), &text);
    return text;
  }
  ScratchHome home; // made before SetUp, so the log goes there
};

TEST_F(CLogTest, BugWritesAnEntryAndCountsIt) {
  EXPECT_EQ(CLog::LogPath(), home.Path() + "/state/brindlemark.log");
  // The counter need not start at zero, so only the rise by two is checked.
  long before = CLog::BugCount();
  CLog::Bug("first error", "the\nexpression", "src/x.cpp", 42);
  CLog::Bug("second error", static_cast<const char *>(nullptr), nullptr, 0);
  EXPECT_EQ(CLog::BugCount(), before + 2);
  std::string log = LogText();
  EXPECT_NE(log.find("first error"), std::string::npos);
  // A context with a line break stays on its line.
  EXPECT_NE(log.find("context: the\\nexpression"), std::string::npos);
  EXPECT_NE(log.find("src/x.cpp:42"), std::string::npos);
  EXPECT_NE(log.find("second error"), std::string::npos);
  // The second entry got a null context and a null file, so it may show neither an empty context
  // line nor an "at" line.
  EXPECT_EQ(log.find("context: \n"), std::string::npos);
  EXPECT_EQ(log.find("second error\n  at"), std::string::npos);
  // Entries start with a timestamp: "[YYYY-MM-DD HH:MM:SS.mmm]".
  ASSERT_GT(log.size(), 25u);
  EXPECT_EQ(log[0], '[');
  // The bracket is at 0 and the year at 1 to 4, so the first dash is at 5. Date, blank and time
  // take 23 characters, which puts the closing bracket at 24.
  EXPECT_EQ(log[5], '-');
  EXPECT_EQ(log[24], ']');

  CLog::TruncateLog(0, 0);
  EXPECT_EQ(LogText(), "");
  CLog::Bug("after truncation", "", nullptr, 0);
  EXPECT_EQ(LogText().find("first error"), std::string::npos);
  EXPECT_NE(LogText().find("after truncation"), std::string::npos);
}

TEST_F(CLogTest, StateStackBalancesAndSurvivesMisuse) {
  int base = CLog::StateDepth();
  CLog::State("Outer", 1);
  std::string path = "a/b", expr = "x";
  CLog::State("Generate(%s, %s)", &path, &expr);
  EXPECT_EQ(CLog::StateDepth(), base + 2);
  CLog::State(nullptr, 0);
  CLog::State(nullptr, 0);
  EXPECT_EQ(CLog::StateDepth(), base);
  // Deeper than the kept entries, and more leaves than enters.
  for (int i = 0; i < 1000; ++i)
    CLog::State("deep", 1);
  // The stack holds base + 1000 levels here and gets base + 1005 leaves; the depth must stop at 0
  // instead of reaching -5.
  for (int i = 0; i < 1000 + base + 5; ++i)
    CLog::State(nullptr, 0);
  EXPECT_EQ(CLog::StateDepth(), 0);
}

// A crash in a child: its log must show the signal and the traced
// operations with the texts they refer to, formatted at crash time.
void ExpectCrashReport(int sig, const char *signalName,
                       const std::string &logPath) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string path = "orders/order";
    std::string expression = "before";
    CLog::State("XMLGenerator::Run", 1);
    CLog::State("XMLGenerator::Generate(%s, %s->%s)", &path, &expression,
                &expression);
    expression = "changed after the call"; // the report shows the latest
    raise(sig);
    // Reached only if the signal did not end the child; WIFSIGNALED is then false and the parent
    // reports a failure.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), sig);
  std::string log;
  ASSERT_TRUE(ReadWholeFile(logPath, &log));
  EXPECT_NE(log.find(signalName), std::string::npos) << log;
  EXPECT_NE(log.find("XMLGenerator::Generate(orders/order, changed after the "
                     "call->changed after the call)"),
            std::string::npos)
      << log;
  size_t generate = log.find("XMLGenerator::Generate");
  size_t run = log.find("XMLGenerator::Run");
  ASSERT_NE(run, std::string::npos);
  EXPECT_LT(generate, run) << "innermost first";
}

TEST_F(CLogTest, CrashHandlerWritesTheTracedStack) {
  ExpectCrashReport(SIGSEGV, "SIGSEGV", CLog::LogPath());
  // Empties the log so that the next search cannot match the report before it.
  CLog::TruncateLog();
  ExpectCrashReport(SIGFPE, "SIGFPE", CLog::LogPath());
  CLog::TruncateLog();
  ExpectCrashReport(SIGABRT, "SIGABRT", CLog::LogPath());
}

} // namespace
} // namespace bm
