/*
 * Loads an XML file once, in the constructor, and turns the nodes an XPath expression selects into
 * plain strings. The parsed document is released straight afterwards, and later calls only draw
 * from the stored strings. A failed construction or an empty selection leaves that list empty, so
 * the generator then gives empty strings.
 */
#include "datagen/XMLData.h"

#include "datagen/SourceParams.h"

#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Random.h"
#include "shared/XmlDocumentReader.h"

namespace bm {
namespace {

bool IsReadableFile(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), R_OK) == 0;
}

// Appends the character data below `node`, in document order. Iterative, so
// a deeply nested document cannot exhaust the stack.
void AppendDescendantText(pugi::xml_node node, std::string &out) {
  pugi::xml_node current = node.first_child();
  while (current) {
    pugi::xml_node_type type = current.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata)
      out += current.value();
    // An element without children falls through to the sibling step below.
    if (type == pugi::node_element && current.first_child()) {
      current = current.first_child();
      continue;
    }
    // Climbs until some ancestor has a next sibling, stopping at node so that text outside it is
    // not taken. For <a>x<b>y</b>z</a>, the walk climbs from y to b, moves on to z, and the result
    // is "xyz".
    while (current && current != node && !current.next_sibling())
      current = current.parent();
    if (!current || current == node)
      break;
    current = current.next_sibling();
  }
}

// Attributes are tested first because an XPath result holds either an attribute or a node, and
// node() is null for an attribute.
std::string NodeValue(const pugi::xpath_node &selected) {
  if (selected.attribute())
    return selected.attribute().value();
  pugi::xml_node node = selected.node();
  switch (node.type()) {
  case pugi::node_element:
  case pugi::node_document: {
    std::string text;
    AppendDescendantText(node, text);
    return text;
  }
  case pugi::node_pcdata:
  case pugi::node_cdata:
  case pugi::node_comment:
  case pugi::node_pi:
    return node.value();
  default:
    return {};
  }
}

} // namespace

std::vector<std::string> XMLData::SelectValues(pugi::xml_document &document,
                                               const std::string &xpath) {
  std::vector<std::string> found;
  try {
    pugi::xpath_query query(xpath.c_str());
    // An expression such as count(//a) yields a number, not nodes, and so selects nothing.
    if (!query || query.return_type() != pugi::xpath_type_node_set)
      return found;
    pugi::xpath_node_set nodes = query.evaluate_node_set(document);
    // An evaluated node set is not guaranteed to be in document order until it is sorted.
    nodes.sort();
    found.reserve(nodes.size());
    for (const pugi::xpath_node &node : nodes)
      found.push_back(NodeValue(node));
  } catch (const pugi::xpath_exception &) {
    // Clearing drops values gathered before the failure, so a partial list is not returned.
    found.clear();
  } catch (const std::bad_alloc &) {
    found.clear();
  }
  return found;
}

XMLData::XMLData(const std::vector<std::string> &params,
                 std::string &errorText, int32_t &errorCode) {
  if (params.size() != 2) {
    errorText = "XMLData: the function has two parameters.";
    errorCode = 2500;
    return;
  }
  const std::string &path = params[0];
  if (!IsReadableFile(path)) {
    errorText = "XMLData: '" + path + "' file inaccesible or does not exist.";
    errorCode = 2501;
    return;
  }
  XmlDocumentReader reader;
  if (reader.Load(path) != 0) {
    errorText = "XMLData: could not load XML file. " + reader.errorDescription;
    errorCode = 2502;
    return;
  }
  // The values are copies, so they outlive the document released next. Selecting nothing sets no
  // error.
  values = SelectValues(reader.Document(), params[1]);
  reader.Release();
}

void XMLData::NextValue(std::string &out) { RandomEntry(values, out); }

} // namespace bm
