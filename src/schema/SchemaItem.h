// SchemaItem: one declaration, definition, compositor or reference read
// from a schema. Items own their nested items by value.
#pragma once

#include <string>
#include <vector>

#include "schema/SchemaFacets.h"

namespace bm {

struct SchemaItem {
  enum class Kind {
    Element,           // declaration, or a reference when `ref` is set
    ComplexType,
    SimpleType,
    Group,             // named model-group definition
    GroupRef,          // reference to a group; `ref` names it
    Sequence,          // unnamed compositor nested in another
    Choice,
    All,
    Any,               // wildcard
    Attribute,         // declaration, or a reference when `ref` is set
    AttributeGroup,    // named attribute-group definition
    AttributeGroupRef, // reference among `attributes`; `ref` names it
  };

  explicit SchemaItem(Kind k = Kind::Element) : kind(k) {}

  Kind kind;
  std::string name;
  std::string ref;  // element, attribute, group or attribute-group target
  std::string base; // base of a simple- or complex-content extension
  SchemaFacets facets;
  std::vector<SchemaItem> attributes;
  std::vector<SchemaItem> children;
  std::vector<SchemaItem> alternatives;
};

// An attribute declaration is an item whose name and facets the import uses.
using SchemaAttribute = SchemaItem;

} // namespace bm
