/*
 * Checks CSV parsing, column naming and the reading of workbooks. The first two are called
 * directly; the other tests write files to a temporary folder, open them through DBLink and query
 * a sheet as a table named like [Data$]. Mind the return values: OpenFile gives nonzero on
 * success, but QueryColumn and QueryTable give 0.
 */
#include <gtest/gtest.h>

#include "datagen/DBLink.h"
#include "shared/DbTestSupport.h"
#include "shared/SpreadsheetDB.h"
#include "shared/SpreadsheetReader.h"

namespace bm {
namespace {

using Row = std::vector<SheetCell>;

// Puts the cell's type in front of its value, so that the number 7 (i:7) and the text 7 (s:7) do
// not compare equal. Doubles come out with six decimals, as in d:2.500000 for 2.5.
std::string Text(const SheetCell &c) {
  if (auto *s = std::get_if<std::string>(&c))
    return "s:" + *s;
  if (auto *i = std::get_if<int64_t>(&c))
    return "i:" + std::to_string(*i);
  if (auto *d = std::get_if<double>(&c))
    return "d:" + std::to_string(*d);
  return "null";
}

std::vector<std::vector<std::string>> Parse(const std::string &csv) {
  Sheet sheet;
  SpreadsheetReader::ParseCsv(csv, sheet);
  std::vector<std::vector<std::string>> out;
  for (const Row &row : sheet.rows) {
    out.emplace_back();
    for (const SheetCell &c : row)
      out.back().push_back(Text(c));
  }
  return out;
}

TEST(SpreadsheetTest, CsvQuotingAndDelimiters) {
  using R = std::vector<std::vector<std::string>>;
  // The delimiter is found from the content: comma, semicolon or tab. Among the cases, 007 stays
  // text, which keeps its zeros, 1.2.3 stays text because it is no number, and -1e3 becomes an
  // integer because its value is whole. A leading byte order mark and blank lines leave no trace
  // in the rows.
  struct Case {
    std::string csv;
    R rows;
  } cases[] = {
      {"a,b\n1,2.5\n", {{"s:a", "s:b"}, {"i:1", "d:2.500000"}}},
      {"a;b\r\n\"x;y\";\"say \"\"hi\"\"\"\r\n",
       {{"s:a", "s:b"}, {"s:x;y", "s:say \"hi\""}}},
      {"a\tb\n\"line\nbreak\"\t007\n",
       {{"s:a", "s:b"}, {"s:line\nbreak", "s:007"}}},
      // Empty fields are empty cells; a quoted empty field is an empty text.
      {"a,b,c\n,\"\",3", {{"s:a", "s:b", "s:c"}, {"null", "s:", "i:3"}}},
      // A comma inside quotes does not count when sniffing.
      {"\"a,b\";c\n1;2\n", {{"s:a,b", "s:c"}, {"i:1", "i:2"}}},
      {"\xEF\xBB\xBFh\n\n\nv\n", {{"s:h"}, {"s:v"}}},
      {"x\n-1e3,1.2.3\n", {{"s:x"}, {"i:-1000", "s:1.2.3"}}},
      {"", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Parse(c.csv), c.rows) << c.csv;
}

TEST(SpreadsheetTest, HeaderNamesFillGapsAndRepeats) {
  // Four header cells for five columns. The empty second cell and the missing fifth one are named
  // by position, F2 and F5; ID repeats id when case is ignored and becomes ID1; the number 2020
  // turns into text.
  Row header{std::string("id"), SheetCell{}, std::string("ID"),
             int64_t{2020}};
  EXPECT_EQ(SpreadsheetDB::ColumnNames(header, 5),
            (std::vector<std::string>{"id", "F2", "ID1", "2020", "F5"}));
}

TEST(SpreadsheetTest, FormatFollowsContentNotExtension) {
  test::TempDir dir;
  std::string csvNamedXls = dir.File("list.xls");
  test::WriteFile(csvNamedXls, "name\nAnn\n");
  std::string xlsNamedCsv = dir.File("book.csv");
  std::filesystem::copy_file(BRINDLEMARK_SOURCE_DIR "/tests/fixtures/people.xls",
                             xlsNamedCsv);
  DBLink link;
  std::vector<std::string> out;
  // The table name in the query below comes from the file name without its extension: list.xls
  // gives [list$].
  ASSERT_NE(link.OpenFile(csvNamedXls, 1, false), 0) << link.error;
  EXPECT_EQ(link.QueryColumn("select name from [list$]", &out), 0)
      << link.error;
  EXPECT_EQ(out, std::vector<std::string>{"Ann"});
  // The same link is opened again with no Close in between, and out still holds Ann. The single
  // value expected below shows that QueryColumn replaces the old content instead of adding to it.
  ASSERT_NE(link.OpenFile(xlsNamedCsv, 1, false), 0) << link.error;
  EXPECT_EQ(link.QueryColumn("select k from [Sheet 2$]", &out), 0)
      << link.error;
  EXPECT_EQ(out, std::vector<std::string>{"2.5"});
  link.Close();
}

TEST(SpreadsheetTest, BrokenWorkbooksGiveAMessage) {
  test::TempDir dir;
  std::string emptyZip = dir.File("empty.xlsx");
  // A proper zip archive, but with no workbook in it.
  test::WriteZip(emptyZip, {{"readme.txt", "hello"}});
  std::string badXml = dir.File("bad.xlsx");
  test::WriteZip(badXml, {{"xl/workbook.xml", "<workbook><sheets>"}});
  std::string truncated = dir.File("cut.xls");
  test::WriteFile(truncated, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                                 std::string(100, '\x01'));
  std::string binary = dir.File("data.bin");
  // The literal is split because the hex escape would otherwise take the E as another digit. The
  // length 7 keeps the three zero bytes.
  test::WriteFile(binary, std::string("\x7F" "ELF\0\0\0", 7));
  // A workbook damaged so that the .xls library reads past its buffers.
  std::string damaged = dir.File("damaged.xls");
  std::filesystem::copy_file(
      BRINDLEMARK_SOURCE_DIR "/tests/fixtures/damaged.xls", damaged);
  for (const std::string &path :
       {emptyZip, badXml, truncated, binary, damaged}) {
    // A new link for each file, so that the error text cannot stem from the file before.
    DBLink link;
    EXPECT_EQ(link.OpenFile(path, 1, false), 0) << path;
    EXPECT_NE(link.error.find(path), std::string::npos) << link.error;
    link.Close();
  }
}

TEST(SpreadsheetTest, SparseXlsxRowsAndTypedCells) {
  test::TempDir dir;
  std::string path = dir.File("s.xlsx");
  // Only rows 3 and 7 exist, and column A has no cells. Row 3 becomes the header, which names the
  // columns F1, b, F3 and d, and row 7 is the single data row. The elements carry a namespace
  // prefix, and the sheet's target starts with a slash, so it counts from the root of the archive.
  test::WriteZip(
      path,
      {{"xl/workbook.xml",
        "<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"Data\" "
        "r:id=\"r1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" "
        "Target=\"/xl/worksheets/s.xml\"/></Relationships>"},
       {"xl/worksheets/s.xml",
        "<x:worksheet xmlns:x=\"urn:x\"><x:sheetData>"
        "<x:row r=\"3\"><x:c r=\"B3\" t=\"str\"><x:v>b</x:v></x:c>"
        "<x:c r=\"D3\" t=\"inlineStr\"><x:is><x:t>d</x:t></x:is></x:c></x:row>"
        "<x:row r=\"7\"><x:c r=\"B7\" t=\"b\"><x:v>1</x:v></x:c>"
        "<x:c r=\"C7\" t=\"e\"><x:v>#DIV/0!</x:v></x:c>"
        "<x:c r=\"D7\"><x:v>0.25</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>"}});
  DBLink link;
  ASSERT_NE(link.OpenFile(path, 1, false), 0) << link.error;
  std::vector<std::vector<std::string>> columns;
  ASSERT_EQ(link.QueryTable("select F1, b, F3, d from [Data$]", columns), 0)
      << link.error;
  // A7 does not exist and C7 holds an error value; both read as empty text. The boolean in B7
  // reads as 1.
  EXPECT_EQ(columns, (std::vector<std::vector<std::string>>{
                         {""}, {"1"}, {""}, {"0.25"}}));
  link.Close();
}

TEST(SpreadsheetTest, XlsxDateCellsReadAsDates) {
  test::TempDir dir;
  std::string path = dir.File("d.xlsx");
  // A cell's s attribute is an index, from 0, into the cellXfs list: 1 leads to the built-in date
  // format 14, 2 to the custom date and time format 164. Style 3 leads to 165, a number format
  // whose letters in [Red] and in the quoted m must not make it a date. Rows and cells have no r
  // attribute here, so their place follows from their order.
  test::WriteZip(
      path,
      {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"D\" "
                           "r:id=\"r1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" "
        "Target=\"worksheets/d.xml\"/></Relationships>"},
       {"xl/styles.xml",
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" "
        "formatCode=\"yyyy-mm-dd hh:mm\"/><numFmt numFmtId=\"165\" "
        "formatCode=\"[Red]0.00&quot;m&quot;\"/></numFmts><cellXfs>"
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/></cellXfs></styleSheet>"},
       {"xl/worksheets/d.xml",
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>v</t></is></c>"
        "</row><row><c s=\"1\"><v>45000</v></c></row>"
        "<row><c s=\"2\"><v>45000.5</v></c></row>"
        "<row><c s=\"0\"><v>45000</v></c></row>"
        "<row><c s=\"3\"><v>2.5</v></c></row></sheetData></worksheet>"}});
  DBLink link;
  ASSERT_NE(link.OpenFile(path, 1, false), 0) << link.error;
  std::vector<std::string> values;
  ASSERT_EQ(link.QueryColumn("select v from [D$]", &values), 0) << link.error;
  // The serial number counts days, and its fraction is the time of day: .5 is noon. A whole number
  // in a date style reads without a time, and the same 45000 in style 0 stays a number.
  EXPECT_EQ(values, (std::vector<std::string>{"2023-03-15",
                                              "2023-03-15 12:00:00", "45000",
                                              "2.5"}));
  link.Close();
}

} // namespace
} // namespace bm
