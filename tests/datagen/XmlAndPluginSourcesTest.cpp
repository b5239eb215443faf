/*
 * Drives the "xml" and "dll" generators through a PatternEngine and checks values, error code and
 * error text together. Each engine makes one creating Call and then reads later values through
 * Values, so a case also shows whether the registered generator goes on answering afterwards. The
 * XML tests select nodes by XPath from files written into a ScratchDir. The plug-in tests load
 * shared libraries from the build directory and ask their extra exports how often they were
 * installed. Loaded libraries belong to the whole process, so install counts carry over between
 * tests and are compared with a baseline or a lower bound.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <set>
#include <unistd.h>

#include "DatagenTestUtil.h"
#include "datagen/DLLData.h"
#include "shared/Paths.h"

namespace bm {
namespace {

using testing::Call;
using testing::InitEngine;
using testing::ScratchDir;
using testing::Values;
using Lines = std::vector<std::string>;

// Covers the ways a node can hold text: nested markup, a CDATA section and no content. Customer c3
// has no name element, so //name finds two nodes although there are three customers.
const char kCustomers[] = R"(<?xml version="1.0"?>
<shop>
  <customer id="c1"><name>Ann <b>Lee</b></name></customer>
  <customer id="c2"><name><![CDATA[Bob & Co]]></name></customer>
  <!-- note -->
  <customer id="c3"/>
</shop>
)";

std::set<std::string> Drawn(PatternEngine &engine, const std::string &first,
                            int more) {
  // The creating call has already consumed one value, so it is put in the set by hand; a value
  // that came up only there would otherwise count as missing.
  std::set<std::string> seen{first};
  for (const std::string &v : Values(engine, more))
    seen.insert(v);
  return seen;
}

TEST(XMLDataTest, SelectsTypedValues) {
  ScratchDir dir;
  std::string path = dir.Write("shop.xml", kCustomers);
  // An element's value joins the text of its descendants, so customer 1 gives "Ann Lee". The
  // text() step selects only the name's own text node, hence "Ann " with its trailing space and no
  // "Lee". Customer c3 is selected but empty, which gives "" as a real value.
  struct Case {
    const char *xpath;
    std::set<std::string> values;
  } cases[] = {
      {"//customer/@id", {"c1", "c2", "c3"}},
      {"//customer[1]/name", {"Ann Lee"}}, // text of descendants too
      {"//customer[2]/name", {"Bob & Co"}},
      {"//customer[@id='c3']", {""}},
      {"//name/text()", {"Ann ", "Bob & Co"}},
  };
  for (const Case &c : cases) {
    PatternEngine engine;
    InitEngine(engine, 3);
    std::string first = Call(engine, "xml", {path, c.xpath});
    EXPECT_EQ(engine.errorCode, 0) << c.xpath;
    // Set equality checks both directions: nothing outside the selection is drawn, and each
    // selected value turns up at least once in 101 draws.
    EXPECT_EQ(Drawn(engine, first, 100), c.values) << c.xpath;
  }
}

TEST(XMLDataTest, SilentWhenNothingIsSelected) {
  ScratchDir dir;
  std::string path = dir.Write("shop.xml", kCustomers);
  // Mixes paths that match no node, malformed expressions, and count(), whose result is a number
  // and not a node set. They share one outcome: empty text and no error code.
  for (const char *xpath : {"//missing", "//customer[", "count(//customer)",
                            "", "@@", "//customer/@id | "}) {
    PatternEngine engine;
    InitEngine(engine);
    EXPECT_EQ(Call(engine, "xml", {path, xpath}), "") << xpath;
    EXPECT_EQ(engine.errorCode, 0) << xpath;
    // A second read goes to the generator already created, which must stay usable and stay empty.
    EXPECT_EQ(Values(engine, 1), (Lines{""}));
  }
}

TEST(XMLDataTest, BadCallsAndFilesReport) {
  ScratchDir dir;
  std::string broken = dir.Write("broken.xml", "<a>\n  <b></a>\n");
  // The length is passed explicitly because the second byte is zero; building the string from a
  // plain C string would stop after one byte.
  std::string binary = dir.Write("bin.xml", std::string("\x01\x00\xff", 3));
  struct Case {
    Lines params;
    int32_t code;
    std::string text; // a prefix of the message
  } cases[] = {
      {{}, 2500, "XMLData: the function has two parameters."},
      {{broken}, 2500, "XMLData: the function has two parameters."},
      {{broken, "/a", "x"}, 2500, "XMLData: the function has two parameters."},
      {{dir.Path("none.xml"), "/a"},
       2501,
       "XMLData: '" + dir.Path("none.xml") +
           "' file inaccesible or does not exist."},
      {{dir.path, "/a"},
       2501,
       "XMLData: '" + dir.path + "' file inaccesible or does not exist."},
      {{broken, "/a"}, 2502, "XMLData: could not load XML file. "},
      {{binary, "/a"}, 2502, "XMLData: could not load XML file. "},
  };
  // The parameter count is reported as 2500 whether there are too few or too many. A missing file
  // and a directory both give 2501, and a file that opens but does not parse gives 2502.
  for (const Case &c : cases) {
    PatternEngine engine;
    InitEngine(engine);
    EXPECT_EQ(Call(engine, "xml", c.params), "");
    EXPECT_EQ(engine.errorCode, c.code);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The 2502 messages continue with details from the parser that the table does not spell out.
    EXPECT_EQ(engine.errorText.rfind(c.text, 0), 0u) << engine.errorText;
    EXPECT_EQ(Values(engine, 1), (Lines{""}));
  }
}

TEST(XMLDataTest, LoadErrorNamesReasonAndPosition) {
  ScratchDir dir;
  std::string broken = dir.Write("broken.xml", "<a>\n  <b></a>\n");
  PatternEngine engine;
  InitEngine(engine);
  Call(engine, "xml", {broken, "/a"});
  EXPECT_EQ(engine.errorCode, 2502);
  EXPECT_NE(engine.errorText.find("line 2"), std::string::npos)
      << engine.errorText;
  // The wording of the reason is left open; being longer than prefix plus position shows that some
  // reason is there.
  EXPECT_GT(engine.errorText.size(),
            std::string("XMLData: could not load XML file. line 2").size());
}

// Plug-ins ----------------------------------------------------------------

std::string BuildPath(const std::string &name) {
  return std::string(BRINDLEMARK_BINARY_DIR) + "/" + name;
}

// Reads an extra export of a test plug-in through the loader's own count of
// the library, which is the one the generator loaded.
template <class F> F TestExport(const std::string &path, const char *name) {
  // With RTLD_NOLOAD, dlopen gives a handle only for a library that is already loaded, so a
  // generator must have loaded the plug-in before this is called.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr) << path;
  // The returned pointer stays usable after the dlclose below only because the generator's own
  // load still holds the library.
  F f = handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
  if (handle)
    dlclose(handle); // drops only the reference RTLD_NOLOAD added
  return f;
}

// Switches the working directory for one scope and switches back on destruction. Declare it after
// the ScratchDir it enters: locals are destroyed in reverse order, so the process leaves the
// directory before the ScratchDir goes away.
class CurrentDir {
public:
  explicit CurrentDir(const std::string &to) {
    char buffer[4096];
    // If the current directory cannot be read, saved stays empty and the destructor makes no
    // attempt to return.
    if (getcwd(buffer, sizeof buffer))
      saved = buffer;
    EXPECT_EQ(chdir(to.c_str()), 0);
  }
  ~CurrentDir() {
    if (!saved.empty() && chdir(saved.c_str()) != 0)
      ADD_FAILURE() << "could not return to " << saved;
  }

private:
  std::string saved;
};

TEST(DLLDataTest, ExamplePluginFoundBesideTheExecutable) {
  ScratchDir elsewhere;
  // Moves to a directory without the plug-in, so the bare name cannot be found as written and has
  // to be resolved beside the executable.
  CurrentDir cd(elsewhere.path);
  PatternEngine engine;
  InitEngine(engine);
  std::string first = Call(engine, "dll", {"order_numbers.so"});
  EXPECT_EQ(engine.errorCode, 0);
  ASSERT_EQ(first, "ORD-000001-7"); // Install restarts the count
  // Value 1 went to the creating call, so these reads continue with 2 and 3.
  Lines next = Values(engine, 2);
  EXPECT_EQ(next, (Lines{"ORD-000002-4", "ORD-000003-1"}));
}

TEST(DLLDataTest, PathAsWrittenAndInstallOncePerConstruction) {
  std::string path = BuildPath("test-plugins/null_value_plugin.so");
  PatternEngine engine;
  InitEngine(engine);
  EXPECT_EQ(Call(engine, "dll", {path}), ""); // null gives ""
  EXPECT_EQ(engine.errorCode, 0);
  // The exports can be looked up only now, after the call above has loaded the library.
  auto count = TestExport<int (*)()>(path, "InstallCount");
  auto name = TestExport<const char *(*)()>(path, "LastInstallName");
  ASSERT_TRUE(count && name);
  // The count may include installs from earlier in this process, so later checks are relative to
  // it.
  int before = count();
  // The engine is still in its creating pass, so this makes a second generator for the same
  // library and installs once more. The extra parameter changes neither the value nor the path
  // that Install receives.
  EXPECT_EQ(Call(engine, "dll", {path, "ignored"}), "");
  EXPECT_EQ(count(), before + 1);
  EXPECT_EQ(std::string(name()), path);
  // Value passes read the registered generators; no further installs.
  engine.StartValuePass();
  EXPECT_EQ(Call(engine, "dll", {path}), "");
  EXPECT_EQ(Call(engine, "dll", {path}), "");
  EXPECT_EQ(count(), before + 1);
  // Destroying the generators leaves the library loaded.
  engine.Clear();
  EXPECT_EQ(count(), before + 1);
}

TEST(DLLDataTest, UnusablePluginsGiveEmpty) {
  ScratchDir dir;
  std::string text = dir.Write("fake.so", "not a shared object\n");
  std::string noGetValue = BuildPath("test-plugins/no_get_value_plugin.so");
  struct Case {
    Lines params;
    int32_t code;
    const char *text;
  } cases[] = {
      {{}, 2600, "DLLData: expects at least one paremeter"},
      {{dir.Path("none.so")}, 2601, "DLLData: DLL not found or inaccesible"},
      {{"no_such_plugin.so"}, 2601, "DLLData: DLL not found or inaccesible"},
      {{dir.path}, 2601, "DLLData: DLL not found or inaccesible"},
      {{text}, 0, ""},
      {{noGetValue}, 0, ""},
  };
  // A path that cannot be found is an error, but a file that exists and turns out to be no
  // library, or lacks GetValue, gives empty values with code 0.
  for (const Case &c : cases) {
    PatternEngine engine;
    InitEngine(engine);
    EXPECT_EQ(Call(engine, "dll", c.params), "");
    EXPECT_EQ(engine.errorCode, c.code);
    EXPECT_EQ(engine.errorText, c.text);
    EXPECT_EQ(Values(engine, 1), (Lines{""}));
  }
  // The plug-in without GetValue was loaded and installed all the same.
  auto count = TestExport<int (*)()>(noGetValue, "InstallCount");
  ASSERT_TRUE(count);
  // A lower bound, because earlier runs in the same process may already have raised the count.
  EXPECT_GE(count(), 1);
}

TEST(DLLDataTest, ResolvePathPrefersTheNameAsWritten) {
  ScratchDir dir;
  std::string local = dir.Write("order_numbers.so", "x");
  // The content is just "x", so an existing file is enough for the name to be kept; resolving does
  // not load it.
  EXPECT_EQ(DLLData::ResolvePath(local), local);
  ScratchDir elsewhere;
  CurrentDir cd(elsewhere.path);
  EXPECT_EQ(DLLData::ResolvePath("order_numbers.so"),
            ProgramDir() + "/order_numbers.so");
}

} // namespace
} // namespace bm
