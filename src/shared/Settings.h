// _Settings: the user's settings, a flat set of declared keys kept in a
// plain-text file (ConfigDir()/settings.ini, section "Settings").
//
// A getter returns the last value set, else the one saved by an earlier run,
// else the declared default. Values may hold any bytes.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bm {

enum S_TYPE : int { S_TEXT = 0, S_NUMBER = 1 };

class _Settings {
public:
  // The store in ConfigDir()/settings.ini, loaded at once.
  _Settings();
  // A store in the given file, loaded at once.
  explicit _Settings(std::string filePath);

  // Declares a key with its kind and default. Declaring a key again
  // replaces kind and default and keeps its values.
  void Add(std::string_view key, S_TYPE type, int flags,
           std::string_view defaultText);

  // Numbers are read from the text with the C library's decimal rules
  // (blanks, sign, digits; none give 0). Unknown keys read as 0 and "".
  int getInt(std::string_view key) const;
  std::string getStr(std::string_view key) const;
  void setInt(std::string_view key, int value);
  void setStr(std::string_view key, std::string_view value);

  // Writes every key that was set or saved before (declared or not), keeping
  // the file intact on failure. Returns true on success.
  bool SaveData(std::string *error = nullptr);
  // Re-reads the file; values set since are kept. False when the file
  // exists but cannot be read; a missing file is an empty store.
  bool Load();

  const std::string &FilePath() const { return filePath_; }
  bool IsDeclared(std::string_view key) const;

private:
  struct Entry {
    S_TYPE type = S_TEXT;
    bool declared = false;
    bool isSet = false;
    bool isSaved = false;
    std::string defaultText;
    std::string setText;
    std::string savedText;
  };
  const Entry *Find(std::string_view key) const;
  Entry &Get(std::string_view key);
  const std::string *Current(std::string_view key) const;

  std::string filePath_;
  std::vector<std::string> order_; // declaration (then first-seen) order
  std::unordered_map<std::string, Entry> entries_;
};

} // namespace bm
