// XMLData ($XML): the values of the nodes that an XPath 1.0 expression
// selects in an XML file, one chosen at random per value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace pugi {
class xml_document;
}

namespace bm {

class XMLData final : public ValueGenerator {
public:
  // Parameters: file path, XPath expression.
  XMLData(const std::vector<std::string> &params, std::string &errorText,
          int32_t &errorCode);

  void NextValue(std::string &out) override;

  // The values that `xpath` selects in a loaded document, in document order:
  // an element's (or the document's) text with that of all its descendants,
  // an attribute's value, a text, comment or instruction node's own text.
  // An expression that does not compile or is not a node set selects
  // nothing.
  static std::vector<std::string> SelectValues(pugi::xml_document &document,
                                               const std::string &xpath);

private:
  std::vector<std::string> values;
};

} // namespace bm
