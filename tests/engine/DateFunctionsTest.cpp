/*
 * Checks the date and time functions at two levels: whole patterns evaluated by the engine, and
 * the ReadDate, ReadTime, WriteDate and WriteTime helpers called directly. Pattern tests compare
 * the value's shape, the error code and text, and the format reported beside the value. Random
 * functions are sampled many times, and the helpers read the results back so that ranges can be
 * checked as numbers. A column test then shows that the reported format is stored with the value
 * and handed on by a reference.
 */
#include "engine/PatternTestSupport.h"

#include <set>

#include "engine/DateTimeFormat.h"
#include "shared/NumberText.h"

namespace bm {
namespace {

using test::PatternTest;
using test::ShapeCase;

class DateFunctionsTest : public PatternTest {};

TEST_F(DateFunctionsTest, Shapes) {
  // An upper time bound is exclusive: 10:30:15 to 10:30:20 gives seconds 15 to 19, while equal
  // bounds give the bound itself. $Time copies its argument as plain text, so a nested $RInt stays
  // unevaluated, whereas $Date evaluates it. Rows expecting any text only require that
  // out-of-range bounds such as 45.13.2000 end without an error.
  const ShapeCase cases[] = {
      {"$RDate()", "(0[1-9]|[12][0-9]|3[01])\\.(0[1-9]|1[0-2])\\.(19[7-9][0-9]|20[0-4][0-9]|2050)", 0},
      {"$RDate(YYYY-MM-DD)", "[0-9]{4}-[0-9]{2}-[0-9]{2}", 0},
      {"$RDate(DD-MON-YY)", "[0-9]{2}-(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)-[0-9]{2}", 0},
      {"$RDate(MON YYYY)", "[A-Z]{3} [0-9]{4}", 0},
      {"$RDate(mon/YY)", "[a-z]{3}/[0-9]{2}", 0},
      {"$RDate(DD.MM.YYYY,01.01.2000,31.12.2000)", "[0-9]{2}\\.(0[1-9]|1[01])\\.2000", 0},
      {"$RDate(DD.MM.YYYY,1.1.2000)", "", 200},
      {"$RDate(DD.MM.YYYY,01.01.2000,1.1.2000)", "", 201},
      {"$RDate(DD.MM.YYYY,00.01.2000,01.01.2001)", "", 204},
      {"$RDate(DD.MM.YYYY,01.01.2000,01.00.2001)", "", 205},
      {"$RDate(MM/DD)", "", 207},
      {"$RDate(DD.MM.YYYY,31.12.1999,01.01.2000)", "(31\\.12\\.1999|01\\.01\\.2000)", 0},
      {"$RDate(DD.MM.YYYY,$Today(),$Today())", "[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}", 0},
      {"$RDate(DD.MM.YYYY,45.13.2000,40.14.2000)", ".*", 0},
      {"$RTime()", "([01][0-9]|2[0-2]):[0-5][0-9]:[0-5][0-9]", 0},
      {"$RTime(HH:MM:SS.sss)", "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{3}", 0},
      {"$RTime(HH:MM AM)", "(0[1-9]|1[01]):[0-5][0-9] (AM|PM)", 0},
      {"$RTime(HH:MM,10:30,10:30)", "10:30", 0},
      {"$RTime(HH:MM:SS,10:30:15,10:30:20)", "10:30:1[5-9]", 0},
      {"$RTime(HH-MM,10:30,12.00)", "1[01]-[0-5][0-9]", 0},
      {"$RTime(XX)", "", 302},
      {"$RTime(HH:MM,1:30)", "", 300},
      {"$RTime(HH:MM,01:30,2:30)", "", 301},
      {"$RTime(HH:MM:SS,99:99:99,00:00:00)", ".*", 0},
      {"$Today(DD/MM/YY)", "[0-9]{2}/[0-9]{2}/[0-9]{2}", 0},
      {"$Today(YYYY YYYY)", "([0-9]{4}) \\1", 0},
      {"$Now(HH.MM)", "[0-2][0-9]\\.[0-5][0-9]", 0},
      {"$Now(no tokens)", "no tokens", 0},
      {"$Time(25:99)", "25:99", 0},
      {"$Time($RInt(1,2))", "\\$RInt\\(1,2\\)", 0},
      {"$Date($RInt(1,2))", "[12]", 0},
      {"$Date(abc,YYYY)", "abc", 0},
  };
  for (const ShapeCase &c : cases)
    test::ExpectShapes(engine, c);
}

TEST_F(DateFunctionsTest, ReportedFormatsAndTexts) {
  // A bound such as 1.1.2000 that does not fit the format is refused with no format reported. One
  // that fits but has day or month zero, such as 00.01.2000, is refused with the format still
  // reported. On success the format of a nested call wins over the default: $Date($Today(YYYY))
  // reports YYYY, and a call inside a list passes its format out through the surrounding text.
  struct Case {
    const char *pattern;
    const char *format;
    const char *text;
  } cases[] = {
      {"$RDate()", "DD.MM.YYYY", ""},
      {"$RDate(YYYY)", "YYYY", ""},
      {"$RTime(HH:MM)", "HH:MM", ""},
      {"$Today()", "DD.MM.YYYY", ""},
      {"$Now()", "HH:MM:SS", ""},
      {"$Time(25:99)", "HH:MM:SS", ""},
      {"$Time(1,HH)", "HH", ""},
      {"$Date(x)", "DD.MM.YYYY", ""},
      {"$Date($Today(YYYY))", "YYYY", ""},
      {"$Date($RInt(1,2),YY)", "YY", ""},
      {"x<$RDate(YYYY)>", "YYYY", ""},
      {"$RDate(DD.MM.YYYY,1.1.2000)", "",
       "'From' date '1.1.2000' does not correspond to format 'DD.MM.YYYY'"},
      {"$RDate(DD.MM.YYYY,01.01.2000,1.1.2000)", "",
       "'To' date '1.1.2000' does not correspond to format 'DD.MM.YYYY'"},
      {"$RDate(DD.MM.YYYY,00.01.2000,01.01.2001)", "DD.MM.YYYY",
       "Could not recognize date format 'DD.MM.YYYY' for 'from' date "
       "[00.01.2000]"},
      {"$RDate(DD.MM.YYYY,01.01.2000,01.00.2001)", "DD.MM.YYYY",
       "Could not recognize date format 'DD.MM.YYYY' for 'to' date "
       "[01.00.2001]"},
      {"$RDate(MM/DD)", "MM/DD", "Invalid short year in the date format 'MM/DD'"},
      // Bounds from $ patterns replace the working format the value is
      // written in.
      {"$RDate(DD.MM.YYYY,$Today(DD.MM.YY--),$Today(DD.MM.YY--))",
       "DD.MM.YYYY", "Invalid long year in the date format 'DD.MM.YY--'"},
      {"$RTime(HH:MM,1:30)", "",
       "'From' time '1:30' does not correspond to format 'HH:MM'"},
      {"$RTime(HH:MM,01:30,2:30)", "",
       "'To' time '2:30' does not correspond to format 'HH:MM'"},
      {"$RTime(XX)", "XX", "Incorrect or incomplete time format 'XX'"},
  };
  for (const Case &c : cases) {
    test::Evaluated r = Eval(c.pattern);
    EXPECT_EQ(r.format, c.format) << c.pattern;
    EXPECT_EQ(r.text, c.text) << c.pattern;
  }
}

TEST_F(DateFunctionsTest, RandomDatesAreValidAndCoverTheRange) {
  std::set<int32_t> years, months;
  // 5000 draws over 81 years average about 62 per year, so a year missing from the set points to
  // the range and not to chance.
  for (int i = 0; i < 5000; ++i) {
    std::string v = Eval("$RDate()").value;
    ASSERT_EQ(v.size(), 10u);
    DateValue d = ReadDate(v, "DD.MM.YYYY");
    ASSERT_GE(d.day, 1) << v;
    // DaysInMonth is given the month alone, so February has the same length in leap years too.
    ASSERT_LE(d.day, DaysInMonth(d.month)) << v; // never 29.02 or 31.04
    ASSERT_GE(d.year, 1970);
    ASSERT_LE(d.year, 2050);
    years.insert(d.year);
    months.insert(d.month);
  }
  // Both ends count: 1970 to 2050 is 81 years.
  EXPECT_EQ(years.size(), 81u);
  EXPECT_EQ(months.size(), 12u);
  std::set<std::string> hours;
  for (int i = 0; i < 3000; ++i)
    hours.insert(Eval("$RTime()").value.substr(0, 2));
  // Hours 00 to 22 make 23 distinct values.
  EXPECT_EQ(hours.size(), 23u);
  // The hours are two-digit strings, so their text order is also their numeric order and the last
  // element is the latest hour.
  EXPECT_EQ(*hours.rbegin(), "22");
}

TEST_F(DateFunctionsTest, ColumnReferenceHandsOnTheStoredFormat) {
  engine.AddColumn("d");
  std::string value, format;
  // Stores the value and its format in column 0; the reference below must return both, although
  // its own pattern names no format.
  engine.Evaluate(value, 0, "$RDate(YYYY)", &format);
  test::Evaluated r = Eval("@'d'");
  EXPECT_EQ(r.value, value);
  EXPECT_EQ(r.format, "YYYY");
}

TEST_F(DateFunctionsTest, CenturyDigit) {
  for (int i = 0; i < 500; ++i) {
    std::string v = Eval("$RDate(CYYMMDD)").value;
    ASSERT_EQ(v.size(), 7u);
    DateValue d = ReadDate(v, "CYYMMDD");
    // The leading digit is the century: 1 from 2000 on and 0 before, so 2013 starts with 113 and
    // 1987 with 087.
    ASSERT_EQ(v[0], d.year >= 2000 ? '1' : '0') << v;
    ASSERT_GE(d.year, 1970);
    ASSERT_LE(d.year, 2050);
  }
  // Read back as a bound, C with YY gives the full year.
  test::Evaluated r = Eval("$RDate(CYYMMDD,1300101,1300101)");
  // 1300101 splits into C=1, YY=30, MM=01, DD=01, which is 1 January 2030. The first five
  // characters pin down century, year and month and leave the day open.
  EXPECT_EQ(r.value.substr(0, 5), "13001");
}

TEST(DateTimeFormatTest, ReadAndWrite) {
  // Two-digit years fall on either side of 2000: 87 becomes 1987 and 29 becomes 2029. A four-digit
  // field holding 0099 is treated the same way and gives 1999. With a century digit, 113 means
  // 2013 and 013 means 1913. An unknown month name leaves only the month at 0, and fields past the
  // end of the value stay 0.
  struct Case {
    const char *value, *format;
    DateValue expected;
  } cases[] = {
      {"31.01.2013", "DD.MM.YYYY", {31, 1, 2013}},
      {"14-MAR-87", "DD-MON-YY", {14, 3, 1987}},
      {"14-mar-29", "DD-mon-YY", {14, 3, 2029}},
      {"14-xyz-29", "DD-mon-YY", {14, 0, 2029}},
      {"0099", "YYYY", {0, 0, 1999}},
      {"1130131", "CYYMMDD", {31, 1, 2013}},
      {"0130131", "CYYMMDD", {31, 1, 1913}},
      {"01.02", "DD.MM.YYYY", {1, 2, 0}}, // year beyond the value's end
      {"", "DD", {0, 0, 0}},
  };
  for (const Case &c : cases) {
    DateValue d = ReadDate(c.value, c.format);
    EXPECT_EQ(d.day, c.expected.day) << c.value;
    EXPECT_EQ(d.month, c.expected.month) << c.value;
    EXPECT_EQ(d.year, c.expected.year) << c.value;
  }
  // The separators differ from those in the format, which shows that fields are taken by position
  // and the characters between them are not compared.
  TimeValue t = ReadTime("10.59-30", "HH:MM:SS");
  // Packs the three fields into one number: 10 * 10000 + 59 * 100 + 30 = 105930.
  EXPECT_EQ(t.hours * 10000 + t.minutes * 100 + t.seconds, 105930);
  std::string out;
  WriteDate("C YY YYYY? DD.MM mon MON", DateValue{5, 12, 2013}, out);
  // YYYY is replaced here while the separate YY stays as text, and the case of mon or MON decides
  // the case of the month name.
  EXPECT_EQ(out, "1 YY 2013? 05.12 dec DEC");
  // Emptied so that the next comparison sees nothing but the time.
  out.clear();
  WriteTime("HH:MM:SS HH", TimeValue{7, 8, 9}, out);
  EXPECT_EQ(out, "07:08:09 07");
}

} // namespace
} // namespace bm
