// The library side of $Text: the phrases of one language from the value
// library's Phrases list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

class VLibrary;

// The Phrases condition for a language: Language='<language>' with its
// single quotes doubled, so that any text stays one SQL literal; no
// condition for an empty language.
std::string PhraseCondition(std::string_view language);

// Fills phrases with the library's phrases in `language` (all languages when
// it is empty). Nothing is reported: a failed read leaves phrases empty.
void LoadPhrases(VLibrary &library, std::string_view language,
                 std::vector<std::string> &phrases);

// As above, first making and opening `library` on `path` when there is none.
// False, with `library` left empty, when the file cannot be opened.
bool LoadLibraryPhrases(std::unique_ptr<VLibrary> &library,
                        const std::string &path, std::string_view language,
                        std::vector<std::string> &phrases);

} // namespace bm
