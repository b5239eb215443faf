#include "shared/XmlDocumentReader.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace bm {

int XmlDocumentReader::Load(const std::string &path) {
  Release();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    errorDescription = "Cannot open file '" + path + "'.";
    return 1;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errorDescription = "Cannot read file '" + path + "'.";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  return LoadText(text);
}

int XmlDocumentReader::LoadText(std::string_view text) {
  Release();
  pugi::xml_parse_result result = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  return Finish(result, text);
}

int XmlDocumentReader::Finish(const pugi::xml_parse_result &result,
                              std::string_view text) {
  if (!result) {
    // pugixml reports a byte offset; turn it into line and column.
    size_t offset = static_cast<size_t>(result.offset);
    if (offset > text.size())
      offset = text.size();
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    errorDescription = std::string(result.description()) + " at line " +
                       std::to_string(line) + ", column " +
                       std::to_string(column);
    document.reset();
    return 1;
  }
  root = document.document_element();
  if (!root) {
    errorDescription = "No document element";
    return 1;
  }
  errorDescription.clear();
  return 0;
}

void XmlDocumentReader::Release() {
  document.reset();
  root = pugi::xml_node();
}

} // namespace bm
