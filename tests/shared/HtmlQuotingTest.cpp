/*
 * Checks HTML::Quoting against fixed expectations and against Reference, a plain model, on random
 * texts. Quoted hands each call an empty string, so its result is just what that one call
 * appended; the append test calls the function directly with a string that already has content.
 */
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "shared/HtmlQuoting.h"

namespace bm {
namespace {

std::string Quoted(std::string_view value) {
  std::string out;
  HTML::Quoting(value, out);
  return out;
}

// The obvious character-by-character version, to compare against.
std::string Reference(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += c;
    }
  }
  return out;
}

TEST(HtmlQuotingTest, ReplacesTheFiveCharacters) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"a & b", "a &amp; b"},
      {"<tag attr=\"v\">", "&lt;tag attr=&quot;v&quot;&gt;"},
      {"it's", "it&#39;s"},
      {"&amp;", "&amp;amp;"},
      {"&&&&&&&&&", "&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;&amp;"},
      {"\xC3\xA9\xFF\x01", "\xC3\xA9\xFF\x01"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Quoted(c.in), c.out) << c.in;
  // The length 3 is given because a bare literal would end at the zero byte. The expected text has
  // 6 bytes: the letter, the zero byte and the four of the replaced sign.
  std::string withNul("a\0<", 3);
  EXPECT_EQ(Quoted(withNul), std::string("a\0&lt;", 6));
}

TEST(HtmlQuotingTest, AppendsToWhatIsThere) {
  std::string out = "x=\"";
  HTML::Quoting("<1>", out);
  EXPECT_EQ(out, "x=\"&lt;1&gt;");
}

// Specials at every position around the eight-byte steps.
TEST(HtmlQuotingTest, MatchesTheReferenceOnRandomTexts) {
  // A fixed seed, so that a failing text can be produced again.
  RandomSeed(1234);
  const char alphabet[] = "ab&<>\"'\x80\xFF\x00 ";
  for (int round = 0; round < 2000; ++round) {
    size_t length = RandomBelow(40);
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      // Mostly plain bytes, so that long clean runs occur too.
      int pick = RandomBelow(100);
      // The subtraction drops the literal's closing zero but keeps the zero byte inside it, which
      // leaves 11 bytes to pick from.
      text += pick < 80 ? 'x' : alphabet[RandomBelow(sizeof alphabet - 1)];
    }
    ASSERT_EQ(Quoted(text), Reference(text)) << text;
  }
}

} // namespace
} // namespace bm
