/*
 * Holds a VLibrary that exists only while it is open, so a null pointer means not open and Load
 * then adds nothing. Open creates it, and Load appends to the caller's phrases without clearing
 * them.
 */
#include "GenTmpl/ValuePhraseLibrary.h"

#include "GenTmpl/LibraryPath.h"
#include "GenTmpl/PhraseLibrary.h"
#include "GenTmpl/VLibrary.h"

namespace bm {

ValuePhraseLibrary::ValuePhraseLibrary() = default;
ValuePhraseLibrary::~ValuePhraseLibrary() {
  if (library)
    library->Close();
}

bool ValuePhraseLibrary::Open(const std::string &libraryPath) {
  if (library)
    return true;
  std::string path = libraryPath.empty() ? FindLibraryPath() : libraryPath;
  library = std::make_unique<VLibrary>();
  if (library->Open(path) != 0) {
    // Dropping the failed object lets a later Open try again, even with another path.
    library.reset();
    return false;
  }
  return true;
}

void ValuePhraseLibrary::Load(const std::string &language,
                              std::vector<std::string> &phrases) {
  if (library) {
    std::vector<std::string> loaded;
    LoadPhrases(*library, language, loaded);
    phrases.insert(phrases.end(), loaded.begin(), loaded.end());
  }
}

std::unique_ptr<PhraseLibrary> ValuePhraseLibrary::Make() {
  return std::make_unique<ValuePhraseLibrary>();
}

} // namespace bm
