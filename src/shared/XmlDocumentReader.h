// XmlDocumentReader: loads an XML file into a DOM and hands out its document
// element. Used by the structure imports and the XML value source.
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace bm {

class XmlDocumentReader {
public:
  // Loads the file; 0 on success. On failure errorDescription names the
  // parser's reason and the line and column.
  int Load(const std::string &path);
  // Parses a document held in memory; same results as Load.
  int LoadText(std::string_view text);

  pugi::xml_node DocumentElement() const { return root; }
  pugi::xml_document &Document() { return document; }
  void Release();

  std::string errorDescription;

private:
  int Finish();

  pugi::xml_document document;
  pugi::xml_node root;
};

} // namespace bm
