// Database generators over real back ends: an SQLite file made here, the
// spreadsheet formats, and PostgreSQL over ODBC when a test server is given
// (scripts/with-postgres.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <set>
#include <unistd.h>

#include "DatagenTestUtil.h"
#include "datagen/DBLink.h"
#include "shared/CDB.h"
#include "shared/DbTestSupport.h"

namespace bm {
namespace {

using testing::Call;
using testing::InitEngine;
using testing::ScratchDir;
using testing::Values;
using Lines = std::vector<std::string>;
using Set = std::set<std::string>;

// The rows are picked to tell cases apart. Leeds occurs twice, so a distinct read gives two
// cities. Dee's null City drops out of a single-column read but shows as empty text in a group.
// The space in Order Details forces the name to be enclosed. The largest Orders id, 41, is not the
// last one inserted.
const char kShop[] =
    "create table Customers (Id integer, Name text, City text, Country text);"
    "insert into Customers values (1, 'Ann', 'Leeds', 'UK');"
    "insert into Customers values (2, 'Bob', 'Bremen', 'DE');"
    "insert into Customers values (3, 'Cyd', 'Leeds', 'UK');"
    "insert into Customers values (4, 'Dee', null, 'FR');"
    "create table [Order Details] ([Product Name] text, Qty integer);"
    "insert into [Order Details] values ('Rope', 2), ('Rope', 3), "
    "('Compass', 1);"
    "create table Empty (Name text);"
    "create table Orders (Id integer);"
    "insert into Orders values (40), (41), (7);";

// Joins the value that Call already produced with `more` further draws. A set drops order and
// repeats, so a random source can be compared with its full range: a value that is missing and one
// that does not belong both break the equality.
Set Drawn(PatternEngine &engine, const std::string &first, int more) {
  Set seen{first};
  for (const std::string &v : Values(engine, more))
    seen.insert(v);
  return seen;
}

// Reads from the record that generator 0 currently holds and does not move to another one, so a
// Call must have created the generator first. Indices count from 1.
std::string Field(PatternEngine &engine, int32_t index) {
  std::string out;
  engine.Generator(0)->GetGroupValue(out, index);
  return out;
}

// Gives each test its own database file, an open connection and an engine that uses that
// connection by default. Tests that need a second error state or a second generator 0 create
// another engine and hand it the same connection.
class SqliteSourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    path = dir.Path("shop.db");
    test::MakeSqlite(path, kShop);
    connection = CDB::newDB(0);
    CONN_INFO info;
    info.kind = 2;
    info.dataSource = path;
    // A failed open ends SetUp here, before the engine is given the connection. The test body is
    // then skipped, but TearDown still runs.
    ASSERT_TRUE(CDB::isOK(connection->Open(info))) << connection->lastError;
    InitEngine(engine);
    engine.SetDatabase(*connection);
  }
  void TearDown() override {
    // The engine is cleared first, while the connection it was given is still open.
    engine.Clear();
    connection->Disconnect();
  }

  // Members are destroyed in reverse order: the engine goes first, then the connection, and the
  // folder holding the database file last.
  ScratchDir dir;
  std::string path;
  std::unique_ptr<CDB> connection;
  PatternEngine engine;
};

// The statement sets no order, so the test does not assume which city comes first. Draws 2 to 5
// land in next[0] to next[3]. With a cycle of two, draw 3 (next[1]) must repeat the first value
// and draw 4 (next[2]) must repeat next[0].
TEST_F(SqliteSourcesTest, TableSequentialCyclesOverDistinctValues) {
  std::string first = Call(engine, "table", {"Customers", "City", "1"});
  EXPECT_EQ(engine.errorCode, 0) << engine.errorText;
  Lines next = Values(engine, 4);
  Lines cycle{first, next[0]};
  EXPECT_EQ(Set(cycle.begin(), cycle.end()), (Set{"Leeds", "Bremen"}));
  EXPECT_EQ(next[1], first);
  EXPECT_EQ(next[2], next[0]);
}

TEST_F(SqliteSourcesTest, TableConditionAndNumericFlag) {
  // "true" reads as the number 0: random.
  std::string first =
      Call(engine, "table", {"Customers", "Name", "true", "Country='UK'"});
  // The condition leaves rows 1 and 3, so 60 more draws must show both names and neither Bob nor
  // Dee.
  EXPECT_EQ(Drawn(engine, first, 60), (Set{"Ann", "Cyd"}));
}

TEST_F(SqliteSourcesTest, TableFailuresReportTheDatabasesReason) {
  EXPECT_EQ(Call(engine, "table", {"NoSuchTable", "City"}), "");
  EXPECT_EQ(engine.errorCode, 1503);
  // The text must name the table, which shows that the database's own message reaches the engine
  // and not just the code.
  EXPECT_NE(engine.errorText.find("NoSuchTable"), std::string::npos)
      << engine.errorText;
  // A fresh engine keeps the 1503 from above out of the next check and makes the new generator
  // number 0 again.
  PatternEngine other;
  InitEngine(other);
  other.SetDatabase(*connection);
  EXPECT_EQ(Call(other, "table", {"Empty", "Name", "1"}), "");
  EXPECT_EQ(other.errorCode, 0); // no rows is no error
}

// Here "order by Id" fixes the sequence, so exact values can be compared. City is selected too but
// must not appear among the values. Call gives the first value and Values four more; the fifth
// wraps round from Dee to Ann.
TEST_F(SqliteSourcesTest, QueryReadsTheFirstColumn) {
  std::string first =
      Call(engine, "query", {"select Name, City from Customers order by Id",
                             "1"});
  EXPECT_EQ(engine.errorCode, 0) << engine.errorText;
  Lines got{first};
  for (const std::string &v : Values(engine, 4))
    got.push_back(v);
  EXPECT_EQ(got, (Lines{"Ann", "Bob", "Cyd", "Dee", "Ann"}));

  // Leaving out the flag selects random mode. The fixed seed makes the 100 draws repeatable, so
  // the check for all four names cannot pass on one run and fail on the next.
  PatternEngine random;
  InitEngine(random, 5);
  random.SetDatabase(*connection);
  first = Call(random, "query", {"select Name from Customers"});
  EXPECT_EQ(Drawn(random, first, 100), (Set{"Ann", "Bob", "Cyd", "Dee"}));

  PatternEngine failing;
  InitEngine(failing);
  failing.SetDatabase(*connection);
  // The misspelt keyword makes the database reject the statement. The test asks for code 1103 and
  // some text, not for its wording, which comes from the database library.
  EXPECT_EQ(Call(failing, "query", {"selec Name from Customers"}), "");
  EXPECT_EQ(failing.errorCode, 1103);
  EXPECT_FALSE(failing.errorText.empty());
}

// The inner $File call has no flags and so draws at random, but the file holds a single line,
// which fixes the statement. That line, without its line end, is then run as the query and finds
// Bob's city.
TEST_F(SqliteSourcesTest, QueryStartingWithDollarIsEvaluatedFirst) {
  std::string queries =
      dir.Write("queries.sql", "select City from Customers where Id = 2\n");
  std::string out;
  engine.Evaluate(out, -1, "$Query($File(" + queries + "), 1)", nullptr);
  EXPECT_EQ(engine.errorCode, 0) << engine.errorText;
  EXPECT_EQ(out, "Bremen");
}

TEST_F(SqliteSourcesTest, TableGroupServesTheSameRecordToGroup) {
  // The parameters are the group number, the table, the fields in record order and last the
  // sequential flag. The first field, Name, is also the generator's own value.
  std::string first =
      Call(engine, "tablegroup", {"2", "Customers", "Name", "City", "1"});
  EXPECT_EQ(engine.errorCode, 0) << engine.errorText;
  EXPECT_EQ(engine.Generator(0)->groupId, 2);
  // Records come in fetch order; whatever the order, fields stay together.
  std::map<std::string, std::string> cityOf{
      {"Ann", "Leeds"}, {"Bob", "Bremen"}, {"Cyd", "Leeds"}, {"Dee", ""}};
  Lines names{first};
  EXPECT_EQ(Field(engine, 2), cityOf[first]);
  // Each round draws one record and then reads it twice, so a field read that moved on to another
  // record would break the pairing. Afterwards names holds five entries; with four rows, names[4]
  // is the first record again.
  for (int i = 0; i < 4; ++i) {
    names.push_back(Values(engine, 1)[0]);
    EXPECT_EQ(Field(engine, 2), cityOf[names.back()]);
    EXPECT_EQ(Field(engine, 1), names.back());
  }
  EXPECT_EQ(names[4], names[0]);
  EXPECT_EQ(Set(names.begin(), names.end()), (Set{"Ann", "Bob", "Cyd", "Dee"}));
  // The record has fields 1 and 2, so 3 and 0 lie just outside on either side and give empty text.
  EXPECT_EQ(Field(engine, 3), "");
  EXPECT_EQ(Field(engine, 0), "");
}

// Fields follow the order of the select list, and the integer Id arrives as the text "1". After
// one more draw, field 2 belongs to Bob's row.
TEST_F(SqliteSourcesTest, QueryGroupReadsEveryColumn) {
  std::string first = Call(
      engine, "querygroup",
      {"5", "select Name, Country, Id from Customers order by Id", "1"});
  EXPECT_EQ(first, "Ann");
  EXPECT_EQ(Field(engine, 2), "UK");
  EXPECT_EQ(Field(engine, 3), "1");
  EXPECT_EQ(Values(engine, 1), (Lines{"Bob"}));
  EXPECT_EQ(Field(engine, 2), "DE");
  PatternEngine failing;
  InitEngine(failing);
  failing.SetDatabase(*connection);
  EXPECT_EQ(Call(failing, "querygroup", {"5", "select nothing from nowhere"}),
            "");
  // A failed group query has its own code, 1701, where the plain query reports 1103.
  EXPECT_EQ(failing.errorCode, 1701);
}

TEST_F(SqliteSourcesTest, CustomSourcesOpenTheirOwnLink) {
  // No default connection: the calls name the database themselves.
  PatternEngine own;
  InitEngine(own);
  // The connection parameters follow the condition: source, user, password. Rows 2 to 4 pass "Id >
  // 1" and have three different countries, so three sequential draws must give the whole set in
  // whatever order they are fetched.
  std::string first = Call(own, "table",
                           {"Customers", "Country", "1", "Id > 1", path, "", ""});
  EXPECT_EQ(own.errorCode, 0) << own.errorText;
  Lines next = Values(own, 2);
  EXPECT_EQ((Set{first, next[0], next[1]}), (Set{"DE", "UK", "FR"}));

  PatternEngine query;
  InitEngine(query);
  // User and password may be left out. The "0" has to stay, because the path is recognised by its
  // position after the flag.
  EXPECT_EQ(Call(query, "query",
                 {"select Name from Customers where Id = 2", "0", path}),
            "Bob");
  EXPECT_EQ(query.errorCode, 0) << query.errorText;

  PatternEngine groupC;
  InitEngine(groupC);
  // In this call the connection parameters come straight after the group number, not at the end as
  // in querygroup below.
  first = Call(groupC, "tablegroupc",
               {"3", path, "", "", "Customers", "Name", "Country", "1"});
  EXPECT_EQ(groupC.errorCode, 0) << groupC.errorText;
  EXPECT_FALSE(first.empty());
  // Fetch order is open, so the expected country is worked out from the name that came first: Bob
  // gives DE, Dee gives FR, and both Ann and Cyd give UK.
  EXPECT_EQ(Field(groupC, 2), first == "Bob" ? "DE" : first == "Dee" ? "FR"
                                                                     : "UK");

  PatternEngine queryGroup;
  InitEngine(queryGroup);
  EXPECT_EQ(Call(queryGroup, "querygroup",
                 {"4", "select City, Name from Customers where Id = 3", "1",
                  path}),
            "Leeds");
  EXPECT_EQ(Field(queryGroup, 2), "Cyd");
}

// Both names contain a space and are passed bare, so the statement can work only if the generator
// encloses them itself. Rope is stored twice, yet the set of values is just Rope and Compass.
TEST_F(SqliteSourcesTest, DesktopDatabaseFileWithBracketedNames) {
  PatternEngine file;
  InitEngine(file, 9);
  std::string first =
      Call(file, "msaccess", {path, "Order Details", "Product Name"});
  EXPECT_EQ(file.errorCode, 0) << file.errorText;
  EXPECT_EQ(Drawn(file, first, 60), (Set{"Rope", "Compass"}));

  PatternEngine missing;
  InitEngine(missing);
  // An unknown column gives code 1, unlike the generator's own 14xx codes. The brackets matter
  // here: SQLite may take an unknown name in double quotes for a string literal and report
  // nothing.
  EXPECT_EQ(Call(missing, "msaccess", {path, "Order Details", "Price"}), "");
  EXPECT_EQ(missing.errorCode, 1);
  EXPECT_FALSE(missing.errorText.empty());
}

// The counter starts one above the largest id, 41, although 7 was inserted last. The following
// values, 43 and 44, come without a change to the table, so the generator itself keeps the count.
TEST_F(SqliteSourcesTest, CounterContinuesFromTheLargestStoredValue) {
  EXPECT_EQ(Call(engine, "inc", {"Orders", "Id"}), "42");
  EXPECT_EQ(Values(engine, 2), (Lines{"43", "44"}));
  // A table without rows and a table that does not exist both start at 0 with no error. The last
  // row adds a format: "%05I64d" pads 42 to five digits, which gives ID00042. I64 is the Microsoft
  // spelling of the 64-bit length prefix and has to be understood here too.
  struct Case {
    Lines params;
    const char *first;
  } cases[] = {
      {{"Empty", "Name"}, "0"},
      {{"NoSuchTable", "Id"}, "0"},
      {{"Orders", "Id", "10", "ID%05I64d"}, "ID00042"},
  };
  for (const Case &c : cases) {
    PatternEngine other;
    InitEngine(other);
    other.SetDatabase(*connection);
    EXPECT_EQ(Call(other, "inc", c.params), c.first) << c.params[0];
    EXPECT_EQ(other.errorCode, 0);
  }
}

// Spreadsheets ------------------------------------------------------------

void WriteXlsx(const std::string &path) {
  // Row 1 holds the column names that the tests ask for. Ids are numeric cells and names are
  // inline strings, so the workbook needs no shared string part.
  const std::string sheet =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>id</t></is></c><c r="B1" t="inlineStr"><is><t>name</t></is></c></row>
<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><t>Ann</t></is></c></row>
<row r="3"><c r="A3"><v>2</v></c><c r="B3" t="inlineStr"><is><t>Bob</t></is></c></row>
<row r="4"><c r="A4"><v>3</v></c><c r="B4" t="inlineStr"><is><t>Cyd</t></is></c></row>
</sheetData></worksheet>)";
  const std::string workbook =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="people" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  // The sheet entry refers to its data through rId1. The target is relative to the xl folder, so
  // it resolves to xl/worksheets/sheet1.xml.
  const std::string workbookRels =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)";
  const std::string rootRels =
      R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
  // Member names must agree with the relationship targets above; a renamed member would leave its
  // link pointing at nothing.
  test::WriteZip(path, {{"_rels/.rels", rootRels},
                        {"xl/workbook.xml", workbook},
                        {"xl/_rels/workbook.xml.rels", workbookRels},
                        {"xl/worksheets/sheet1.xml", sheet}});
}

struct Workbook {
  // Used to label failures, so that a failing pass of a loop shows which format it was.
  const char *format;
  std::string path;
};

// Gives one small table in three formats, so one set of expectations fits each. The xls comes from
// the fixtures folder; the other two are written into dir, which must therefore outlive the
// returned paths. Keep csv at index 2, since MissingSheetOrColumnReports picks it by position.
std::vector<Workbook> Workbooks(const ScratchDir &dir) {
  std::string xlsx = dir.Path("people.xlsx");
  WriteXlsx(xlsx);
  return {
      {"xls", std::string(BRINDLEMARK_SOURCE_DIR) + "/tests/fixtures/people.xls"},
      {"xlsx", xlsx},
      {"csv", dir.Write("people.csv", "id,name\r\n1,Ann\r\n2,Bob\r\n3,Cyd\r\n")},
  };
}

TEST(SpreadsheetSourcesTest, ExcelDataReadsAColumnOfEveryFormat) {
  ScratchDir dir;
  for (const Workbook &book : Workbooks(dir)) {
    PatternEngine engine;
    InitEngine(engine, 4);
    // The column is found by its header, and the header text itself must not turn up among the
    // values. A csv file has no sheets; the sheet name given for it matches its file name,
    // people.csv.
    std::string first = Call(engine, "msexcel", {book.path, "people", "name"});
    EXPECT_EQ(engine.errorCode, 0) << book.format << ": " << engine.errorText;
    EXPECT_EQ(Drawn(engine, first, 80), (Set{"Ann", "Bob", "Cyd"}))
        << book.format;
  }
}

TEST(SpreadsheetSourcesTest, ExcelGroupReadsRecordsOfEveryFormat) {
  ScratchDir dir;
  for (const Workbook &book : Workbooks(dir)) {
    PatternEngine engine;
    InitEngine(engine);
    // Fields follow the parameters, not the sheet: name becomes field 1 and id field 2, although
    // id is the first column. Rows come in sheet order, and ids read as plain "1" and "2", without
    // decimals, in each format.
    std::string first =
        Call(engine, "msexcelgroup", {"6", book.path, "people", "name", "id", "1"});
    EXPECT_EQ(engine.errorCode, 0) << book.format << ": " << engine.errorText;
    EXPECT_EQ(first, "Ann") << book.format;
    EXPECT_EQ(Field(engine, 2), "1") << book.format;
    EXPECT_EQ(Values(engine, 1), (Lines{"Bob"})) << book.format;
    EXPECT_EQ(Field(engine, 2), "2") << book.format;

    // A trailing 0 is the random flag, not a column.
    PatternEngine random;
    InitEngine(random, 8);
    first = Call(random, "msexcelgroup", {"6", book.path, "people", "name", "0"});
    EXPECT_EQ(random.errorCode, 0) << book.format << ": " << random.errorText;
    EXPECT_EQ(Drawn(random, first, 80), (Set{"Ann", "Bob", "Cyd"}));
    // Field 2 is empty because the record has one column; had the 0 been kept as a name, it would
    // have been asked for as a second one.
    EXPECT_EQ(Field(random, 2), "");
  }
}

// Three causes give three codes: an unknown column 1, an unknown sheet in a group call 1052, and a
// file that cannot be read as a spreadsheet 1001.
TEST(SpreadsheetSourcesTest, MissingSheetOrColumnReports) {
  ScratchDir dir;
  std::string csv = Workbooks(dir)[2].path;
  PatternEngine engine;
  InitEngine(engine);
  EXPECT_EQ(Call(engine, "msexcel", {csv, "people", "age"}), "");
  EXPECT_EQ(engine.errorCode, 1);
  PatternEngine group;
  InitEngine(group);
  EXPECT_EQ(Call(group, "msexcelgroup", {"1", csv, "nosheet", "name", "id"}),
            "");
  EXPECT_EQ(group.errorCode, 1052);
  // The length must be given, because the text starts with a zero byte and would otherwise end
  // before its first character.
  std::string text = dir.Write("notes.txt", std::string("\x00\x01\x02", 3));
  PatternEngine binary;
  InitEngine(binary);
  EXPECT_EQ(Call(binary, "msexcel", {text, "people", "name"}), "");
  EXPECT_EQ(binary.errorCode, 1001);
}

// PostgreSQL over ODBC ----------------------------------------------------

class PostgresSourcesTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char *d = std::getenv("BRINDLEMARK_PG_DSN");
    const char *u = std::getenv("BRINDLEMARK_PG_USER");
    const char *p = std::getenv("BRINDLEMARK_PG_PASSWORD");
    // All three settings are needed. The skip leaves SetUp at once and the test body does not run,
    // but TearDown does.
    if (!d || !u || !p)
      GTEST_SKIP() << "no PostgreSQL test server (run under "
                      "scripts/with-postgres.sh)";
    dsn = d;
    user = u;
    password = p;
    // The process id keeps runs that share a server at the same time from using one table. The
    // drop below removes a leftover from an earlier process that had the same id.
    table = "bm_sources_" + std::to_string(getpid());
    ASSERT_TRUE(CDB::isOK(setup.ConnectSource(dsn, user, password)))
        << setup.Connection()->lastError;
    Run("drop table if exists " + table);
    Run("create table " + table + " (id integer, name varchar(20), city text)");
    Run("insert into " + table +
        " values (1, 'Ann', 'Leeds'), (2, 'Bob', 'Bremen'), (3, 'Cyd', null)");
  }
  void TearDown() override {
    // After a skip or a failed connect there is no link to run the drop on.
    if (setup.IsConnected())
      Run("drop table if exists " + table);
    setup.Close();
  }
  // A failed assertion leaves just this helper, so the caller carries on with its next statement
  // while the test is already marked as failed. Each successful statement is ended before the next
  // one is run.
  void Run(const std::string &sql) {
    ASSERT_TRUE(CDB::isOK(setup.Connection()->Execute(sql, nullptr)))
        << setup.Connection()->lastError;
    setup.Connection()->EndStatement(nullptr);
  }

  std::string dsn, user, password, table;
  DBLink setup;
};

TEST_F(PostgresSourcesTest, EngineLinkAndCustomSources) {
  PatternEngine engine;
  InitEngine(engine);
  engine.SetDatabase(*setup.Connection());
  std::string first = Call(engine, "table", {table, "city", "1"});
  EXPECT_EQ(engine.errorCode, 0) << engine.errorText;
  // Cyd's null city is left out, so two cities remain and the third draw is the first value again.
  Lines next = Values(engine, 2);
  EXPECT_EQ((Set{first, next[0]}), (Set{"Leeds", "Bremen"}));
  EXPECT_EQ(next[1], first);

  PatternEngine group;
  InitEngine(group);
  group.SetDatabase(*setup.Connection());
  EXPECT_EQ(Call(group, "querygroup",
                 {"1", "select name, city from " + table + " order by id", "1"}),
            "Ann");
  EXPECT_EQ(Field(group, 2), "Leeds");

  PatternEngine custom;
  InitEngine(custom);
  // This engine has no default connection; source, user and password in the call make it open its
  // own. Rows may arrive in any order, so the expected id is derived from the name.
  first = Call(custom, "tablegroupc",
               {"2", dsn, user, password, table, "name", "id", "1"});
  EXPECT_EQ(custom.errorCode, 0) << custom.errorText;
  EXPECT_EQ(Field(custom, 2),
            first == "Ann" ? "1" : first == "Bob" ? "2" : "3");

  PatternEngine query;
  InitEngine(query);
  EXPECT_EQ(Call(query, "query",
                 {"select name from " + table + " where id = 2", "1", dsn, user,
                  password}),
            "Bob");
}

TEST_F(PostgresSourcesTest, FailuresNeverShowThePassword) {
  PatternEngine wrong;
  InitEngine(wrong);
  EXPECT_EQ(Call(wrong, "table",
                 {table, "name", "1", "", dsn, user, password + "-wrong"}),
            "");
  EXPECT_EQ(wrong.errorCode, 1501);
  // The text is compared whole, so nothing from the driver, which might repeat connection details,
  // can be added to it.
  EXPECT_EQ(wrong.errorText,
            "FromTable: could not connect to custom data source.");

  PatternEngine failing;
  InitEngine(failing);
  // The password is placed in the statement itself and the table does not exist, so a server
  // message that quotes the statement would contain it. The error must still say something, but
  // without that text.
  Call(failing, "query",
       {"select '" + password + "' from no_such_table", "1", dsn, user,
        password});
  EXPECT_EQ(failing.errorCode, 1103);
  EXPECT_FALSE(failing.errorText.empty());
  EXPECT_EQ(failing.errorText.find(password), std::string::npos)
      << failing.errorText;
}

} // namespace
} // namespace bm
