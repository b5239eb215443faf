#include <gtest/gtest.h>

#include "engine/SafeFormat.h"

namespace bm {
namespace {

struct IntCase {
  const char *fmt;
  int64_t value;
  const char *expected;
};

TEST(SafeFormatTest, IntegerValue) {
  const IntCase cases[] = {
      {"%I64d", 5000000000LL, "5000000000"},
      {"%lld", -5000000000LL, "-5000000000"},
      {"%d", 5000000000LL, "705032704"}, // low 32 bits
      {"%02d", 7, "07"},
      {"%-4d|", 7, "7   |"},
      {"%+d", 7, "+7"},
      {"%x", 255, "ff"},
      {"%04X", 255, "00FF"},
      {"%hd", 65537, "1"},
      {"%ld", 1, "1"},
      {"%f", 3, "3.000000"},
      {"%.2f", 3, "3.00"},
      {"%s", 42, "42"},
      {"[%5s]", 42, "[   42]"},
      {"no conversion", 1, "no conversion"},
      {"100%%", 1, "100%"},
      {"%d%%", 9, "9%"},
      {"%s%s%n", 1, "1%s%n"},
      {"%n%d", 3, "%n3"},
      {"%p", 3, "%p"},
      {"%*d", 3, "%*d"},
      {"%", 3, "%"},
      {"abc%", 3, "abc%"},
      {"%5", 3, "%5"},
      {"%c", 65, "A"},
      {"%d and %d", 4, "4 and %d"},
      {"", 4, ""},
  };
  for (const IntCase &c : cases) {
    std::string out = "<";
    SafeFormatInt(c.fmt, c.value, out);
    EXPECT_EQ(out, std::string("<") + c.expected) << c.fmt;
  }
}

TEST(SafeFormatTest, RealAndTextValues) {
  std::string out;
  SafeFormatReal("%d", 3.99, out);
  EXPECT_EQ(out, "3");
  out.clear();
  SafeFormatReal("%d", -3.99, out);
  EXPECT_EQ(out, "-3");
  out.clear();
  SafeFormatReal("%.2f", 2.5, out);
  EXPECT_EQ(out, "2.50");
  out.clear();
  SafeFormatReal("%s", 2.5, out);
  EXPECT_EQ(out, "2.5");
  out.clear();
  SafeFormatReal("%I64d", 1e300, out); // saturates instead of overflowing
  EXPECT_EQ(out, "9223372036854775807");
  out.clear();
  SafeFormatText("[%s]", "xyz", out);
  EXPECT_EQ(out, "[xyz]");
  out.clear();
  SafeFormatText("%.2s|%-4s|", "xyz", out);
  EXPECT_EQ(out, "xy|%-4s|");
  out.clear();
  SafeFormatText("%05d", " 42abc", out);
  EXPECT_EQ(out, "00042");
  out.clear();
  SafeFormatText("%.1f", "2.25e1", out);
  EXPECT_EQ(out, "22.5");
}

TEST(SafeFormatTest, HugeFieldsAreCapped) {
  std::string out;
  SafeFormatInt("%99999999999999d", 1, out);
  EXPECT_EQ(out.size(), static_cast<size_t>(kSafeFormatMaxField));
  out.clear();
  SafeFormatReal("%.99999999f", 1.0, out);
  EXPECT_EQ(out.size(), 2 + static_cast<size_t>(kSafeFormatMaxField));
  out.clear();
  SafeFormatReal("%f", 1e308, out); // longer than the stack buffer
  EXPECT_EQ(out.size(), 316u);
  out.clear();
  SafeFormatText("%9999999s", "a", out);
  EXPECT_EQ(out.size(), static_cast<size_t>(kSafeFormatMaxField));
}

} // namespace
} // namespace bm
