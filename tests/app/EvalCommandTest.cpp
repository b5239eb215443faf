/*
 * Calls RunEvalCommand inside the test process, with temporary files in place of the console
 * streams. Eval hands over a pattern and a count, then gathers the status and both texts for exact
 * comparison. Random values depend on state outside Eval, so a test that needs repeatable ones
 * calls RandomSeed first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/EvalCommand.h"
#include "engine/Random.h"

namespace bm {
namespace {

std::string ReadAll(std::FILE *f) {
  // The command leaves the position at the end, and a stream must be repositioned between writing
  // and reading.
  std::rewind(f);
  std::string s;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    s.append(buffer, n);
  return s;
}

struct EvalRun {
  int status;
  std::string out, err;
};

EvalRun Eval(const std::string &pattern, long count) {
  std::FILE *out = std::tmpfile();
  std::FILE *err = std::tmpfile();
  EvalRun r;
  r.status = RunEvalCommand(pattern, count, out, err);
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  std::fclose(out);
  std::fclose(err);
  return r;
}

TEST(EvalCommandTest, PrintsRawValuesOnePerLine) {
  EvalRun r = Eval("<a&b|a&b>-$RInt(7,7)", 3);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Both choices and both limits are equal, so each line is a&b-7 plus a newline: 6 bytes.
  ASSERT_EQ(r.out.size(), 3 * 6u);
  EXPECT_EQ(r.out.substr(1, 5), "&b-7\n"); // no HTML quoting
}

TEST(EvalCommandTest, SameSeedSameValues) {
  RandomSeed(99);
  EvalRun first = Eval("N{=12}", 2);
  RandomSeed(99);
  EvalRun second = Eval("N{=12}", 2);
  EXPECT_EQ(first.out, second.out);
}

TEST(EvalCommandTest, ReportsEachError) {
  EvalRun r = Eval("x$Nope()", 2);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "x\nx\n");
  const std::string line =
      "error 100: Function: could not recognize 'Nope' as correct function "
      "name.\n";
  EXPECT_EQ(r.err, line + line);
}

} // namespace
} // namespace bm
