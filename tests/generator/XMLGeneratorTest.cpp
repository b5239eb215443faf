#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "generator/XMLGenerator.h"
#include "project/Project.h"
#include "shared/CDB.h"
#include "shared/PumpMessage.h"
#include "shared/Settings.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

constexpr const char *kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountOf(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

// Records the scripts a run sends to the default connection.
class RecordingDB final : public CDB {
public:
  int Open(const CONN_INFO &) override { return 1; }
  void Disconnect() override {}
  int IsConnected() override { return 1; }
  int Execute(std::string_view sql, StmtHandle) override {
    statements.emplace_back(sql);
    if (sql == "fail") {
      lastError = "syntax error";
      return 0;
    }
    return 1;
  }
  int Fetch(StmtHandle) override { return 0; }
  int GetData(int, std::string &value, StmtHandle, bool *) override {
    value.clear();
    return 0;
  }
  int NumCols(int *count, StmtHandle) override {
    *count = 0;
    return 1;
  }
  void EndStatement(StmtHandle) override { ++ended; }
  int AllocStmt(StmtHandle *stmt) override {
    *stmt = nullptr;
    return 0;
  }
  void FreeStmt(StmtHandle) override {}

  std::vector<std::string> statements;
  int ended = 0;
};

class RecordingStatus final : public RunStatusWindow {
public:
  void SetStatusText(std::string_view text) override { texts.emplace_back(text); }
  void ShowError(std::string_view title, std::string_view text) override {
    errors.emplace_back(std::string(title) + "|" + std::string(text));
  }
  std::vector<std::string> texts, errors;
};

class XMLGeneratorTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bm-gen-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    store = std::make_unique<_Settings>((dir / "settings.ini").string());
    store->Add("bXmlHeader", S_NUMBER, 0, "1");
    store->Add("XmlHeaderText", S_TEXT, 0, kHeader);
    store->Add("IndentNodes", S_NUMBER, 0, "1");
    generator.SetSettings(store.get());
    generator.SetConsoleWriter(
        [this](std::string_view text) { console.emplace_back(text); });
    project.outFolder = dir.string();
  }
  void TearDown() override {
    SetPumpMessageHook(nullptr);
    fs::remove_all(dir);
  }

  void Layout(bool indent, bool header) {
    store->setInt("IndentNodes", indent ? 1 : 0);
    store->setInt("bXmlHeader", header ? 1 : 0);
  }

  // A node with a Constant text row (or none when text is empty).
  int Node(const std::string &name, int parent, const std::string &text = "",
           uint32_t repeat = 1) {
    int id = project.CreateNode(name, parent);
    StructNode *node = project.nodes.back().get(); // FindNode scans the list
    node->Repeat = repeat;
    if (!text.empty()) {
      node->Attribute(0).AttrGen = 1;
      node->Attribute(0).AttrOpt = text;
    }
    return id;
  }
  void Attr(int id, const std::string &name, int gen, const std::string &opt,
            int fill = 100) {
    StructNode *node = project.FindNode(id);
    ASSERT_TRUE(node->AddAttribute(name, gen, std::to_string(fill), opt));
  }

  std::string RunOne() {
    EXPECT_EQ(generator.Run(project, nullptr, nullptr), 0);
    return ReadFile(dir / "1.xml");
  }

  fs::path dir;
  std::unique_ptr<_Settings> store;
  Project project;
  XMLGenerator generator;
  std::vector<std::string> console;
};

TEST_F(XMLGeneratorTest, IndentedDocumentWithHeader) {
  Layout(true, true);
  int root = Node("orders", 0);
  int order = Node("order", root);
  Attr(order, "id", 1, "7");
  Attr(order, "state", 1, "open");
  Node("note", order, "fragile");
  Node("empty", order);
  EXPECT_EQ(RunOne(), std::string(kHeader) +
                          "  <orders>\n"
                          "    <order id=\"7\" state=\"open\">\n"
                          "      <note>fragile</note>\n"
                          "      <empty>      </empty>\n"
                          "    </order>\n"
                          "  </orders>\n");
  EXPECT_EQ(console, std::vector<std::string>{"Done, 1 files"});
}

TEST_F(XMLGeneratorTest, FlatDocumentWithoutHeader) {
  Layout(false, false);
  int root = Node("orders", 0);
  int order = Node("order", root);
  Attr(order, "id", 1, "7");
  Node("note", order, "fragile");
  Node("empty", order);
  EXPECT_EQ(RunOne(), "<orders><order id=\"7\"><note>fragile</note>\n"
                      "<empty></empty>\n"
                      "</order>\n"
                      "</orders>\n");
}

TEST_F(XMLGeneratorTest, TextAndChildrenTogether) {
  Layout(true, false);
  int root = Node("r", 0, "head");
  Node("c", root, "x");
  // With a text value there is no indentation before the end tag.
  EXPECT_EQ(RunOne(), "  <r>head\n    <c>x</c>\n</r>\n");
}

TEST_F(XMLGeneratorTest, EmptyElementAtDepthTwo) {
  Layout(true, false);
  int root = Node("a", 0);
  Node("b", root);
  EXPECT_EQ(RunOne(), "  <a>\n    <b>    </b>\n  </a>\n");
}

TEST_F(XMLGeneratorTest, RepeatZeroAndRemovedNodesWriteNothing) {
  Layout(false, false);
  int root = Node("r", 0);
  int gone = Node("gone", root);
  Node("below_gone", gone, "x");
  int none = Node("none", root, "", 0);
  Node("below_none", none, "y");
  Node("kept", root, "z", 2);
  project.RemoveNode(gone);
  EXPECT_EQ(RunOne(), "<r><kept>z</kept>\n<kept>z</kept>\n</r>\n");
}

TEST_F(XMLGeneratorTest, TwoTopLevelNodes) {
  Layout(true, false);
  Node("first", 0, "1");
  Node("second", 0, "2");
  EXPECT_EQ(RunOne(), "  <first>1</first>\n  <second>2</second>\n");
}

TEST_F(XMLGeneratorTest, ChildrenFollowListOrderNotCreationOfParents) {
  Layout(false, false);
  int a = Node("a", 0);
  int b = Node("b", 0);
  Node("under_b", b, "1");
  Node("under_a", a, "2");
  EXPECT_EQ(RunOne(), "<a><under_a>2</under_a>\n</a>\n"
                      "<b><under_b>1</under_b>\n</b>\n");
}

TEST_F(XMLGeneratorTest, ValueRowRulesAndQuoting) {
  Layout(false, false);
  int id = Node("n", 0);
  StructNode *node = project.FindNode(id);
  node->Attribute(0).AttrGen = 0; // "No value": no text even with options
  node->Attribute(0).AttrOpt = "ignored";
  Attr(id, "raw", 1, "<b>&");        // Constant: as it stands
  Attr(id, "quoted", 2, "&\"'>");    // evaluated: quoted for XML
  Attr(id, "blank", 2, "");          // empty options: empty value
  EXPECT_EQ(RunOne(),
            "<n raw=\"<b>&\" quoted=\"&amp;&quot;&#39;&gt;\" blank=\"\"></n>\n");
}

TEST_F(XMLGeneratorTest, ColumnReferencesReachAcrossRepeatedElements) {
  // r holds an attribute; p is repeated, so it and its subtree have an
  // engine of their own; q names p's current and previous value and r's.
  Layout(false, false);
  int r = Node("r", 0);
  Attr(r, "b", 2, "rb");
  int p = Node("p", r, "", 3);
  Attr(p, "a", 2, "$Seq(<v1|v1>,1)");
  Attr(p, "n", 2, "$Inc(1,1)");
  int q = Node("q", p);
  project.FindNode(q)->Attribute(0).AttrGen = 2;
  project.FindNode(q)->Attribute(0).AttrOpt =
      "@'p/n':@@'p/n':@'r/b':$IfR(99,@'p/n',x)";
  EXPECT_EQ(RunOne(), "<r b=\"rb\">"
                      "<p a=\"v1\" n=\"1\"><q>1::rb:1</q>\n</p>\n"
                      "<p a=\"v1\" n=\"2\"><q>2:1:rb:2</q>\n</p>\n"
                      "<p a=\"v1\" n=\"3\"><q>3:2:rb:3</q>\n</p>\n"
                      "</r>\n");
}

TEST_F(XMLGeneratorTest, FillFactorsDrawOncePerRow) {
  Layout(false, false);
  const uint32_t copies = 3000;
  int id = Node("n", 0, "", copies);
  Attr(id, "never", 1, "x", 0);
  Attr(id, "always", 1, "x", 100);
  Attr(id, "half", 1, "x", 50);

  // Constant rows evaluate nothing, so the fill test of "half" is the only
  // draw per copy: replay the same seed to know which copies take it.
  RandomSeed(1234);
  size_t expected = 0;
  for (uint32_t i = 0; i < copies; ++i)
    expected += RandomDraw() % 100 <= 50;
  RandomSeed(1234);
  std::string text = RunOne();

  EXPECT_EQ(CountOf(text, "never="), 0u);
  EXPECT_EQ(CountOf(text, "always="), copies);
  EXPECT_EQ(CountOf(text, "half="), expected);
  EXPECT_GT(expected, copies * 45 / 100);
  EXPECT_LT(expected, copies * 57 / 100);
}

TEST_F(XMLGeneratorTest, FileNumberInExpressionsAndScripts) {
  Layout(false, false);
  project.nFiles = 2;
  int id = Node("n", 0);
  Attr(id, "file", 2, "f$FILE_N$-$FILE_N$");
  Attr(id, "constant", 1, "$FILE_N$");
  project.prPrologue = "pro";
  project.filePrologue = "before $FILE_N$";
  project.fileEpilogue = "fail";
  project.prEpilogue = "epi $FILE_N$";
  RecordingDB db;
  generator.SetDefaultConnection(&db);
  ASSERT_EQ(generator.Run(project, nullptr, nullptr), 0);

  EXPECT_EQ(ReadFile(dir / "1.xml"), "<n file=\"f1-1\" constant=\"$FILE_N$\"></n>\n");
  EXPECT_EQ(ReadFile(dir / "2.xml"), "<n file=\"f2-2\" constant=\"$FILE_N$\"></n>\n");
  // A failing statement is logged and the run goes on.
  EXPECT_EQ(db.statements,
            (std::vector<std::string>{"pro", "before 1", "fail", "before 2",
                                      "fail", "epi 2"}));
  EXPECT_EQ(db.ended, 6);
}

TEST_F(XMLGeneratorTest, ScriptsNeedAConnectedDatabase) {
  project.prPrologue = "pro";
  std::unique_ptr<CDB> closed = CDB::newDB(0);
  generator.SetDefaultConnection(closed.get());
  EXPECT_EQ(generator.Run(project, nullptr, nullptr), 0);
  EXPECT_TRUE(fs::exists(dir / "1.xml"));
}

TEST_F(XMLGeneratorTest, FileNamesIgnoreATrailingSeparator) {
  for (std::string folder : {dir.string(), dir.string() + "/", dir.string() + "\\"}) {
    project.outFolder = folder;
    Node("n", 0);
    EXPECT_EQ(RunOne(), std::string(kHeader) + "  <n>  </n>\n") << folder;
    project.Clear();
  }
  project.outFolder = "out\\";
  generator.PrepareForPreview(project);
  EXPECT_EQ(generator.MakeFileName(12), "out/12.xml");
}

TEST_F(XMLGeneratorTest, UnusableFolderStopsTheRun) {
  fs::path file = dir / "plain";
  std::ofstream(file) << "x";
  project.prPrologue = "pro";
  RecordingDB db;
  generator.SetDefaultConnection(&db);
  const std::string message =
      "Output forder not specified or inacessible.\n"
      "Please check 'Output Options' tab.";
  for (std::string folder : {std::string(), (dir / "missing").string(), file.string()}) {
    console.clear();
    project.outFolder = folder;
    EXPECT_EQ(generator.Run(project, nullptr, nullptr), 2) << folder;
    EXPECT_EQ(console, std::vector<std::string>{message});
  }
  EXPECT_TRUE(db.statements.empty());

  RecordingStatus status;
  EXPECT_EQ(generator.Run(project, &status, nullptr), 2);
  EXPECT_EQ(status.errors, std::vector<std::string>{"Execution Error|" + message});
  EXPECT_FALSE(fs::exists(dir / "1.xml"));
}

TEST_F(XMLGeneratorTest, FileThatCannotBeCreatedIsSkipped) {
  project.nFiles = 3;
  Node("n", 0, "v");
  fs::create_directory(dir / "2.xml");
  EXPECT_EQ(generator.Run(project, nullptr, nullptr), 0);
  EXPECT_TRUE(fs::is_regular_file(dir / "1.xml"));
  EXPECT_TRUE(fs::is_regular_file(dir / "3.xml"));
  EXPECT_EQ(console, std::vector<std::string>{"Done, 3 files"});
}

TEST_F(XMLGeneratorTest, StatusShowsEveryFourthFile) {
  Node("n", 0);
  RecordingStatus status;
  project.nFiles = 3;
  EXPECT_EQ(generator.Run(project, &status, nullptr), 0);
  EXPECT_EQ(status.texts, std::vector<std::string>{"Done, 3 files"});

  status.texts.clear();
  project.nFiles = 8;
  EXPECT_EQ(generator.Run(project, &status, nullptr), 0);
  EXPECT_EQ(status.texts, (std::vector<std::string>{
                              "File 4 of 8", "File 8 of 8", "Done, 8 files"}));
  EXPECT_TRUE(console.empty());
}

XMLGenerator *cancelTarget = nullptr;
int pumps = 0;

TEST_F(XMLGeneratorTest, BreakIsSeenBeforeTheNextFile) {
  // The window answers Break while the run pumps messages (every fourth
  // file); the file in progress is still finished.
  project.nFiles = 10;
  project.prEpilogue = "epi";
  RecordingDB db;
  generator.SetDefaultConnection(&db);
  Node("n", 0);
  cancelTarget = &generator;
  pumps = 0;
  SetPumpMessageHook([] {
    if (++pumps == 2)
      cancelTarget->cancelRequested = 1;
  });
  EXPECT_EQ(generator.Run(project, nullptr, nullptr), 0);
  EXPECT_TRUE(fs::exists(dir / "8.xml"));
  EXPECT_FALSE(fs::exists(dir / "9.xml"));
  EXPECT_EQ(db.statements.back(), "epi");
  EXPECT_EQ(console, std::vector<std::string>{"Cancelled"});
}

TEST_F(XMLGeneratorTest, LargeValueIsWrittenWhole) {
  Layout(false, false);
  std::string big(1 << 20, 'b');
  big[12345] = 'e';
  int id = Node("n", 0, big);
  Attr(id, "v", 2, big);
  EXPECT_EQ(RunOne(), "<n v=\"" + big + "\">" + big + "</n>\n");
}

TEST_F(XMLGeneratorTest, DeepAndWideProjects) {
  Layout(true, false);
  int parent = 0;
  const int depth = 10000;
  for (int i = 0; i < depth; ++i)
    parent = Node("d", parent);
  std::string deep = RunOne();
  EXPECT_EQ(CountOf(deep, "<d>"), size_t(depth));
  EXPECT_EQ(deep.substr(deep.size() - 7), "  </d>\n");
  // The innermost element sits 2 * depth blanks in.
  const std::string blanks(2 * depth, ' ');
  size_t inner = deep.find("<d>" + blanks + "</d>\n");
  ASSERT_NE(inner, std::string::npos);
  ASSERT_GE(inner, blanks.size());
  EXPECT_EQ(deep.compare(inner - blanks.size(), blanks.size(), blanks), 0);

  project.Clear();
  project.outFolder = dir.string();
  Layout(false, false);
  int root = Node("r", 0);
  for (int i = 0; i < 100000; ++i)
    Node("w", root, "1");
  std::string wide = RunOne();
  EXPECT_EQ(CountOf(wide, "<w>1</w>\n"), 100000u);
}

TEST_F(XMLGeneratorTest, DuplicateNumbersStillGiveATree) {
  // A hand-edited file may number two nodes alike, even make one its own
  // parent; the writer must still end.
  Layout(false, false);
  auto add = [this](const char *name, int id, int parent) {
    auto node = std::make_unique<StructNode>(name, id, parent);
    project.AppendNode(std::move(node));
  };
  add("a", 5, 0);
  add("b", 5, 5);
  add("c", 6, 6);
  EXPECT_EQ(RunOne(), "<a><b></b>\n</a>\n");
}

TEST(MaskPasswordsTest, DatabaseCallsLoseTheirPasswords) {
  struct Case {
    const char *text;
    const char *masked; // null: nothing to mask
  };
  const Case cases[] = {
      {"$RInt(1,9)", nullptr},
      {"no calls", nullptr},
      {"$Table(t, c, 0, , dsn, user, secret)", "$Table(t, c, 0, , dsn, user, *****)"},
      {"$table(t,c,0,,dsn,user)", nullptr},
      {"$Query(select 1, 0, dsn, u, pw) and $Query(q,0,d,u, p2 )",
       "$Query(select 1, 0, dsn, u, *****) and $Query(q,0,d,u, ***** )"},
      {"$TableGroupC(1, dsn, u, pw, t, a, b)", "$TableGroupC(1, dsn, u, *****, t, a, b)"},
      {"$QueryGroup(1, select f(x), 0, d, u, pw)", "$QueryGroup(1, select f(x), 0, d, u, *****)"},
      {"$Query($Lib(x), 0, d, u, (a,b))", "$Query($Lib(x), 0, d, u, *****)"},
      {"$Query(q, 0, d, u, open", "$Query(q, 0, d, u, *****"},
      {"$Query(q, 0, d, u, )", nullptr},
  };
  for (const Case &c : cases) {
    std::string out = "untouched";
    bool masked = XMLGenerator::MaskPasswords(c.text, out);
    EXPECT_EQ(masked, c.masked != nullptr) << c.text;
    EXPECT_EQ(out, c.masked ? c.masked : "untouched") << c.text;
  }
}

} // namespace
} // namespace bm
