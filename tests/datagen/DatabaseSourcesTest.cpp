/*
 * Checks how the generators for databases, Access files and spreadsheets fail when they have no
 * usable source, and how their helpers build SQL names and read flags. Failing calls are listed as
 * BadCall rows and run by ExpectEmptyWithError, each in a fresh engine, so one row's error cannot
 * affect the next. The expected contract is the same throughout: empty output, an exact code, and
 * a generator that stays registered and keeps giving empty values. The last two tests call static
 * helpers directly and need neither engine nor database.
 */
#include <gtest/gtest.h>

#include "DatagenTestUtil.h"
#include "datagen/AccessData.h"
#include "datagen/DBLink.h"
#include "datagen/DBRecordGroup.h"
#include "datagen/ExcelData.h"

namespace bm {
namespace {

using testing::Call;
using testing::InitEngine;
using testing::ScratchDir;
using testing::Values;
using Lines = std::vector<std::string>;

struct BadCall {
  const char *name;
  Lines params;
  int32_t code;
  std::string text; // exact, or a prefix when prefixOnly
  // Set for files that cannot be opened: there the message goes on after "[" with a reason that
  // the test does not compare.
  bool prefixOnly = false;
};

void ExpectEmptyWithError(const BadCall &c) {
  PatternEngine engine;
  InitEngine(engine);
  EXPECT_EQ(Call(engine, c.name, c.params), "") << c.name;
  EXPECT_EQ(engine.errorCode, c.code) << c.name;
  // With a start position of 0, rfind can match nowhere but at the beginning, so this is a
  // starts-with check.
  if (c.prefixOnly)
    EXPECT_EQ(engine.errorText.rfind(c.text, 0), 0u)
        << c.name << ": " << engine.errorText;
  else
    EXPECT_EQ(engine.errorText, c.text) << c.name;
  // Stops here if the failed call registered nothing, since the lines below use generator 0.
  ASSERT_EQ(engine.GeneratorCount(), 1u);
  EXPECT_EQ(Values(engine, 2), (Lines{"", ""})) << c.name;
  // Starts as "x" so that an empty result proves the call cleared the string and did not merely
  // leave it alone.
  std::string field = "x";
  engine.Generator(0)->GetGroupValue(field, 1);
  EXPECT_EQ(field, "");
}

// Each row is below the number of parameters its call needs. tablegroupc has two thresholds: two
// parameters fail the general check with 1600, while five pass it and fail the stricter one with
// 1602.
TEST(DatabaseSourcesTest, ParameterCounts) {
  const BadCall cases[] = {
      {"table", {"T"}, 1500,
       "FromTable: the function expects at least 2 parameters."},
      {"query", {}, 1100, "ByQuery: no query present."},
      {"tablegroup", {"1", "T"}, 1600,
       "GroupFromTable: the function expects at least 3 parameters."},
      {"tablegroupc", {"1", "T"}, 1600,
       "GroupFromTable: the function expects at least 3 parameters."},
      {"tablegroupc", {"1", "dsn", "user", "pw", "T"}, 1602,
       "GroupFromTable: this call version expects at least 6 parameters."},
      {"querygroup", {"1"}, 1700,
       "GroupByQuery: the function expects at least 2 parameters: group and "
       "query."},
      {"msaccess", {"f.mdb", "T"}, 1400,
       "AccessData: the function expects at least 3 parameters."},
      {"msexcel", {"f.xls", "S"}, 1000,
       "ExcelData: the function expects at least 3 parameters."},
      {"msexcelgroup", {"1", "f.xls", "S", "A"}, 1050,
       "ExcelGroup: the function expects at least 5 parameters."},
  };
  for (const BadCall &c : cases)
    ExpectEmptyWithError(c);
}

TEST(DatabaseSourcesTest, StatementsFailWithoutAConnection) {
  // With no default connection the fallback link runs the statement and
  // reports the connection's reason.
  DBLink unconnected;
  std::string reason;
  // The expected reason is taken from a link that was never connected, so the test does not depend
  // on the wording.
  unconnected.QueryColumn("select 1", nullptr);
  reason = unconnected.error;
  unconnected.Close();
  // With an empty reason the comparisons below would accept a missing message, so the test stops.
  ASSERT_FALSE(reason.empty());
  const BadCall cases[] = {
      {"table", {"T", "C"}, 1503, reason},
      {"query", {"select 1"}, 1103, reason},
      {"tablegroup", {"2", "Persons", "First", "Last", "1"}, 1601, reason},
      {"querygroup", {"2", "select a, b from t"}, 1701, reason},
  };
  for (const BadCall &c : cases)
    ExpectEmptyWithError(c);
}

TEST(DatabaseSourcesTest, TableInAPatternWithoutAConnection) {
  PatternEngine engine;
  InitEngine(engine);
  std::string out;
  // The failed call adds nothing to the output, but the text on both sides of it is kept and the
  // error is still recorded.
  engine.Evaluate(out, -1, "k$Table(T, C)k", nullptr);
  EXPECT_EQ(out, "kk");
  EXPECT_EQ(engine.errorCode, 1503);
  EXPECT_FALSE(engine.errorText.empty());
}

TEST(DatabaseSourcesTest, UnreachableCustomSourcesAndFiles) {
  ScratchDir dir;
  // The folder is missing as well as the file. SQLite can create a missing file when it opens it,
  // but not the folder around it, so this path is sure to fail.
  std::string nowhere = dir.Path("missing-folder/none.db");
  std::string file = dir.Path("missing.xls");
  const BadCall cases[] = {
      {"table", {"T", "C", "0", "", nowhere, "u", "pw"}, 1501,
       "FromTable: could not connect to custom data source."},
      {"query", {"select 1", "0", nowhere}, 1101,
       "ByQuery: could not connect to custom data source."},
      {"tablegroupc", {"1", nowhere, "u", "pw", "T", "A"}, 1604,
       "GroupFromTable: could not connect to custom data source."},
      {"querygroup", {"1", "select 1", "0", nowhere}, 1704,
       "GroupByQuery: could not connect to custom data source."},
      {"msaccess", {file, "T", "C"}, 1401,
       "AccessData: could not open '" + file + "' file [", true},
      {"msexcel", {file, "S", "C"}, 1001,
       "ExcelData: could not open '" + file + "' file [", true},
      {"msexcelgroup", {"1", file, "S", "A", "B"}, 1051,
       "ExcelGroup: could not open '" + file + "' file [", true},
  };
  for (const BadCall &c : cases)
    ExpectEmptyWithError(c);
}

// Names that are already enclosed stay as they are, and an empty name stays empty. A closing
// character inside a name is doubled: a]b becomes [a]]b], and a`b becomes `a``b`. Sheet names also
// get a trailing $, so Sheet1 turns into `Sheet1$`.
TEST(DatabaseSourcesTest, FileGeneratorsEncloseNames) {
  EXPECT_EQ(DBLink::SelectDistinctText(AccessData::Bracketed("Order Details"),
                                       AccessData::Bracketed("Product Name"),
                                       ""),
            "select distinct [Product Name] from [Order Details] where "
            "[Product Name] is not null");
  EXPECT_EQ(AccessData::Bracketed("[x y]"), "[x y]");
  EXPECT_EQ(AccessData::Bracketed(""), "");
  EXPECT_EQ(AccessData::Bracketed("a]b"), "[a]]b]");
  EXPECT_EQ(DBLink::SelectDistinctText(ExcelData::SheetName("Sheet1"),
                                       ExcelData::ColumnName("Name"), ""),
            "select distinct `Name` from `Sheet1$` where `Name` is not null");
  EXPECT_EQ(ExcelData::SheetName("`Data$`"), "`Data$`");
  EXPECT_EQ(ExcelData::ColumnName("a`b"), "`a``b`");
}

// A final "1" is removed and means sequential. A final "0" is removed only when zeroToo is set;
// otherwise it stays as a column name, so First, Last, 0 keeps three entries. The word "true" is
// not taken as a flag here.
TEST(DatabaseSourcesTest, TrailingOrderFlag) {
  struct Case {
    Lines names;
    bool zeroToo;
    bool sequential;
    Lines left;
  } cases[] = {
      {{"First", "Last", "1"}, false, true, {"First", "Last"}},
      {{"First", "Last", "0"}, false, false, {"First", "Last", "0"}},
      {{"A", "B", "0"}, true, false, {"A", "B"}},
      {{"A", "B", "1"}, true, true, {"A", "B"}},
      {{"A", "true"}, false, false, {"A", "true"}},
  };
  // Copied on purpose: TakeOrderFlag shortens the list it is given.
  for (Case c : cases) {
    EXPECT_EQ(DBRecordGroup::TakeOrderFlag(c.names, c.zeroToo), c.sequential);
    EXPECT_EQ(c.names, c.left);
  }
}

} // namespace
} // namespace bm
