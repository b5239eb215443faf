// The same queries through DBLink on every back end: an SQLite file,
// PostgreSQL over ODBC (when a test server is given) and spreadsheets of
// each format.
#include <gtest/gtest.h>

#include "datagen/DBLink.h"
#include "shared/CDB.h"
#include "shared/DbTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace bm {
namespace {

// The value has 603 characters. The END at its tail shows a cut that a check of the first
// characters alone would miss.
const std::string kLongNote = std::string(600, 'x') + "END";

// A CSV text of the people sheet; note of id 2 is the long one.
std::string PeopleCsv(char delimiter) {
  // The delimiter is made a string so that + joins text; a char added to a literal would move the
  // pointer instead. Rows 1 and 4 end right after the last delimiter, and the tests expect that
  // empty field to read as null. Cyd is quoted to check that the quotes are removed.
  std::string d(1, delimiter);
  return "id" + d + "name" + d + "note\r\n" + "1" + d + "Ann" + d + "\r\n" +
         "2" + d + "Bob" + d + kLongNote + "\r\n" + "3" + d + "\"Cyd\"" + d +
         "short\r\n" + "4" + d + "Bob" + d + "\r\n";
}


// A workbook with shared strings, an inline string and numbers.
void WritePeopleXlsx(const std::string &path) {
  // A cell with t="s" holds an index into the shared strings, so B3 and B5, both 3, mean Bob. Rows
  // 2 and 5 have no C cell at all, which is how a null note looks in this format. The raw string
  // is split in two to let the long note in between.
  std::string sheet =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>note</t></is></c></row>
<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="s"><v>2</v></c></row>
<row r="3"><c r="A3"><v>2</v></c><c r="B3" t="s"><v>3</v></c><c r="C3" t="inlineStr"><is><t>)" +
      kLongNote + R"(</t></is></c></row>
<row r="4"><c r="A4"><v>3</v></c><c r="B4" t="s"><v>4</v></c><c r="C4" t="s"><v>5</v></c></row>
<row r="5"><c r="A5"><v>4</v></c><c r="B5" t="s"><v>3</v></c></row>
</sheetData></worksheet>)";
  // The order of the entries matters, since the sheet refers to them by position from 0: Ann is 2,
  // Bob 3, Cyd 4 and short 5. Cyd is stored as two formatted runs, C and yd, which the reader has
  // to join.
  std::string strings =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="6" uniqueCount="6">
<si><t>id</t></si><si><t>name</t></si><si><t>Ann</t></si><si><t>Bob</t></si>
<si><r><t>C</t></r><r><t>yd</t></r></si><si><t>short</t></si></sst>)";
  // The sheet name here is the one the queries use as [people$]. The r:id must match a
  // relationship Id in the part below, which leads to the sheet's file.
  std::string workbook =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="people" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  // Targets are relative to the xl folder of the workbook, so worksheets/sheet1.xml stands for the
  // archive member xl/worksheets/sheet1.xml.
  std::string workbookRels =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)";
  std::string rootRels =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
  test::WriteZip(path, {{"_rels/.rels", rootRels},
                        {"xl/workbook.xml", workbook},
                        {"xl/_rels/workbook.xml.rels", workbookRels},
                        {"xl/sharedStrings.xml", strings},
                        {"xl/worksheets/sheet1.xml", sheet}});
}

// One back end under test: opens `link` on a people table and names it.
struct Backend {
  std::string name;
  // Sets table to the name the queries must use, which differs between back ends, and returns
  // false if the data could not be opened.
  std::function<bool(test::TempDir &, DBLink &, std::string &table)> open;
};

// Test listings name the back end instead of dumping its bytes.
void PrintTo(const Backend &backend, std::ostream *os) { *os << backend.name; }

// Builds the database file first and then opens it through the link. The null notes of rows 1 and
// 4 match the empty cells of the spreadsheets, so the same expectations hold for each back end.
bool OpenSqlite(test::TempDir &dir, DBLink &link, std::string &table) {
  std::string path = dir.File("people.db");
  test::MakeSqlite(path, "create table people (id integer, name text, note "
                         "text);"
                         "insert into people values (1, 'Ann', null);"
                         "insert into people values (2, 'Bob', '" +
                             kLongNote +
                             "');"
                             "insert into people values (3, 'Cyd', 'short');"
                             "insert into people values (4, 'Bob', null);");
  table = "people";
  return link.OpenFile(path, 0, false) != 0;
}

bool OpenSheet(DBLink &link, const std::string &path, std::string &table) {
  // Spreadsheets are queried by sheet name with a dollar sign, in brackets because of that sign.
  // The CSV file goes by the same name, taken from people.csv.
  table = "[people$]";
  return link.OpenFile(path, 1, false) != 0;
}

bool OpenPostgres(test::TempDir &, DBLink &link, std::string &table) {
  const char *dsn = std::getenv("BRINDLEMARK_PG_DSN");
  const char *user = std::getenv("BRINDLEMARK_PG_USER");
  const char *password = std::getenv("BRINDLEMARK_PG_PASSWORD");
  // SetUp skips the test only when the DSN is not set. With a DSN but no user or password this
  // returns false, and the test fails instead of being skipped.
  if (!dsn || !user || !password)
    return false;
  if (!CDB::isOK(link.ConnectSource(dsn, user, password)))
    return false;
  // Tests may run in parallel processes: one table per process.
  table = "people_" + std::to_string(getpid());
  // The drop comes first because process numbers are reused, and an earlier run that was killed
  // may have left a table of the same name.
  std::string script = "drop table if exists " + table +
                       ";"
                       "create table " +
                       table +
                       " (id integer, name varchar(20), note text);"
                       "insert into " +
                       table +
                       " values (1, 'Ann', null), (2, 'Bob', '" + kLongNote +
                       "'), (3, 'Cyd', 'short'), (4, 'Bob', null);";
  CDB *db = link.Connection();
  // The result is kept so that the statement can be ended on failure too before the outcome is
  // returned.
  int ok = db->Execute(script, nullptr);
  db->EndStatement(nullptr);
  return CDB::isOK(ok);
}

// Each name also becomes the end of a test name, where GoogleTest accepts only letters, digits and
// underscores. The lambdas give the spreadsheet helpers the signature that Backend::open needs.
std::vector<Backend> Backends() {
  return {
      {"Sqlite", OpenSqlite},
      {"Csv",
       [](test::TempDir &dir, DBLink &link, std::string &table) {
         std::string path = dir.File("people.csv");
         test::WriteFile(path, PeopleCsv(';'));
         return OpenSheet(link, path, table);
       }},
      {"Xlsx",
       [](test::TempDir &dir, DBLink &link, std::string &table) {
         std::string path = dir.File("people.xlsx");
         WritePeopleXlsx(path);
         return OpenSheet(link, path, table);
       }},
      {"Xls",
       [](test::TempDir &, DBLink &link, std::string &table) {
         // This file is read from the source tree instead of being built here. It must hold the
         // same four people as the other tables, since the tests expect equal rows everywhere.
         return OpenSheet(
             link, BRINDLEMARK_SOURCE_DIR "/tests/fixtures/people.xls", table);
       }},
      {"Postgres", OpenPostgres},
  };
}

// Runs every test once for each back end, on a freshly opened table. Members are destroyed in
// reverse order, so the link is gone before dir deletes the files it had open.
class DatabaseBackendTest : public testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    if (GetParam().name == "Postgres" && !std::getenv("BRINDLEMARK_PG_DSN"))
      GTEST_SKIP() << "no PostgreSQL test server (run under "
                      "scripts/with-postgres.sh)";
    // A failed open may leave no connection, so the message checks for null before it reads
    // lastError.
    ASSERT_TRUE(GetParam().open(dir, link, table)) << link.error << " / "
        << (link.Connection() ? link.Connection()->lastError : "");
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after SetUp skipped or failed, so the table is dropped only
    // if the link is connected. The drop has to come before Close.
    if (GetParam().name == "Postgres" && link.IsConnected()) {
      link.Connection()->Execute("drop table if exists " + table, nullptr);
      link.Connection()->EndStatement(nullptr);
    }
    link.Close();
  }

  test::TempDir dir;
  DBLink link;
  std::string table;
};

TEST_P(DatabaseBackendTest, SelectDistinctSkipsNullsAndAppliesCondition) {
  std::vector<std::string> names;
  ASSERT_EQ(link.SelectDistinct(table, "name", "", names), 0) << link.error;
  // SQL promises no order for distinct values without an order by, so the names are sorted before
  // the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cyd"}));

  std::vector<std::string> notes;
  // The condition leaves rows 3 and 4; the note of row 4 is null and is skipped, so one value
  // remains.
  ASSERT_EQ(link.SelectDistinct(table, "note", "id > 2", notes), 0);
  EXPECT_EQ(notes, (std::vector<std::string>{"short"}));
}

TEST_P(DatabaseBackendTest, SelectColumnsReadsNamedColumnsInOrder) {
  std::vector<std::vector<std::string>> columns;
  // The table text goes into the query as it is, which lets an order by follow the name. The empty
  // column name is passed over, so three names give two columns: name first, then id.
  ASSERT_EQ(link.SelectColumns(table + " order by id", {"name", "", "id"},
                               columns),
            0)
      << link.error;
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0],
            (std::vector<std::string>{"Ann", "Bob", "Cyd", "Bob"}));
  EXPECT_EQ(columns[1], (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_P(DatabaseBackendTest, QueryColumnWithoutListFetchesAndSucceeds) {
  // With a null list the rows are read and dropped, and the call must still return 0 for success.
  EXPECT_EQ(link.QueryColumn("select name from " + table, nullptr), 0);
}

TEST_P(DatabaseBackendTest, QueryTableWithoutRowsGivesEmptyColumns) {
  std::vector<std::vector<std::string>> columns;
  ASSERT_EQ(link.QueryTable("select id, name, note from " + table +
                                " where id < 0",
                            columns),
            0);
  // Even without rows the result has one empty list for each of the three selected columns.
  EXPECT_EQ(columns, (std::vector<std::vector<std::string>>(3)));
}

TEST_P(DatabaseBackendTest, LongValuesComeWhole) {
  std::vector<std::string> notes;
  ASSERT_EQ(link.QueryColumn("select note from " + table + " where id = 2",
                             &notes),
            0);
  ASSERT_EQ(notes.size(), 1u);
  // Comparing the whole text catches a reader that stops at a fixed buffer size.
  EXPECT_EQ(notes[0], kLongNote);
}

TEST_P(DatabaseBackendTest, NullsReadAsEmptyAndAreFlagged) {
  CDB &db = *link.Connection();
  StmtHandle stmt = nullptr;
  ASSERT_TRUE(CDB::isOK(db.AllocStmt(&stmt)));
  ASSERT_TRUE(CDB::isOK(db.Execute(
      "select note, name from " + table + " order by id", stmt)))
      << db.lastError;
  int count = 0;
  db.NumCols(&count, stmt);
  EXPECT_EQ(count, 2);
  std::vector<std::pair<std::string, bool>> notes;
  while (CDB::isOK(db.Fetch(stmt))) {
    // The old text shows that reading a null empties the string instead of leaving it untouched.
    std::string value = "stale", name;
    bool isNull = false;
    ASSERT_TRUE(CDB::isOK(db.GetData(1, value, stmt, &isNull)));
    // The columns read in any order give the same values.
    ASSERT_TRUE(CDB::isOK(db.GetData(2, name, stmt)));
    // Reads column 1 again after column 2. Plain ODBC drivers may only allow columns in rising
    // order and hand out a long value once, so the back end has to make up for that.
    ASSERT_TRUE(CDB::isOK(db.GetData(1, value, stmt, &isNull)));
    notes.emplace_back(value, isNull);
  }
  db.FreeStmt(stmt);
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0], std::make_pair(std::string(), true));
  EXPECT_EQ(notes[1], std::make_pair(kLongNote, false));
  EXPECT_EQ(notes[2], std::make_pair(std::string("short"), false));
  EXPECT_EQ(notes[3], std::make_pair(std::string(), true));
}

TEST_P(DatabaseBackendTest, MalformedStatementFailsWithTheDatabasesMessage) {
  std::vector<std::string> out{"old"};
  EXPECT_EQ(link.QueryColumn("selec name fro " + table, &out), 1);
  // A failed query also clears the list, so old results cannot pass for new ones.
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(link.error.empty());
  std::vector<std::vector<std::string>> columns;
  // Cleared so that the check below sees only a message set by the second failure.
  link.error.clear();
  EXPECT_EQ(link.QueryTable("select nosuchcolumn from " + table, columns), 1);
  EXPECT_FALSE(link.error.empty());
  // The connection stays usable after a failed statement.
  EXPECT_EQ(link.QueryColumn("select name from " + table, &out), 0);
  // QueryColumn keeps duplicates, so both rows named Bob count, unlike in SelectDistinct.
  EXPECT_EQ(out.size(), 4u);
}

TEST_P(DatabaseBackendTest, LinkMadeFromAConnectionSeesTheSameData) {
  DBLink copy(*link.Connection());
  std::vector<std::string> names;
  EXPECT_EQ(copy.SelectDistinct(table, "name", "id = 3", names), 0)
      << copy.error;
  EXPECT_EQ(names, (std::vector<std::string>{"Cyd"}));
  // TearDown still uses the fixture's own link after this, on PostgreSQL to drop the table.
  copy.Close();
}

INSTANTIATE_TEST_SUITE_P(
    AllBackends, DatabaseBackendTest, testing::ValuesIn(Backends()),
    [](const testing::TestParamInfo<Backend> &info) { return info.param.name; });

} // namespace
} // namespace bm
