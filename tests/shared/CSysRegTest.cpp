/*
 * Checks that CSysReg stores arbitrary text in a plain INI file and gets it back unchanged. Values
 * pass through escaping, a section and key lookup, and a write to disk that a second store object
 * then reads. Other tests feed hand-written text to Parse or compare the exact output of
 * Serialize. Reads and saves without a section name use the section last chosen with Section, so
 * the order of those calls matters.
 */
#include <gtest/gtest.h>

#include "shared/CSysReg.h"
#include "shared/Paths.h"
#include "shared/ScratchHome.h"

namespace bm {
namespace {

using test::ScratchHome;

// Texts that a line-based format could easily mangle.
const std::vector<std::string> &AwkwardTexts() {
  // The text with a NUL gives its length, 3 + 1 + 6 = 10 bytes, because a string built from the
  // bare literal would end at the NUL.
  static const std::vector<std::string> texts = {
      "",
      "plain",
      "line one\nline two\n",
      "windows\r\nline ends\r\n",
      "a=b=c",
      "[Section]",
      "; not a comment",
      "# not a comment",
      "  leading and trailing blanks  ",
      " ",
      "\ttabs\tinside\t",
      std::string("nul\0inside", 10),
      "back\\slash\\n not a newline",
      "ends in backslash\\",
      "\\x41 looks like an escape",
      "caf\xC3\xA9 \xE2\x82\xAC \xFF\xFE raw bytes",
      "\x01\x02\x1F\x7F controls",
      "SELECT * FROM t WHERE a = '$FILE_N$';\nGO\n",
      "$Lib(FirstNames) [x|y] {3}",
  };
  return texts;
}

TEST(CSysRegTest, EscapingRoundTripsEveryAwkwardText) {
  for (const std::string &text : AwkwardTexts()) {
    std::string escaped = CSysReg::EscapeValue(text);
    // A raw line break would split the entry in a format of one line per key, so neither kind may
    // be left after escaping.
    EXPECT_EQ(escaped.find('\n'), std::string::npos) << escaped;
    EXPECT_EQ(escaped.find('\r'), std::string::npos) << escaped;
    EXPECT_EQ(CSysReg::UnescapeValue(escaped), text) << escaped;
  }
  // All 256 byte values in one text.
  std::string all;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c)
    all += static_cast<char>(c);
  EXPECT_EQ(CSysReg::UnescapeValue(CSysReg::EscapeValue(all)), all);
}

TEST(CSysRegTest, FileRoundTripOfValuesKeysAndSections) {
  ScratchHome home;
  std::string path = home.File("store.ini");
  const auto &texts = AwkwardTexts();
  {
    // This store lives in its own block, so the one below has to take its values from the file and
    // not from memory.
    CSysReg store(path, 0);
    store.Section("Values");
    for (size_t i = 0; i < texts.size(); ++i)
      store.SaveByNo("v", static_cast<int>(i), std::string_view(texts[i]));
    // Awkward texts as key and section names too.
    for (size_t i = 1; i < texts.size(); ++i)
      store.Save(texts[i], "k=" + std::to_string(i), texts[i]);
    ASSERT_TRUE(store.Flush());
  }
  CSysReg store(path, 0);
  ASSERT_TRUE(store.FileWasRead());
  store.Section("Values");
  for (size_t i = 0; i < texts.size(); ++i) {
    // The start value differs from both the default and the stored text, so the empty text at
    // index 0 passes only if the read really sets out.
    std::string out = "unset";
    EXPECT_TRUE(store.ReadByNo("v", static_cast<int>(i), &out, "default"));
    EXPECT_EQ(out, texts[i]);
  }
  // Starts at 1 like the loop that wrote these sections, which left out the empty text at index 0
  // as a section name. The keys contain an equals sign, so a key has to be escaped as well as its
  // value.
  for (size_t i = 1; i < texts.size(); ++i) {
    std::string out;
    EXPECT_TRUE(store.Read(texts[i], "k=" + std::to_string(i), &out, ""))
        << "section " << CSysReg::EscapeValue(texts[i]);
    EXPECT_EQ(out, texts[i]);
  }
}

TEST(CSysRegTest, NumbersAndDefaults) {
  ScratchHome home;
  CSysReg store(home.File("s.ini"), CSysReg::kStartEmpty);
  store.Section("S");
  // This is 2^32 - 1, which fits an unsigned long but not a 32-bit int; the read into an int
  // further down relies on that.
  store.Save("u", 4294967295UL);
  store.Save("i", -17);
  store.Save("t", std::string_view("12abc"));
  unsigned long u = 0;
  int i = 0;
  EXPECT_TRUE(store.Read("u", &u, 5));
  EXPECT_EQ(u, 4294967295UL);
  EXPECT_TRUE(store.Read("i", &i, 5));
  EXPECT_EQ(i, -17);
  // Not a number of that kind: the default.
  EXPECT_FALSE(store.Read("t", &i, 5));
  EXPECT_EQ(i, 5);
  EXPECT_FALSE(store.Read("i", &u, 7)); // negative for an unsigned key
  EXPECT_EQ(u, 7u);
  EXPECT_FALSE(store.Read("u", &i, 9)); // out of int range
  EXPECT_EQ(i, 9);
  EXPECT_FALSE(store.Read("missing", &i, 3));
  EXPECT_EQ(i, 3);
  std::string text;
  EXPECT_FALSE(store.Read("Nowhere", "u", &text, "dflt"));
  EXPECT_EQ(text, "dflt");
  store.Section("Absent");
  EXPECT_FALSE(store.Read("u", &u, 11));
  EXPECT_EQ(u, 11u);
  EXPECT_FALSE(store.HasSection("Absent")); // reading creates nothing
}

TEST(CSysRegTest, NumberedKeysDoNotCollide) {
  ScratchHome home;
  CSysReg store(home.File("s.ini"), CSysReg::kStartEmpty);
  store.Section("S");
  // Name and number simply joined would give Col12 for both keys. The dot between them keeps
  // Col1.2 and Col.12 apart, so each read gets its own value back.
  store.SaveByNo("Col1", 2, 12);
  store.SaveByNo("Col", 12, 99);
  int value = 0;
  store.ReadByNo("Col1", 2, &value, 0);
  EXPECT_EQ(value, 12);
  store.ReadByNo("Col", 12, &value, 0);
  EXPECT_EQ(value, 99);
  // The result is the highest number in a key name, 12 from Col.12, and not the highest value, 99.
  EXPECT_EQ(store.MaxRowNumber(), 12);
}

TEST(CSysRegTest, HandWrittenAndDamagedText) {
  ScratchHome home;
  CSysReg store(home.File("s.ini"), CSysReg::kStartEmpty);
  store.Parse("; a comment\r\n"
              "top=before any section\n"
              "  [ First ]  \r\n"
              "  name = spaced value  \r\n"
              "path=C:\\data\\files\n"
              "line without equals sign\n"
              "hex=\\x4\n"
              "[Broken\n"
              "lost=1\n"
              "[Second]\n"
              "dup=1\n"
              "dup=2\n"
              "cut=trunc");
  std::string text;
  // A key above the first header belongs to the section with the empty name.
  EXPECT_TRUE(store.Read("", "top", &text, ""));
  EXPECT_EQ(text, "before any section");
  store.Section("First");
  EXPECT_TRUE(store.Read("name", &text, ""));
  EXPECT_EQ(text, "spaced value");
  EXPECT_TRUE(store.Read("path", &text, ""));
  EXPECT_EQ(text, "C:\\data\\files"); // unknown escapes keep the backslash
  EXPECT_TRUE(store.Read("hex", &text, ""));
  // An \x escape needs two hex digits; with only one the text stays as written.
  EXPECT_EQ(text, "\\x4");
  EXPECT_FALSE(store.Read("lost", &text, ""));
  // Keys below a broken header go nowhere, not into the section above.
  store.Section("Broken");
  EXPECT_FALSE(store.Read("lost", &text, ""));
  store.Section("Second");
  int dup = 0;
  store.Read("dup", &dup, 0);
  // When a key is repeated in a section, the later line wins.
  EXPECT_EQ(dup, 2);
  // The last line has no line break at its end and must still be taken.
  EXPECT_TRUE(store.Read("cut", &text, ""));
  EXPECT_EQ(text, "trunc");
}

TEST(CSysRegTest, StartEmptyDropsTheOldFileAndReadExistingKeepsIt) {
  ScratchHome home;
  std::string path = home.File("s.ini");
  {
    CSysReg store(path, 0);
    store.Save("Old", "k", "v");
    store.Save("Keep", "k", "v");
  } // the destructor writes pending changes
  {
    CSysReg store(path, 0);
    EXPECT_TRUE(store.HasSection("Old"));
    store.Save("Keep", "k2", "w");
    ASSERT_TRUE(store.Flush());
  }
  {
    // Starting empty ignores what the file holds, and the flush then replaces it. Old disappears,
    // and Keep comes back with only the key saved here, which is why k2 is not found below.
    CSysReg store(path, CSysReg::kStartEmpty);
    store.Save("Keep", "k", "new");
    ASSERT_TRUE(store.Flush());
  }
  CSysReg store(path, 0);
  EXPECT_EQ(store.SectionNames(), std::vector<std::string>{"Keep"});
  std::string text;
  EXPECT_FALSE(store.Read("Keep", "k2", &text, ""));
}

TEST(CSysRegTest, FormatIsPlainAndOrdered) {
  ScratchHome home;
  CSysReg store(home.File("s.ini"), CSysReg::kStartEmpty);
  store.SetHeaderComment("example");
  store.Save("Common", "a", 1UL);
  store.Section("Node1");
  store.Save("Name", std::string_view("x y"));
  store.SaveByNo("AttrOpt", 0, std::string_view("two\nlines"));
  // Sections and keys come out in the order they were first saved, with a blank line before each
  // header. The line break in the last value is written as a backslash and an n, so the value
  // stays on one line.
  EXPECT_EQ(store.Serialize(), "; example\n"
                               "\n"
                               "[Common]\n"
                               "a=1\n"
                               "\n"
                               "[Node1]\n"
                               "Name=x y\n"
                               "AttrOpt.0=two\\nlines\n");
}

} // namespace
} // namespace bm
