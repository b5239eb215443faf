/*
 * Covers the database link from the SQL text it builds, through opening files and running queries,
 * to its use by the pattern engine. Queries return 0 on success and leave a reason in the link's
 * error text otherwise. The engine tests attach a source with SetDatabase and then query through
 * Link, which must return a usable object even when nothing is attached. A sub-engine borrows its
 * parent's link, so the later tests clear or destroy the two in different orders.
 */
#include <gtest/gtest.h>

#include "datagen/DBLink.h"
#include "engine/PatternEngine.h"
#include "shared/DbTestSupport.h"

namespace bm {
namespace {

TEST(DBLinkTest, SelectDistinctText) {
  EXPECT_EQ(DBLink::SelectDistinctText("T", "C", ""),
            "select distinct C from T where C is not null");
  EXPECT_EQ(DBLink::SelectDistinctText("T", "C", "X"),
            "select distinct C from T where C is not null and X");
  // Names and conditions go in as written.
  EXPECT_EQ(DBLink::SelectDistinctText("[Sheet1$]", "[a b]", "k = 'v'"),
            "select distinct [a b] from [Sheet1$] where [a b] is not null "
            "and k = 'v'");
}

TEST(DBLinkTest, SelectColumnsTextQuotesPlainNamesOnly) {
  DBLink link;
  // The empty name is dropped together with its comma, and a name already in brackets is not
  // quoted again.
  EXPECT_EQ(link.SelectColumnsText("T", {"a", "", "[b c]"}),
            "select \"a\",[b c] from T");
  EXPECT_EQ(link.SelectColumnsText("T", {"\"x\"", "`y`", "z"}),
            "select \"x\",`y`,\"z\" from T");
  // The quote characters belong to the connection, so changing them changes the next text. The
  // table name still goes in as written, even with a space in it.
  link.Connection()->quoteOpen = '[';
  link.Connection()->quoteClose = ']';
  EXPECT_EQ(link.SelectColumnsText("T T", {"a b"}), "select [a b] from T T");
  link.Close();
}

TEST(DBLinkTest, OpenFileBuildsTheDriverStrings) {
  test::TempDir dir;
  std::string db = dir.File("a.db");
  test::MakeSqlite(db, "create table t (x)");
  std::string csv = dir.File("a.csv");
  test::WriteFile(csv, "x\n1\n");

  DBLink link;
  // OpenFile returns nonzero on success, the opposite of the query methods.
  ASSERT_NE(link.OpenFile(db, 0, true), 0) << link.error;
  EXPECT_EQ(link.Connection()->connInfo.connectString,
            "DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + db +
                ";ReadOnly=1;");
  // Read-only really is read-only.
  EXPECT_FALSE(CDB::isOK(link.Connection()->Execute("insert into t values (1)",
                                                   nullptr)));
  // The refused statement is ended before the link is opened on another file.
  link.Connection()->EndStatement(nullptr);

  ASSERT_NE(link.OpenFile(csv, 1, true), 0) << link.error;
  EXPECT_EQ(link.Connection()->connInfo.connectString,
            "DRIVER={Microsoft Excel Driver (*.xls)};DriverID=278;DBQ=" + csv +
                ";");

  // A kind other than 0 and 1 is refused. The connect string of the previous file must be gone as
  // well, so that nothing looks open.
  EXPECT_EQ(link.OpenFile(db, 2, false), 0);
  EXPECT_EQ(link.Connection()->connInfo.connectString, "");
  EXPECT_FALSE(link.error.empty());
  link.Close();
}

TEST(DBLinkTest, PathsWithSeparatorsOpenTheirOwnFile) {
  test::TempDir dir;
  // Without bracing, the first would open "x" writable and the second "y".
  std::string tricky = dir.File("x;ReadOnly=0;.db");
  test::MakeSqlite(tricky, "create table t (x)");
  std::string braced = dir.File("y}{ .csv");
  test::WriteFile(braced, "x\n1\n");

  DBLink link;
  ASSERT_NE(link.OpenFile(tricky, 0, true), 0) << link.error;
  EXPECT_FALSE(CDB::isOK(link.Connection()->Execute("insert into t values (1)",
                                                   nullptr)));
  link.Connection()->EndStatement(nullptr);
  ASSERT_NE(link.OpenFile(braced, 1, false), 0) << link.error;
  std::vector<std::string> values;
  // The table name is the file name without its extension, followed by a dollar sign. The first
  // line of the file names the column, so 1 is the only value.
  EXPECT_EQ(link.QueryColumn("select x from [y}{ $]", &values), 0)
      << link.error;
  EXPECT_EQ(values, std::vector<std::string>{"1"});
  link.Close();
}

TEST(DBLinkTest, FailedOpenKeepsTheReason) {
  test::TempDir dir;
  DBLink link;
  EXPECT_EQ(link.OpenFile(dir.File("missing.db"), 0, false), 0);
  // The reason must name the file, and a failed open must not leave the link connected.
  EXPECT_NE(link.error.find("missing.db"), std::string::npos) << link.error;
  EXPECT_FALSE(link.IsConnected());
  link.Close();
}

TEST(DBLinkTest, QueriesAfterCloseFailCleanly) {
  DBLink link;
  link.Close();
  link.Close(); // nothing when already closed
  // Starts with an entry so that the check below shows a failed query empties the list.
  std::vector<std::string> out{"x"};
  EXPECT_EQ(link.QueryColumn("select 1", &out), 1);
  EXPECT_TRUE(out.empty());
  std::vector<std::vector<std::string>> columns;
  EXPECT_EQ(link.QueryTable("select 1", columns), 1);
  EXPECT_FALSE(link.error.empty());
}

TEST(DBLinkTest, QueriesOnAnUnconnectedLinkFail) {
  DBLink link;
  std::vector<std::string> out;
  EXPECT_EQ(link.QueryColumn("select 1", &out), 1);
  EXPECT_EQ(link.error, "Not connected.");
  link.Close();
}

class EngineLinkTest : public testing::Test {
protected:
  void SetUp() override {
    path = dir.File("e.db");
    test::MakeSqlite(path, "create table t (v); insert into t values ('one');");
    CONN_INFO info;
    info.kind = 2;
    info.dataSource = path;
    ASSERT_TRUE(CDB::isOK(source->Open(info))) << source->lastError;
  }
  // A failed query gives -1, which keeps it apart from a query that finds no rows.
  static int Rows(DBLink &link) {
    std::vector<std::string> out;
    if (link.QueryColumn("select v from t", &out) != 0)
      return -1;
    return static_cast<int>(out.size());
  }
  // Members are destroyed in reverse order, so source closes its database before the directory
  // holding the file is removed.
  test::TempDir dir;
  std::string path;
  std::unique_ptr<CDB> source = CDB::newDB(0);
};

TEST_F(EngineLinkTest, SetDatabaseGivesDatabaseFunctionsTheSource) {
  PatternEngine engine;
  // Link returns a reference, so without a database there has to be a stand-by object whose
  // queries fail.
  EXPECT_EQ(Rows(engine.Link()), -1); // the unconnected fallback
  engine.SetDatabase(*source);
  ASSERT_NE(engine.DefaultLink(), nullptr);
  EXPECT_EQ(Rows(engine.Link()), 1);
  engine.SetDatabase(*source); // replaces the previous link
  EXPECT_EQ(Rows(engine.Link()), 1);
  engine.Clear();
  EXPECT_EQ(engine.DefaultLink(), nullptr);
  EXPECT_EQ(Rows(engine.Link()), -1);
}

TEST_F(EngineLinkTest, SubEngineBorrowsTheParentsLink) {
  PatternEngine parent;
  parent.SetDatabase(*source);
  {
    std::unique_ptr<PatternEngine> sub = parent.MakeSubEngine();
    // The same pointer, so the link is shared and not opened a second time.
    EXPECT_EQ(sub->DefaultLink(), parent.DefaultLink());
    sub->Clear();
    EXPECT_EQ(Rows(parent.Link()), 1);
    EXPECT_EQ(Rows(sub->Link()), 1); // still borrowed after Clear
  }
  // Destroying the sub-engine leaves the link alone as well.
  EXPECT_EQ(Rows(parent.Link()), 1);
}

TEST_F(EngineLinkTest, BorrowedLinkOutlivingItsOwnerFailsCleanly) {
  auto parent = std::make_unique<PatternEngine>();
  parent->SetDatabase(*source);
  std::unique_ptr<PatternEngine> sub = parent->MakeSubEngine();
  // The owner goes first here. The sub-engine must notice that its borrowed link is gone and
  // report a failed query, not follow a dangling pointer.
  parent.reset();
  EXPECT_EQ(Rows(sub->Link()), -1);
}

} // namespace
} // namespace bm
