#include "engine/PhraseSource.h"

#include "GenTmpl/ValuePhraseLibrary.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sys/stat.h>

#include "engine/Random.h"

namespace bm {
namespace {

PhraseLibraryFactory &Factory() {
  // The value library's Phrases list unless a caller plugs in another.
  static PhraseLibraryFactory factory = ValuePhraseLibrary::Make;
  return factory;
}

bool IsRegularFile(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void PhraseSource::SetLibraryFactory(PhraseLibraryFactory factory) {
  Factory() = factory;
}

void PhraseSource::ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return;
  std::string line;
  size_t total = 0;
  while (total < kMaxFileBytes && std::getline(in, line)) {
    total += line.size() + 1;
    size_t end = line.find_last_not_of(" \t\r\n");
    line.erase(end == std::string::npos ? 0 : end + 1);
    phrases.push_back(line);
  }
}

void PhraseSource::Fill(std::string_view language,
                        const std::string &libraryPath) {
  // The file test uses the parameter as written, since paths are case
  // sensitive here; the library's language codes are upper case.
  std::string asWritten(language);
  if (IsRegularFile(asWritten)) {
    ReadFile(asWritten);
    return;
  }
  if (!library) {
    if (!Factory())
      return;
    library = Factory()();
    if (!library || !library->Open(libraryPath)) {
      library.reset(); // retried by the next call
      return;
    }
  }
  std::string upper(language);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  library->Load(upper, phrases);
}

void PhraseSource::Generate(std::string &out, int64_t maxLength,
                            std::string_view language,
                            const std::string &libraryPath) {
  out.clear();
  if (phrases.empty())
    Fill(language, libraryPath);
  if (phrases.empty() || maxLength <= 0)
    return;
  size_t n = static_cast<size_t>(maxLength);
  int misses = 0;
  while (misses < kMisses) {
    const std::string &phrase =
        phrases[static_cast<size_t>(RandomDraw()) % phrases.size()];
    // An empty phrase on an empty text would add nothing: it counts as a
    // choice that does not fit, so the loop always ends.
    bool progress = !out.empty() || !phrase.empty();
    if (progress && out.size() + phrase.size() < n) {
      if (!out.empty())
        out.push_back(' ');
      out += phrase;
      misses = 0;
    } else {
      ++misses;
    }
  }
}

} // namespace bm
