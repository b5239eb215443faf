// PhraseSource: the phrase list behind $Text, one per engine. The list is
// filled once, by the first call that finds it empty: from a text file (one
// phrase per line) when the language parameter names an existing file, else
// from the value library through a pluggable loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PatternEngine.h"

namespace bm {

// Reads the phrases of one language from the value library. The value
// library registers a factory for it; without one, library mode finds no
// phrases.
class PhraseLibrary {
public:
  virtual ~PhraseLibrary() = default;
  // Opens the library at path on first use; false when it cannot.
  virtual bool Open(const std::string &libraryPath) = 0;
  // Appends the phrases of `language` (all of them when empty).
  virtual void Load(const std::string &language,
                    std::vector<std::string> &phrases) = 0;
};

using PhraseLibraryFactory = std::unique_ptr<PhraseLibrary> (*)();

class PhraseSource final : public EngineExtension {
public:
  static void SetLibraryFactory(PhraseLibraryFactory factory);

  // Whole phrases joined by blanks, never longer than maxLength.
  // `language` is the parameter as written.
  void Generate(std::string &out, int64_t maxLength, std::string_view language,
                const std::string &libraryPath);

  const std::vector<std::string> &Phrases() const { return phrases; }

  // A phrase file larger than this is read only up to it.
  static constexpr size_t kMaxFileBytes = size_t{32} << 20;
  // Choices in a row that do not fit before the text is given as it is.
  static constexpr int kMisses = 20;

private:
  void Fill(std::string_view language, const std::string &libraryPath);
  void ReadFile(const std::string &path);

  std::vector<std::string> phrases;
  std::unique_ptr<PhraseLibrary> library;
};

} // namespace bm
