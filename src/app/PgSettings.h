// PgSettings: owner of the settings store. Its construction declares every
// settings key with its default; it also keeps the list of recent project
// files. The window page that shows some of the settings builds on it.
#pragma once

#include <string>
#include <string_view>

#include "shared/Settings.h"

namespace bm {

class PgSettings {
public:
  // The user's store (ConfigDir()/settings.ini).
  PgSettings();
  // A store in the given file.
  explicit PgSettings(std::string settingsFile);
  virtual ~PgSettings() = default;

  _Settings &Store() { return settings_; }
  const _Settings &Store() const { return settings_; }

  // Puts path first in Profile0..Profile9 unless it is already one of them
  // (then nothing changes), records it with the desktop and saves the
  // settings.
  void AddToRecent(std::string_view path);

  static constexpr int kRecentCount = 10;

private:
  void DeclareKeys();

  _Settings settings_;
};

} // namespace bm
