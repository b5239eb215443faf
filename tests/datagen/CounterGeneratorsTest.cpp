/*
 * Drives the counting generators for numbers, times and dates through tables of parameters and
 * expected texts. The fixture owns an initialized engine, and Values builds a generator on it and
 * collects its first values in order. A generator carries its position from one call to the next,
 * so each row gets a fresh one. No database is attached, so table mode is seen only in its
 * fallback and in the query text it would use.
 */
#include <gtest/gtest.h>

#include "datagen/DBLink.h"
#include "datagen/IncData.h"
#include "datagen/IncDateData.h"
#include "datagen/IncTimeData.h"
#include "engine/PatternEngine.h"

namespace bm {
namespace {

using Params = std::vector<std::string>;

class CounterGeneratorsTest : public ::testing::Test {
protected:
  PatternEngine engine;
  std::string errorText;
  void SetUp() override { engine.Initialize(EngineInit{"", 1}); }

  // The text starts as junk to show that NextValue replaces its argument and does not append to
  // it.
  template <class T> std::vector<std::string> Values(const Params &p, int n) {
    T gen(p, engine, engine.Link(), errorText);
    std::vector<std::string> values;
    for (int i = 0; i < n; ++i) {
      std::string out = "junk";
      gen.NextValue(out);
      values.push_back(out);
    }
    return values;
  }
};

using Texts = std::vector<std::string>;

TEST_F(CounterGeneratorsTest, IncSequences) {
  // The parameters are start, step, format, last value and repeat count. With 1, 1, no format, 3
  // and 2, each number comes twice and 1 follows 3. 4294967298 is 2^32 + 2, so %d prints its low
  // 32 bits, 2, while %I64d prints all of it. Past the largest 64-bit number the count goes on
  // from the smallest. Only the first conversion in a format is replaced; later ones stay as text.
  struct Case {
    Params params;
    Texts expected;
  } cases[] = {
      {{}, {"1", "2", "3"}},
      {{"10", "5"}, {"10", "15", "20"}},
      {{"1", "1", "ID%05I64d"}, {"ID00001", "ID00002", "ID00003"}},
      {{"1", "1", "", "3", "2"}, {"1", "1", "2", "2", "3", "3", "1", "1"}},
      {{"0"}, {"0", "1"}},
      {{""}, {"0", "1"}},
      {{"5", "-2"}, {"5", "3", "1", "-1"}},
      {{"7", "0"}, {"7", "7", "7"}},
      {{"4294967298", "1", "%d"}, {"2", "3"}},
      {{"4294967298", "1", "%I64d"}, {"4294967298", "4294967299"}},
      {{"9223372036854775807", "1"},
       {"9223372036854775807", "-9223372036854775808"}},
      {{"1", "1", "%s%n%d"}, {"1%n%d", "2%n%d"}},
  };
  // The number of expected texts decides how many values are drawn, and the label names the
  // failing row by its parameters.
  for (const Case &c : cases) {
    std::string label;
    for (const auto &p : c.params)
      label += p + ",";
    EXPECT_EQ(Values<IncData>(c.params, int(c.expected.size())), c.expected)
        << label;
  }
}

TEST(IncDataTest, TableModeAndItsQuery) {
  // The first parameter selects the mode. A leading digit or a function call means a number, and
  // so does empty text; a lone minus sign is taken as a table name.
  struct Case {
    const char *first;
    bool table;
  } cases[] = {{"Orders", true}, {"0", false}, {"", false},
               {"12abc", false}, {"$Seq(1,2)", false}, {"-", true}};
  for (const Case &c : cases)
    EXPECT_EQ(IncData::IsTableMode(c.first), c.table) << c.first;
  EXPECT_EQ(IncData::TableStartQuery("Orders", "Id"),
            "select max(\"Id\") from \"Orders\"");
  // A quote inside a name is doubled, as SQL requires within a quoted identifier.
  EXPECT_EQ(IncData::TableStartQuery("a\"b", "c"),
            "select max(\"c\") from \"a\"\"b\"");
}

TEST_F(CounterGeneratorsTest, IncTableModeWithoutConnectionStartsAtZero) {
  EXPECT_EQ(Values<IncData>({"Orders", "Id"}, 2), (Texts{"0", "1"}));
  // In table mode the step is the third parameter, after the table and the column.
  EXPECT_EQ(Values<IncData>({"Orders", "Id", "10"}, 2), (Texts{"0", "10"}));
}

TEST_F(CounterGeneratorsTest, IncTimeSequences) {
  // The parameters are format, start, step and unit. An hour of 13 gives PM whatever marker
  // follows it. Times wrap at midnight both ways: 00:00:10 less 15 seconds is 23:59:55. The unit
  // letter must be upper case, or the time stands still. In the last row the step is held at
  // 2147483647 seconds, which is 24855 whole days and 03:14:07, so 00:00:30 becomes 03:14:37.
  struct Case {
    Params params;
    Texts expected;
  } cases[] = {
      {{}, {"00:00:00", "00:00:01"}},
      {{"HH:MM AM", "13:05 AM", "30", "M"},
       {"01:05 PM", "01:35 PM", "02:05 PM"}},
      {{"HH:MM AM", "23:30 AM", "30", "M"}, {"11:30 PM", "12:00 AM"}},
      {{"HH:MM:SS", "00:00:30", "45", "S"},
       {"00:00:30", "00:01:15", "00:02:00"}},
      {{"HH:MM:SS", "23:59:59", "1"}, {"23:59:59", "00:00:00"}},
      {{"HH:MM:SS.sss", "10:00:00.123", "2", "H"},
       {"10:00:00.000", "12:00:00.000"}},
      {{"HH:MM", "10:00", "5", "m"}, {"10:00", "10:00"}},
      {{"HH:MM:SS", "00:00:10", "-15", "S"},
       {"00:00:10", "23:59:55", "23:59:40"}},
      {{"HH:MM", "00:10", "-1", "H"}, {"00:10", "23:10"}},
      {{"HH-MM"}, {"00-00", "00-00"}},
      // The step is a 32-bit number: larger ones are held at its limit.
      {{"HH:MM:SS", "00:00:30", "9223372036854775807", "S"},
       {"00:00:30", "03:14:37", "06:28:44"}},
  };
  for (const Case &c : cases) {
    std::string label;
    for (const auto &p : c.params)
      label += p + ",";
    EXPECT_EQ(Values<IncTimeData>(c.params, int(c.expected.size())),
              c.expected)
        << label;
  }
}

TEST_F(CounterGeneratorsTest, IncDateSequences) {
  // The parameters are the same as for times, with units D, M and Y; a lower-case d leaves the
  // date unchanged. Month names are read in any letter case and written in capitals. A month step
  // keeps the day and carries into the year, so 15.02.2013 less 3 months is 15.11.2012. A day the
  // new month lacks runs on: 31 February 2013 is 3 days past the 28th, hence 03.03.2013.
  struct Case {
    Params params;
    Texts expected;
  } cases[] = {
      {{}, {"01.01.1970", "02.01.1970"}},
      {{"DD.MM.YYYY", "31.12.2013", "1", "D"}, {"31.12.2013", "01.01.2014"}},
      {{"DD.MM.YYYY", "28.02.2013", "28", "D"}, {"28.02.2013", "28.03.2013"}},
      {{"DD.MM.YYYY", "15.12.2013", "12", "M"}, {"15.12.2013", "15.12.2014"}},
      {{"DD.MM.YYYY", "30.01.2013", "30", "D"}, {"30.01.2013", "29.02.2013"}},
      {{"DD.MM.YYYY", "31.01.2013", "60", "D"}, {"31.01.2013", "29.03.2013"}},
      {{"DD.MM.YYYY", "28.02.2013", "1", "D"}, {"28.02.2013", "01.03.2013"}},
      {{"DD.MM.YYYY", "01.01.2013", "2", "Y"}, {"01.01.2013", "01.01.2015"}},
      {{"DD-MON-YYYY", "05-mar-2013", "1", "M"},
       {"05-MAR-2013", "05-APR-2013"}},
      {{"YYYY/MM/DD", "2013/11/30", "1", "M"}, {"2013/11/30", "2013/12/30"}},
      {{"DD.MM.YYYY", "01.01.2013", "1", "d"}, {"01.01.2013", "01.01.2013"}},
      // Negative steps go backwards and never reach day or month 0.
      {{"DD.MM.YYYY", "01.01.2014", "-1", "D"},
       {"01.01.2014", "31.12.2013", "30.12.2013"}},
      {{"DD.MM.YYYY", "01.03.2013", "-1", "D"}, {"01.03.2013", "28.02.2013"}},
      {{"DD.MM.YYYY", "15.02.2013", "-3", "M"}, {"15.02.2013", "15.11.2012"}},
      {{"DD.MM.YYYY", "31.03.2013", "-1", "M"}, {"31.03.2013", "03.03.2013"}},
      {{"DD.MM.YYYY", "10.01.2013", "-400", "D"},
       {"10.01.2013", "06.12.2011"}},
  };
  for (const Case &c : cases) {
    std::string label;
    for (const auto &p : c.params)
      label += p + ",";
    EXPECT_EQ(Values<IncDateData>(c.params, int(c.expected.size())),
              c.expected)
        << label;
  }
}

TEST_F(CounterGeneratorsTest, IncDateWithUnrecognisedMonthStaysInBounds) {
  // The default start of a format that spells the month leaves month 0;
  // every step size, either way, still gives text.
  for (const char *step : {"1", "45", "-1", "-45", "2147483647", "-2147483647"})
    for (const char *unit : {"D", "M", "Y"}) {
      // No month is called xyz. Five values per combination also let the largest steps add up, so
      // the year is pushed far in both directions.
      Texts v = Values<IncDateData>({"DD-MON-YYYY", "01-xyz-2000", step, unit}, 5);
      for (const auto &t : v)
        EXPECT_FALSE(t.empty()) << step << unit;
    }
  // Only the day and the year are checked, as the text for the month is left open.
  Texts v = Values<IncDateData>({"DD MON YYYY"}, 2);
  EXPECT_TRUE(v[0].starts_with("01 ") && v[0].ends_with(" 1970")) << v[0];
}


} // namespace
} // namespace bm
