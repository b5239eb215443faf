/*
 * Checks the file and filegroup generators on small files written to a scratch folder: how lines
 * and columns are cut, how sequential and random reading move through them, and when a line is
 * evaluated as a pattern. Call creates the generator and already gives its first value, so the
 * draws from Values start with the second. For filegroup, the other fields of the current record
 * are then read through GetGroupValue. A source that cannot be used gives empty text but still
 * leaves a generator registered.
 */
#include <gtest/gtest.h>

#include <set>

#include "DatagenTestUtil.h"
#include "datagen/FileGroupData.h"

namespace bm {
namespace {

using testing::Call;
using testing::InitEngine;
using testing::ScratchDir;
using testing::Values;
using Lines = std::vector<std::string>;

// The file has three lines, since the last line end does not open a fourth. After "a" the draws
// give the empty line and "b", then start over.
TEST(FileDataTest, SequentialKeepsEmptyLinesAndCycles) {
  ScratchDir dir;
  std::string path = dir.Write("abc.txt", "a\n\nb\n");
  PatternEngine engine;
  InitEngine(engine);
  EXPECT_EQ(Call(engine, "file", {path, "1"}), "a");
  EXPECT_EQ(engine.errorCode, 0);
  EXPECT_EQ(Values(engine, 4), (Lines{"", "b", "a", ""}));
}

TEST(FileDataTest, LineEnds) {
  // A final line without a line end counts; CR LF is one line end; a lone
  // CR is part of the line.
  struct Case {
    // Plain C strings, so no case here can contain a zero byte. The last case checks that bytes
    // above 0x7f come through unchanged.
    const char *bytes;
    Lines lines;
  } cases[] = {
      {"x\ny", {"x", "y"}},
      {"x\r\ny\r\n", {"x", "y"}},
      {"x\r\r\ny", {"x\r", "y"}},
      {"a\rb\n", {"a\rb"}},
      {"\n\n", {"", ""}},
      {"\xe9t\xe9\n", {"\xe9t\xe9"}},
  };
  for (const Case &c : cases) {
    ScratchDir dir;
    std::string path = dir.Write("f.txt", c.bytes);
    PatternEngine engine;
    InitEngine(engine);
    // The word TRUE switches on sequential reading just as "1" does.
    Lines got{Call(engine, "file", {path, "TRUE"})};
    // One draw fewer than there are lines, because Call has given the first line already.
    Lines more = Values(engine, static_cast<int>(c.lines.size()) - 1);
    got.insert(got.end(), more.begin(), more.end());
    EXPECT_EQ(got, c.lines) << c.bytes;
  }
}

// Without a flag the lines are drawn at random. With 201 draws from a fixed seed, each of the
// three lines must turn up, and nothing else may.
TEST(FileDataTest, RandomModeDrawsEveryLine) {
  ScratchDir dir;
  std::string path = dir.Write("r.txt", "p\nq\nr\n");
  PatternEngine engine;
  InitEngine(engine, 11);
  std::set<std::string> seen{Call(engine, "file", {path})};
  for (const std::string &v : Values(engine, 200))
    seen.insert(v);
  EXPECT_EQ(seen, (std::set<std::string>{"p", "q", "r"}));
}

TEST(FileDataTest, EvaluateFlagRunsLinesThroughASubEngine) {
  ScratchDir dir;
  std::string path = dir.Write("e.txt", "$RInt(1,9)\n[x]\n");
  PatternEngine engine;
  InitEngine(engine);
  Lines values{Call(engine, "file", {path, "1", "1"})};
  for (const std::string &v : Values(engine, 199))
    values.push_back(v);
  std::set<std::string> digits, options;
  // Reading is sequential over two lines, so even positions come from $RInt(1,9) and odd ones from
  // [x], which gives either x or nothing. That makes 100 values for each line.
  for (size_t i = 0; i < values.size(); ++i)
    (i % 2 == 0 ? digits : options).insert(values[i]);
  EXPECT_EQ(digits, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7",
                                           "8", "9"}));
  EXPECT_EQ(options, (std::set<std::string>{"", "x"}));
  EXPECT_EQ(engine.GeneratorCount(), 1u); // the lines' own generators live
                                          // in the sub-engine
}

TEST(FileDataTest, EvaluatedLinesKeepTheirGeneratorsAcrossValues) {
  // The generator made by the first evaluation serves every later one, so a
  // sequential list in the line advances instead of restarting.
  ScratchDir dir;
  std::string path = dir.Write("l.txt", "$List(1,p,q,r)\n");
  PatternEngine engine;
  InitEngine(engine);
  // The "0" asks for random reading, but with one line in the file the choice is always the same.
  // The order p, q, r, p therefore comes from the list alone.
  EXPECT_EQ(Call(engine, "file", {path, "0", "true"}), "p");
  EXPECT_EQ(Values(engine, 3), (Lines{"q", "r", "p"}));
  // Without the evaluate flag the line is given as written.
  PatternEngine plain;
  InitEngine(plain);
  EXPECT_EQ(Call(plain, "file", {path}), "$List(1,p,q,r)");
}

TEST(FileDataTest, BadSourcesReportAndGiveEmpty) {
  ScratchDir dir;
  // The explicit length keeps the zero byte and what follows it. Because of that byte the file is
  // refused with 1201, the same code as for a missing file or a folder.
  std::string binary = dir.Write("bin.dat", std::string("ab\0cd\n", 6));
  // A file with no content is a valid source: the values are empty and the code stays 0.
  std::string empty = dir.Write("empty.txt", "");
  struct Case {
    Lines params;
    int32_t code;
    std::string text;
  } cases[] = {
      {{}, 1200, "FileData: the function expects at least one parameter."},
      {{dir.Path("missing.txt")},
       1201,
       "FileData: could not access or open source file '" +
           dir.Path("missing.txt") + "'."},
      {{dir.path},
       1201,
       "FileData: could not access or open source file '" + dir.path + "'."},
      {{binary},
       1201,
       "FileData: could not access or open source file '" + binary + "'."},
      {{empty}, 0, ""},
  };
  for (const Case &c : cases) {
    PatternEngine engine;
    InitEngine(engine);
    EXPECT_EQ(Call(engine, "file", c.params), "");
    EXPECT_EQ(engine.errorCode, c.code);
    EXPECT_EQ(engine.errorText, c.text);
    EXPECT_EQ(engine.GeneratorCount(), 1u); // registered all the same
    EXPECT_EQ(Values(engine, 2), (Lines{"", ""}));
  }
}

TEST(FileGroupDataTest, TabDelimitedRecordServesGroupFields) {
  ScratchDir dir;
  std::string path = dir.Write("p.txt", "1\tAnn\tSmith\n\n2\tBob\tJones\n");
  PatternEngine engine;
  InitEngine(engine);
  // The parameters are the group number, the column that supplies the value, the path and the
  // sequential flag. Column 2 of the first line is Ann.
  EXPECT_EQ(Call(engine, "filegroup", {"4", "2", path, "1"}), "Ann");
  ValueGenerator *gen = engine.Generator(0);
  EXPECT_EQ(gen->groupId, 4);
  std::string field;
  gen->GetGroupValue(field, 3);
  EXPECT_EQ(field, "Smith");
  gen->GetGroupValue(field, 1);
  EXPECT_EQ(field, "1");
  // The record has three fields, so these indices are out of range. The variable still holds "1"
  // from the read above, so the empty result shows that it is overwritten.
  for (int bad : {0, 4, -1}) {
    gen->GetGroupValue(field, bad);
    EXPECT_EQ(field, "");
  }
  // The blank line between the two records is skipped: Bob follows Ann directly, and then the
  // cycle restarts.
  EXPECT_EQ(Values(engine, 2), (Lines{"Bob", "Ann"}));
}

// Parentheses and quotes around the delimiter are removed, and what remains may be longer than one
// character: with ", " the line "x, y,z" is cut once, not twice. Two delimiters in a row, or one
// at the end of the line, give an empty field.
TEST(FileGroupDataTest, DelimiterForms) {
  struct Case {
    const char *delimiter;
    const char *line;
    Lines fields;
  } cases[] = {
      {"(\";\")", "a;b;c", {"a", "b", "c"}},
      {"\";\"", "a;;b", {"a", "", "b"}},
      {"::", "a::b", {"a", "b"}},
      {"(\", \")", "x, y,z", {"x", "y,z"}},
      {";", "a;b;", {"a", "b", ""}},
      {"()", "a;b", {"a;b"}}, // nothing left: the line is one field
  };
  for (const Case &c : cases) {
    ScratchDir dir;
    std::string path = dir.Write("d.txt", std::string(c.line) + "\n");
    PatternEngine engine;
    InitEngine(engine);
    // The delimiter is the sixth parameter, so the evaluate flag must be given before it, here as
    // "0".
    Call(engine, "filegroup", {"1", "1", path, "1", "0", c.delimiter});
    EXPECT_EQ(engine.errorCode, 0);
    Lines fields;
    // Reads one index more than the line has fields, so that a surplus field would be noticed.
    for (int i = 1; i <= static_cast<int>(c.fields.size()) + 1; ++i) {
      std::string f;
      engine.Generator(0)->GetGroupValue(f, i);
      fields.push_back(f);
    }
    Lines expected = c.fields;
    expected.push_back(""); // one past the widest line
    EXPECT_EQ(fields, expected) << c.delimiter;
  }
}

TEST(FileGroupDataTest, EvaluateFlagEvaluatesOnlyTheValue) {
  ScratchDir dir;
  std::string path = dir.Write("g.txt", "$RInt(5,5)\t$RInt(6,6)\n");
  PatternEngine engine;
  InitEngine(engine);
  // $RInt(5,5) can give nothing but 5, so the result shows that the value was evaluated, while
  // field 2 comes back as it stands in the file.
  EXPECT_EQ(Call(engine, "filegroup", {"1", "1", path, "1", "1"}), "5");
  std::string field;
  engine.Generator(0)->GetGroupValue(field, 2);
  EXPECT_EQ(field, "$RInt(6,6)");
}

// Several layers are peeled off, here two pairs of parentheses and the quotes. The ends are
// trimmed separately and not as pairs: "a(b)" loses its closing parenthesis although its first
// character stops the trimming at the front.
TEST(FileGroupDataTest, DelimiterTextStripsEnclosing) {
  EXPECT_EQ(FileGroupData::DelimiterText("((\"|\"))"), "|");
  EXPECT_EQ(FileGroupData::DelimiterText("a(b)"), "a(b");
}

TEST(FileGroupDataTest, ShortLinesLeaveLaterColumnsShort) {
  ScratchDir dir;
  std::string path = dir.Write("s.txt", "a;1\nb\nc;3\n");
  PatternEngine engine;
  InitEngine(engine);
  // Column 2 holds only 1 and 3; the third line's group value for column 2
  // is read at row 2, which column 2 does not have.
  EXPECT_EQ(Call(engine, "filegroup", {"1", "1", path, "1", "", ";"}), "a");
  std::string f;
  engine.Generator(0)->GetGroupValue(f, 2);
  EXPECT_EQ(f, "1");
  // Two draws move from "a" past "b" to "c", which is row 2 counted from 0. Column 2 has rows 0
  // and 1.
  Values(engine, 2);
  engine.Generator(0)->GetGroupValue(f, 2);
  EXPECT_EQ(f, "");
  // A value column that is shorter cycles over its own entries.
  PatternEngine second;
  InitEngine(second);
  EXPECT_EQ(Call(second, "filegroup", {"1", "2", path, "1", "", ";"}), "1");
  EXPECT_EQ(Values(second, 2), (Lines{"3", "1"}));
}

TEST(FileGroupDataTest, ValueColumnOutOfRangeGivesEmptyWithoutError) {
  ScratchDir dir;
  std::string path = dir.Write("v.txt", "a\tb\n");
  // The line has columns 1 and 2, so "0" and "3" miss on either side, and "x" is not a number.
  // None of them counts as an error, since the file itself could be read.
  for (const char *column : {"0", "3", "x"}) {
    PatternEngine engine;
    InitEngine(engine);
    EXPECT_EQ(Call(engine, "filegroup", {"1", column, path}), "");
    EXPECT_EQ(engine.errorCode, 0);
  }
}

TEST(FileGroupDataTest, BadSourcesReportAndGiveEmpty) {
  ScratchDir dir;
  // Blank lines make no records, so this file behaves like an empty one: no values and code 0.
  std::string blank = dir.Write("blank.txt", "\n\n");
  struct Case {
    Lines params;
    int32_t code;
    std::string text;
  } cases[] = {
      {{"1", "1"},
       1300,
       "FileGroupData: the function expects at least 3 parameters."},
      {{"1", "1", dir.Path("none")},
       1301,
       "FileGroupData: could not open source file '" + dir.Path("none") +
           "'."},
      {{"1", "1", dir.path},
       1301,
       "FileGroupData: could not open source file '" + dir.path + "'."},
      {{"1", "1", blank}, 0, ""},
  };
  for (const Case &c : cases) {
    PatternEngine engine;
    InitEngine(engine);
    EXPECT_EQ(Call(engine, "filegroup", c.params), "");
    EXPECT_EQ(engine.errorCode, c.code);
    EXPECT_EQ(engine.errorText, c.text);
    // Filled beforehand so that the check fails if a generator without records leaves the string
    // untouched.
    std::string f = "x";
    engine.Generator(0)->GetGroupValue(f, 1);
    EXPECT_EQ(f, "");
  }
}

} // namespace
} // namespace bm
