/*
 * Checks folder lookup, file tests and atomic writing against the real environment and file
 * system. The lookup tests set their variables through ScopedEnv, whose destructors put the old
 * values back, so the order of tests does not matter to them. Most of the file tests work in a
 * ScratchHome of their own.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "shared/Paths.h"
#include "shared/ScratchHome.h"

namespace bm {
namespace {

using test::ScopedEnv;
using test::ScratchHome;

TEST(PathsTest, BrindlemarkHomeMovesEveryFolder) {
  // The XDG variables are set as well to show that BRINDLEMARK_HOME wins over them.
  ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
  ScopedEnv state("XDG_STATE_HOME", "/xdg/state");
  ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
  ScopedEnv home("BRINDLEMARK_HOME", "/scratch/bm");
  EXPECT_EQ(ConfigDir(), "/scratch/bm/config");
  EXPECT_EQ(StateDir(), "/scratch/bm/state");
  EXPECT_EQ(DataHomeDir(), "/scratch/bm/data");
}

TEST(PathsTest, XdgVariablesAndTheirFallbacks) {
  // Null unsets the variable; a value inherited from the shell would otherwise take precedence
  // over everything tested here.
  ScopedEnv moved("BRINDLEMARK_HOME", nullptr);
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
    ScopedEnv state("XDG_STATE_HOME", "/xdg/state");
    ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    // Config and state get a subfolder named after the program, while the data home is the bare
    // XDG folder.
    EXPECT_EQ(ConfigDir(), "/xdg/config/brindlemark");
    EXPECT_EQ(StateDir(), "/xdg/state/brindlemark");
    EXPECT_EQ(DataHomeDir(), "/xdg/data");
  }
  // Unset, empty and relative values all fall back to the home folder.
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv state("XDG_STATE_HOME", "");
  ScopedEnv data("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(ConfigDir(), "/home/someone/.config/brindlemark");
  EXPECT_EQ(StateDir(), "/home/someone/.local/state/brindlemark");
  EXPECT_EQ(DataHomeDir(), "/home/someone/.local/share");
}

TEST(PathsTest, EmptyBrindlemarkHomeIsIgnored) {
  ScopedEnv moved("BRINDLEMARK_HOME", "");
  ScopedEnv home("HOME", "/home/someone");
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(ConfigDir(), "/home/someone/.config/brindlemark");
}

TEST(PathsTest, ProgramPathAndPrivateTemp) {
  std::string program = ProgramPath();
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(FileExists(program));
  EXPECT_EQ(ProgramDir(), program.substr(0, program.rfind('/')));

  const std::string &temp = PrivateTempDir();
  ASSERT_FALSE(temp.empty());
  EXPECT_TRUE(IsDirectory(temp));
  // Comparing addresses rather than text shows that both calls return the same string object.
  EXPECT_EQ(&temp, &PrivateTempDir()); // one folder per process
  struct stat st;
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  // The mask strips the file type bits from st_mode, leaving the permissions: access for the owner
  // and nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(PathsTest, FileTestsTellFilesFromFolders) {
  ScratchHome home;
  // File() just joins the names, so nothing exists at this path until the write below.
  std::string file = home.File("a.txt");
  EXPECT_FALSE(FileExists(file));
  ASSERT_TRUE(AtomicWriteFile(file, "x"));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(IsDirectory(file));
  EXPECT_TRUE(IsDirectory(home.Path()));
  EXPECT_FALSE(FileExists(home.Path()));
  EXPECT_FALSE(FileExists(""));

  // Neither x nor x/y exists yet, so all three levels have to be made.
  std::string deep = home.File("x/y/z");
  EXPECT_TRUE(MakeDirectories(deep));
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_FALSE(MakeDirectories(file + "/below")); // a file is in the way
}

TEST(PathsTest, AtomicWriteReplacesContentAndKeepsMode) {
  ScratchHome home;
  std::string file = home.File("data.bin");
  std::string bytes("a\0b\r\n", 5);
  ASSERT_TRUE(AtomicWriteFile(file, bytes));
  // A mode that a newly created file would not usually have, so a mode carried over by the second
  // write can be told from a default.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(AtomicWriteFile(file, "second"));
  std::string read;
  ASSERT_TRUE(ReadWholeFile(file, &read));
  EXPECT_EQ(read, "second");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Only the file itself is left in the folder.
  int entries = 0;
  for (auto &e : std::filesystem::directory_iterator(home.Path()))
    entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST(PathsTest, AtomicWriteFailuresReportAndChangeNothing) {
  ScratchHome home;
  std::string error;
  // The parent folder does not exist: the write has to fail rather than create it, and the message
  // has to name the path.
  EXPECT_FALSE(AtomicWriteFile(home.File("missing/f.txt"), "x", &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_FALSE(AtomicWriteFile(home.Path(), "x", &error)); // a folder
}

// A full disk in the middle of a write: the file-size limit makes write()
// fail after a few bytes. Done in a child so the limit stays there.
TEST(PathsTest, AtomicWriteThatRunsOutOfSpaceKeepsOldFile) {
  ScratchHome home;
  std::string file = home.File("keep.txt");
  ASSERT_TRUE(AtomicWriteFile(file, "old content"));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, write() returns an error instead, and that is the path under test.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 64 bytes, far below the 100000 written next.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = AtomicWriteFile(file, std::string(100000, 'n'));
    // Returning from the test instead would run the destructor of the child's copy of home and
    // delete the folder that the parent still has to look at. The status is 0 when the write
    // failed, as wanted, and 1 when it went through.
    _exit(ok ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status means something only if the child ended by itself and was not killed by a
  // signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  std::string read;
  ASSERT_TRUE(ReadWholeFile(file, &read));
  EXPECT_EQ(read, "old content");
  int entries = 0;
  for (auto &e : std::filesystem::directory_iterator(home.Path()))
    entries += e.is_regular_file();
  EXPECT_EQ(entries, 1) << "temporary file left behind";
}

} // namespace
} // namespace bm
