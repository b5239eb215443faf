#include "shared/XmlDocumentReader.h"

#include <fstream>
#include <sys/stat.h>

namespace bm {

namespace {

constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single;

// Line and column (both from 1) reached after the bytes fed so far.
struct LineCounter {
  size_t line = 1, column = 1;
  void Feed(const char *bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (bytes[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
  }
  std::string Text() const {
    return " at line " + std::to_string(line) + ", column " +
           std::to_string(column);
  }
};

// The position of a byte offset, counted over `text`.
std::string Position(std::string_view text, size_t offset) {
  LineCounter counter;
  counter.Feed(text.data(), offset > text.size() ? text.size() : offset);
  return counter.Text();
}

// Same, reading the file in blocks so that a large file is not held twice.
std::string FilePosition(const std::string &path, size_t offset) {
  std::ifstream in(path, std::ios::binary);
  LineCounter counter;
  size_t seen = 0;
  char block[65536];
  while (seen < offset && in) {
    in.read(block, sizeof block);
    size_t got = static_cast<size_t>(in.gcount());
    if (got > offset - seen)
      got = offset - seen;
    counter.Feed(block, got);
    seen += got;
  }
  return counter.Text();
}

} // namespace

int XmlDocumentReader::Load(const std::string &path) {
  Release();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    errorDescription = "Cannot open file '" + path + "'.";
    return 1;
  }
  // pugixml reads the file into one buffer that it parses in place.
  pugi::xml_parse_result result = document.load_file(path.c_str(), kParseOptions);
  if (!result) {
    if (result.status == pugi::status_file_not_found ||
        result.status == pugi::status_io_error) {
      errorDescription = "Cannot read file '" + path + "'.";
    } else {
      errorDescription = std::string(result.description()) +
                         FilePosition(path, static_cast<size_t>(result.offset));
    }
    document.reset();
    return 1;
  }
  return Finish();
}

int XmlDocumentReader::LoadText(std::string_view text) {
  Release();
  pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), kParseOptions);
  if (!result) {
    errorDescription = std::string(result.description()) +
                       Position(text, static_cast<size_t>(result.offset));
    document.reset();
    return 1;
  }
  return Finish();
}

int XmlDocumentReader::Finish() {
  root = document.document_element();
  if (!root) {
    errorDescription = "No document element found";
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
