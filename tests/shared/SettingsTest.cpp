/*
 * Checks the settings store over cycles of saving and reading back. Each test makes its
 * ScratchHome before any _Settings, so that settings.ini lies in a folder of its own. A second
 * _Settings made after SaveData plays a later run of the program and can know only what reached
 * the file.
 */
#include <gtest/gtest.h>

#include "shared/Paths.h"
#include "shared/ScratchHome.h"
#include "shared/Settings.h"

namespace bm {
namespace {

using test::ScratchHome;

TEST(SettingsTest, LastSetThenSavedThenDefault) {
  ScratchHome home;
  {
    _Settings s;
    EXPECT_EQ(s.FilePath(), home.Path() + "/config/settings.ini");
    s.Add("n", S_NUMBER, 0, "7");
    s.Add("t", S_TEXT, 0, "dflt");
    EXPECT_EQ(s.getInt("n"), 7);
    EXPECT_EQ(s.getStr("t"), "dflt");
    s.setInt("n", -42);
    EXPECT_EQ(s.getInt("n"), -42);
    EXPECT_EQ(s.getStr("n"), "-42");
    ASSERT_TRUE(s.SaveData());
    s.setInt("n", 5); // set after saving, never saved
    EXPECT_EQ(s.getInt("n"), 5);
  }
  // The first object is gone by now. Reading -42 shows that the saved value beats the default 7,
  // and that the later 5 was not written when that object was destroyed.
  _Settings s;
  s.Add("n", S_NUMBER, 0, "7");
  s.Add("t", S_TEXT, 0, "dflt");
  EXPECT_EQ(s.getInt("n"), -42);
  EXPECT_EQ(s.getStr("t"), "dflt");
}

TEST(SettingsTest, TextValuesKeepEveryByte) {
  ScratchHome home;
  using namespace std::string_literals;
  // The s suffix keeps the full length of the literal; as a plain C string it would end at the
  // zero byte.
  const std::string awkward =
      "<?xml version=\"1.0\"?>\n\r\t \\n =[x]; #\0\xFF "s;
  {
    _Settings s;
    s.Add("h", S_TEXT, 0, "");
    s.setStr("h", awkward);
    ASSERT_TRUE(s.SaveData());
  }
  _Settings s;
  EXPECT_EQ(s.getStr("h"), awkward); // readable before it is declared
}

TEST(SettingsTest, NumbersReadLikeTheCLibrary) {
  ScratchHome home;
  _Settings s;
  struct Case {
    const char *text;
    int value;
  } cases[] = {{"12", 12},          {"  -3x", -3},
               {"abc", 0},          {"", 0},
               {"+8", 8},           {"99999999999999", 2147483647},
               {"-99999999999999", -2147483647 - 1}};
  for (const Case &c : cases) {
    // The key is never declared, and getInt converts whatever text is stored: "  -3x" skips the
    // blanks and stops at the x, giving -3, while numbers out of range end at the limits of int.
    s.setStr("k", c.text);
    EXPECT_EQ(s.getInt("k"), c.value) << c.text;
  }
  EXPECT_EQ(s.getInt("never declared"), 0);
  EXPECT_EQ(s.getStr("never declared"), "");
}

TEST(SettingsTest, UnknownKeysInTheFileSurviveASave) {
  ScratchHome home;
  {
    _Settings s;
    s.setStr("fromNewerVersion", "kept");
    ASSERT_TRUE(s.SaveData());
  }
  {
    // This object never mentions the other key, so its save has to carry over an entry it knows
    // only from the file.
    _Settings s;
    s.Add("mine", S_TEXT, 0, "");
    s.setStr("mine", "x");
    ASSERT_TRUE(s.SaveData());
  }
  _Settings s;
  EXPECT_EQ(s.getStr("fromNewerVersion"), "kept");
  EXPECT_EQ(s.getStr("mine"), "x");
}

TEST(SettingsTest, FailedSaveReportsAndKeepsValues) {
  ScratchHome home;
  // A file where the config folder should be.
  ASSERT_TRUE(AtomicWriteFile(home.File("config"), "in the way"));
  _Settings s;
  s.setStr("k", "v");
  std::string error;
  EXPECT_FALSE(s.SaveData(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(s.getStr("k"), "v");
}

} // namespace
} // namespace bm
