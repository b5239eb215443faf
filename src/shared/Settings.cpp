/*
 * Keeps three texts for a key, set, saved and default, and reads them in that order. Construction
 * loads the file into the saved texts, while the setters touch only the set ones, so a later Load
 * does not undo them. SaveData writes the file and then copies the set texts to the saved ones.
 * Numbers are held as text and converted on reading.
 */
#include "shared/Settings.h"

#include <cctype>
#include <climits>
#include <string>

#include "shared/CSysReg.h"
#include "shared/Paths.h"
#include "shared/NumberText.h"

namespace bm {
namespace {

constexpr const char *kSection = "Settings";

} // namespace

_Settings::_Settings() : _Settings(JoinPath(ConfigDir(), "settings.ini")) {}

_Settings::_Settings(std::string filePath) : filePath_(std::move(filePath)) {
  Load();
}

void _Settings::Add(std::string_view key, S_TYPE type, int,
                    std::string_view defaultText) {
  Entry &entry = Get(key);
  entry.type = type;
  entry.declared = true;
  entry.defaultText.assign(defaultText);
}

const _Settings::Entry *_Settings::Find(std::string_view key) const {
  auto it = entries_.find(std::string(key));
  return it == entries_.end() ? nullptr : &it->second;
}

// Unlike Find, this creates a missing key. The key enters order_ only at that moment, so order_
// has no duplicates and entries_.at() in SaveData finds each of its keys.
_Settings::Entry &_Settings::Get(std::string_view key) {
  auto [it, added] = entries_.try_emplace(std::string(key));
  if (added)
    order_.push_back(it->first);
  return it->second;
}

// The pointer leads into the entry itself, so it must be used before that entry is changed.
const std::string *_Settings::Current(std::string_view key) const {
  const Entry *entry = Find(key);
  if (!entry)
    return nullptr;
  if (entry->isSet)
    return &entry->setText;
  if (entry->isSaved)
    return &entry->savedText;
  return &entry->defaultText;
}

bool _Settings::IsDeclared(std::string_view key) const {
  const Entry *entry = Find(key);
  return entry && entry->declared;
}

int _Settings::getInt(std::string_view key) const {
  const std::string *text = Current(key);
  return text ? ReadInt32(*text) : 0;
}

std::string _Settings::getStr(std::string_view key) const {
  const std::string *text = Current(key);
  return text ? *text : std::string();
}

void _Settings::setInt(std::string_view key, int value) {
  setStr(key, std::to_string(value));
}

void _Settings::setStr(std::string_view key, std::string_view value) {
  Entry &entry = Get(key);
  entry.isSet = true;
  entry.setText.assign(value);
}

bool _Settings::SaveData(std::string *error) {
  size_t slash = filePath_.rfind('/');
  if (slash != std::string::npos && slash > 0)
    MakeDirectories(std::string_view(filePath_).substr(0, slash));
  CSysReg store(filePath_, CSysReg::kStartEmpty);
  store.SetHeaderComment("Brindlemark settings");
  store.Section(kSection);
  // Keys that have only a default are left out, so a default changed later in the program still
  // takes effect for them.
  for (const std::string &key : order_) {
    const Entry &entry = entries_.at(key);
    if (entry.isSet)
      store.Save(key, std::string_view(entry.setText));
    else if (entry.isSaved)
      store.Save(key, std::string_view(entry.savedText));
  }
  if (!store.Flush(error))
    return false;
  // Runs only after a successful Flush, so a failed save leaves the saved texts as they were.
  for (auto &[key, entry] : entries_) {
    if (entry.isSet) {
      entry.savedText = entry.setText;
      entry.isSaved = true;
    }
  }
  return true;
}

bool _Settings::Load() {
  if (!FileExists(filePath_))
    return true;
  CSysReg store(filePath_, CSysReg::kReadExisting);
  if (!store.FileWasRead())
    return false;
  if (const CSysReg::Items *items = store.SectionItems(kSection)) {
    for (const auto &[key, value] : *items) {
      // Get also takes in keys that are not declared yet; a later Add fills in their default and
      // keeps the saved text.
      Entry &entry = Get(key);
      entry.isSaved = true;
      entry.savedText = value;
    }
  }
  return true;
}

} // namespace bm
