/*
 * Declares the settings keys with their defaults and maintains the recent project list inside the
 * same store. Both constructors go through DeclareKeys, so the profile entries exist before
 * AddToRecent reads or shifts them. A path that is added is saved at once.
 */
#include "app/PgSettings.h"

#include <string>

#include "shared/DesktopIntegration.h"

namespace bm {
namespace {

std::string ProfileKey(int i) { return "Profile" + std::to_string(i); }

} // namespace

PgSettings::PgSettings() { DeclareKeys(); }

PgSettings::PgSettings(std::string settingsFile)
    : settings_(std::move(settingsFile)) {
  DeclareKeys();
}

void PgSettings::DeclareKeys() {
  for (int i = 0; i < kRecentCount; ++i)
    settings_.Add(ProfileKey(i), S_TEXT, 0, "");
  settings_.Add("LastFile", S_TEXT, 0, "");
  settings_.Add("bXmlHeader", S_NUMBER, 0, "1");
  settings_.Add("XmlHeaderText", S_TEXT, 0,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  settings_.Add("TreeIcons", S_NUMBER, 0, "1");
  settings_.Add("IndentNodes", S_NUMBER, 0, "1");
  settings_.Add("IsConnected", S_NUMBER, 0, "0");
  settings_.Add("ACW1", S_NUMBER, 0, "100");
  settings_.Add("ACW2", S_NUMBER, 0, "35");
  settings_.Add("ACW3", S_NUMBER, 0, "110");
  settings_.Add("ACW4", S_NUMBER, 0, "90");
}

void PgSettings::AddToRecent(std::string_view path) {
  for (int i = 0; i < kRecentCount; ++i)
    if (settings_.getStr(ProfileKey(i)) == path)
      return;
  // Copies from the last slot down, so that each entry is read before it is overwritten: Profile8
  // goes to Profile9 first, and the former Profile9 drops out.
  for (int i = kRecentCount - 1; i > 0; --i)
    settings_.setStr(ProfileKey(i), settings_.getStr(ProfileKey(i - 1)));
  settings_.setStr(ProfileKey(0), path);
  AddToRecentDocuments(path);
  settings_.SaveData();
}

} // namespace bm
