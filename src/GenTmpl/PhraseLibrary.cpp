/*
 * Builds the SQL condition for a language and has a VLibrary fill the phrase list with it, opening
 * the library on first need and keeping it in the caller's pointer for later calls.
 */
#include "GenTmpl/PhraseLibrary.h"

#include "GenTmpl/VLibrary.h"

namespace bm {

std::string PhraseCondition(std::string_view language) {
  if (language.empty())
    return {};
  std::string c = "Language='";
  for (char ch : language) {
    c += ch;
    // The language a'b gives Language='a''b'.
    if (ch == '\'')
      c += '\'';
  }
  return c + "'";
}

void LoadPhrases(VLibrary &library, std::string_view language,
                 std::vector<std::string> &phrases) {
  phrases.clear();
  // A failed read leaves the list empty; the result says nothing more.
  library.LoadList("Phrases", "Phrase", PhraseCondition(language), phrases);
}

bool LoadLibraryPhrases(std::unique_ptr<VLibrary> &library,
                        const std::string &path, std::string_view language,
                        std::vector<std::string> &phrases) {
  if (!library) {
    library = std::make_unique<VLibrary>();
    if (library->Open(path) != 0) {
      // An emptied pointer makes the next call try the open again.
      library.reset();
      phrases.clear();
      return false;
    }
  }
  LoadPhrases(*library, language, phrases);
  return true;
}

} // namespace bm
