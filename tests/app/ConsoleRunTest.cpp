// The program run as a subprocess: command line, console messages and exit
// status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "project/Project.h"

// POSIX leaves this declaration to the program. Run reads the list to build the child's
// environment.
extern char **environ;

namespace bm {
namespace {

namespace fs = std::filesystem;

// Compared byte for byte with what the program prints, so the carriage returns are part of the
// expectation.
constexpr const char *kBanner = " Brindlemark (console mode)...\r\n\r\n";
constexpr const char *kFolderMessage =
    "Output forder not specified or inacessible.\n"
    "Please check 'Output Options' tab.\n";

// A file that cannot be opened gives an empty string, so a missing file and an empty one look the
// same to the caller.
std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Result {
  // Stays -1 if the child could not be started or was ended by a signal, a value that no test
  // expects as an exit status.
  int status = -1;
  std::string out, err;
};

class ConsoleRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, which is why the pattern is kept in a
    // modifiable string and becomes a path only afterwards.
    std::string pattern = (fs::temp_directory_path() / "bm-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    home = dir / "home";
    out = dir / "out";
    fs::create_directories(home);
    fs::create_directories(out);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program in dir with BRINDLEMARK_HOME set to home.
  Result Run(const std::vector<std::string> &args) {
    std::vector<std::string> env;
    // The inherited setting is dropped so that the child finds one entry for the variable and not
    // two. 17 is the length of the name with its equals sign, so a longer variable name with the
    // same beginning is kept.
    for (char **e = environ; *e; ++e)
      if (std::strncmp(*e, "BRINDLEMARK_HOME=", 17) != 0)
        env.emplace_back(*e);
    env.push_back("BRINDLEMARK_HOME=" + home.string());
    // These hold bare pointers into env, exe and copies. Each string list must be complete before
    // its pointers are taken, because a growing vector may move its strings, and all of them must
    // live until execve.
    std::vector<char *> envp, argv;
    for (auto &e : env)
      envp.push_back(e.data());
    // execve finds the end of the environment, and of the arguments below, by a null pointer.
    envp.push_back(nullptr);
    std::string exe = BRINDLEMARK_EXE;
    argv.push_back(exe.data());
    // execve wants modifiable character pointers and args is const, hence the copies.
    std::vector<std::string> copies(args);
    for (auto &a : copies)
      argv.push_back(a.data());
    argv.push_back(nullptr);

    // Output goes to files and not to pipes, so the child cannot block on a full pipe while the
    // parent waits. They sit in dir itself, outside home and out, where they would upset the file
    // counts.
    fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    pid_t pid = fork();
    // The child must never return into the test framework, so each path from here ends in execve
    // or _exit. _exit also skips the exit handlers and buffered output copied from the parent. 127
    // differs from the statuses the tests expect.
    if (pid == 0) {
      int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Descriptors 1 and 2 survive execve, so the program writes into the two files without
      // knowing it. The change of directory lets a test pass a bare file name such as
      // second.xmlpr.
      if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 ||
          chdir(dir.c_str()) != 0)
        _exit(127);
      execve(argv[0], argv.data(), envp.data());
      // Reached only if execve failed, since on success it does not return.
      _exit(127);
    }
    Result r;
    int status = 0;
    // Waiting comes before reading: the two files are complete only once the child has ended.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      r.status = WEXITSTATUS(status);
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
  }

  // A project of one node "n" whose text is `text` (Constant unless
  // generator says otherwise), saved at dir/name.
  std::string SaveProject(const std::string &name, const std::string &folder,
                          uint32_t files, const std::string &text = "v",
                          int generator = 1) {
    Project project;
    project.outFolder = folder;
    project.nFiles = files;
    int id = project.CreateNode("n", 0);
    // With Repeat at 3, a file written from this project holds three n elements. The tests count
    // on that, for instance when they expect 6 expression errors from two files.
    project.FindNode(id)->Repeat = 3;
    project.FindNode(id)->Attribute(0).AttrGen = generator;
    project.FindNode(id)->Attribute(0).AttrOpt = text;
    std::string path = (dir / name).string();
    // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
    // functions.
    EXPECT_EQ(project.Save(path), 0);
    return path;
  }

  // Counts the direct entries of the folder, subdirectories included, without going into them.
  size_t FilesIn(const fs::path &folder) {
    size_t n = 0;
    for ([[maybe_unused]] auto &entry : fs::directory_iterator(folder))
      ++n;
    return n;
  }

  fs::path dir, home, out;
};

// Both spellings of the option must give the same result. The whole of standard output is
// compared, so an extra line fails the test too.
TEST_F(ConsoleRunTest, RunsAProjectAndReportsInTheConsole) {
  std::string project = SaveProject("p.xmlpr", out.string(), 2);
  for (const char *option : {"-c", "/c"}) {
    Result r = Run({option, project});
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.out, std::string(kBanner) + "Project file: '" + project +
                         "'\nDone, 2 files\n")
        << option;
    // 2.xml is the last of the two files asked for, and its three lines come from the Repeat value
    // set in SaveProject.
    EXPECT_EQ(ReadFile(out / "2.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "  <n>v</n>\n  <n>v</n>\n  <n>v</n>\n");
  }
}

// The banner and the project line, with an empty name, are expected even though the run then stops
// at the folder test.
TEST_F(ConsoleRunTest, WithoutAProjectTheFolderTestFails) {
  Result r = Run({"-c"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, std::string(kBanner) + "Project file: ''\n" + kFolderMessage);

  // A token that names no file is ignored.
  r = Run({"-c", "missing.xmlpr"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, std::string(kBanner) + "Project file: ''\n" + kFolderMessage);
}

TEST_F(ConsoleRunTest, UnusableFolderGivesStatusTwo) {
  std::string missing = SaveProject("m.xmlpr", (dir / "nowhere").string(), 1);
  EXPECT_EQ(Run({"-c", missing}).status, 2);
  // The output folder here is the path of the project saved just before. It exists but is a
  // regular file, so existence alone must not pass the folder test.
  std::string file = SaveProject("f.xmlpr", missing, 1);
  EXPECT_EQ(Run({"-c", file}).status, 2);
}

TEST_F(ConsoleRunTest, LetterOptionsAndProjectPaths) {
  std::string first = SaveProject("first.xmlpr", out.string(), 1);
  std::string second = SaveProject("second.xmlpr", out.string(), 1);

  // Two projects: the later one is opened. Other letters change nothing.
  Result r = Run({"-c", "-x", first, "second.xmlpr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Project file: 'second.xmlpr'\n"), std::string::npos);

  // An absolute path starts with "/" and is still a project path.
  ASSERT_EQ(first.front(), '/');
  // The project comes before the option here, so the order of the two must not matter.
  r = Run({first, "-c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Project file: '" + first + "'\n"), std::string::npos);

  // -C is not -c: without a window there is nothing to show.
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"-C", first}, {"-r", "-q", first}, {first}}) {
    r = Run(args);
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("this build has no window; use -c"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ConsoleRunTest, BadLongOptionsWriteNothing) {
  std::string project = SaveProject("p.xmlpr", out.string(), 1);
  // Each case has -c and a usable project, so the long option is the one thing wrong: a bad value,
  // an empty or absent one, an unknown name, or a value for an option that takes none.
  const std::vector<std::vector<std::string>> cases = {
      {"-c", project, "--files", "abc"}, {"-c", project, "--files", "0"},
      {"-c", project, "--files=-3"},     {"-c", project, "--seed", "x"},
      {"-c", project, "--out", ""},      {"-c", project, "--out"},
      {"-c", project, "--bogus"},        {"-c", project, "--help=1"},
  };
  for (const auto &args : cases) {
    Result r = Run(args);
    EXPECT_EQ(r.status, 64) << args.back();
    EXPECT_EQ(r.out, "") << args.back();
    ASSERT_NE(r.err.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("brindlemark: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nusage: brindlemark"), std::string::npos);
  }
  // Checked after all the cases, so one file left by any of them, in the output folder or in the
  // program's home, fails the test.
  EXPECT_EQ(FilesIn(out), 0u);
  EXPECT_EQ(FilesIn(home), 0u);
}

TEST_F(ConsoleRunTest, HelpAndVersion) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: brindlemark", 0), 0u);
  EXPECT_NE(r.out.find("--files N"), std::string::npos);
  r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  // Adjacent string literals are joined by the compiler, so BRINDLEMARK_VERSION has to be a string
  // literal.
  EXPECT_EQ(r.out, "brindlemark " BRINDLEMARK_VERSION "\n");
}

TEST_F(ConsoleRunTest, OverridesLeaveTheProjectFileAlone) {
  // The saved folder does not exist and the saved count is 1, so a run that succeeds with three
  // files shows that both options won. One is given with a space and the other with an equals
  // sign, which covers both forms.
  std::string project = SaveProject("p.xmlpr", (dir / "nowhere").string(), 1);
  std::string before = ReadFile(project);
  Result r = Run({"-c", project, "--files", "3", "--out=" + out.string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Done, 3 files\n"), std::string::npos);
  EXPECT_EQ(FilesIn(out), 3u);
  EXPECT_EQ(ReadFile(project), before);
}

TEST_F(ConsoleRunTest, SeedGivesIdenticalFiles) {
  std::string project =
      SaveProject("p.xmlpr", out.string(), 2, "ANNNNaaaaXXXX-$RInt(1,1000000)", 2);
  // Each run overwrites the same two files, so their text is read before the next run starts.
  // Joining them makes a difference in either one count.
  auto runWith = [&](const char *seed) {
    EXPECT_EQ(Run({"-c", project, "--seed", seed}).status, 0);
    return ReadFile(out / "1.xml") + ReadFile(out / "2.xml");
  };
  std::string first = runWith("77");
  EXPECT_EQ(runWith("77"), first);
  EXPECT_NE(runWith("78"), first);
  // Repeated elements continue one sequence instead of restarting it.
  std::string file = ReadFile(out / "1.xml");
  // The second search starts one character further on, or it would find the first element again.
  size_t a = file.find("<n>"), b = file.find("<n>", a + 1);
  ASSERT_NE(b, std::string::npos);
  // Twenty characters cover the three of the tag and the beginning of the generated text.
  EXPECT_NE(file.substr(a, 20), file.substr(b, 20));
}

TEST_F(ConsoleRunTest, ConsoleReportsSkippedFilesAndExpressionErrors) {
  std::string project = SaveProject("p.xmlpr", out.string(), 3, "$NoSuchFunction(1)", 2);
  // A directory that already has the name keeps the program from writing its second file. The run
  // must name it on standard error, go on to 3.xml and still end with status 0.
  fs::create_directory(out / "2.xml");
  Result r = Run({"-c", project});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find((out / "2.xml").string()), std::string::npos) << r.err;
  // Two files are written with three elements each, and each element fails once: 2 * 3 = 6. The
  // skipped file adds nothing to the count.
  EXPECT_NE(r.err.find("6 expression errors"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(home.string()), std::string::npos) << r.err; // the log
  EXPECT_TRUE(fs::is_regular_file(out / "3.xml"));
}

} // namespace
} // namespace bm

namespace bm {
namespace {

TEST_F(ConsoleRunTest, EvalPrintsValuesAndReportsErrors) {
  Result r = Run({"--eval", "<x|y>N{2}", "--count", "3", "--seed", "7"});
  EXPECT_EQ(r.status, 0);
  // A line has one character from the choice, two from N{2} and a newline, 4 bytes in all. Line i
  // therefore starts at i * 4 and its newline is at i * 4 + 3.
  ASSERT_EQ(r.out.size(), 3u * 4u) << r.out;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(r.out[i * 4] == 'x' || r.out[i * 4] == 'y') << r.out;
    EXPECT_EQ(r.out[i * 4 + 3], '\n');
  }
  EXPECT_EQ(Run({"--eval", "<x|y>N{2}", "--count", "3", "--seed", "7"}).out,
            r.out);

  r = Run({"--eval", "$NoSuch(1)"});
  EXPECT_EQ(r.status, 1);
  // The failed function gives empty text, yet its line is still printed.
  EXPECT_EQ(r.out, "\n");
  EXPECT_NE(r.err.find("error 100: "), std::string::npos) << r.err;

  // --count alone, or with a bad value, is a bad command line.
  EXPECT_EQ(Run({"--count", "3"}).status, 64);
  EXPECT_EQ(Run({"--eval", "x", "--count", "0"}).status, 64);
}

TEST_F(ConsoleRunTest, FailingConnectionStopsBeforeAnythingIsWritten) {
  std::string project = SaveProject("p.xmlpr", out.string(), 2);
  Result r = Run({"-c", project, "--connect", (dir / "none.db").string()});
  EXPECT_EQ(r.status, 3);
  // Empty output means that not even the banner came out, so the connection is tried before the
  // console run begins.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot connect"), std::string::npos) << r.err;
  EXPECT_EQ(FilesIn(out), 0u);
}

TEST_F(ConsoleRunTest, ImportFromSchemaSavesAndRuns) {
  const std::string schema = std::string(BRINDLEMARK_SOURCE_DIR) +
                             "/examples/po.xsd";
  std::string saved = (dir / "po.xmlpr").string();
  Result r = Run({"--from-xsd", schema, "--root", "purchaseOrder", "--save",
                  saved});
  EXPECT_EQ(r.status, 0) << r.err;
  Project project;
  // The saved project is loaded in the test's own process, so its nodes can be examined directly.
  ASSERT_EQ(project.Load(saved), 0);
  int roots = 0;
  // Nodes at the top level have Parent 0. Those without a name are passed over, and exactly one
  // named root must remain.
  for (auto &node : project.nodes)
    if (node->Parent == 0 && !node->Name.empty()) {
      ++roots;
      EXPECT_EQ(node->Name, "purchaseOrder");
    }
  EXPECT_EQ(roots, 1);

  // The same import now runs directly, without being saved; the folder and the file count come
  // from the command line.
  r = Run({"--from-xsd", schema, "--root", "purchaseOrder", "-c", "--out",
           out.string(), "--files", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FilesIn(out), 2u);
  // The tag is left open in the search text so that attributes may follow the name.
  EXPECT_NE(ReadFile(out / "1.xml").find("<purchaseOrder"), std::string::npos);

  // Failures say why and give 1; options that need an import are refused.
  EXPECT_EQ(Run({"--from-xsd", (dir / "none.xsd").string()}).status, 1);
  EXPECT_EQ(Run({"--save", saved}).status, 64);
}

} // namespace
} // namespace bm
