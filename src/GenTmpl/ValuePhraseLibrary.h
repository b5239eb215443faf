// ValuePhraseLibrary: the $Text phrase loader over the value library's
// Phrases list. Each engine's phrase source keeps one, with a VLibrary of its
// own, opened on first use.
#pragma once

#include <memory>

#include "engine/PhraseSource.h"

namespace bm {

class VLibrary;

class ValuePhraseLibrary final : public PhraseLibrary {
public:
  ValuePhraseLibrary();
  ~ValuePhraseLibrary() override;

  bool Open(const std::string &libraryPath) override;
  void Load(const std::string &language,
            std::vector<std::string> &phrases) override;

  static std::unique_ptr<PhraseLibrary> Make();

private:
  std::unique_ptr<VLibrary> library;
};

} // namespace bm
