// SchemaFacets: the value-describing part of a schema declaration: its type,
// list item type, union members and restriction facets, all kept as written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bm {

struct SchemaFacets {
  std::string type;        // type name or restriction base, prefix included
  std::string itemType;    // item type of a list
  std::string memberTypes; // member types of a union (not mapped)
  std::string pattern;
  std::vector<std::string> enumerations;
  std::string minLength = "1";
  std::string maxLength = "3";
  std::string minExclusive, maxExclusive, minInclusive, maxInclusive;
  int16_t fractionDigits = 0;
  int16_t totalDigits = 5;

  // Whether the facets that start with a default were set by the schema, so
  // that a derived simple type's facets can be laid over those of its base.
  bool hasMinLength = false;
  bool hasMaxLength = false;
  bool hasFractionDigits = false;
  bool hasTotalDigits = false;

  // `base` with every facet that `derived` sets explicitly laid over it. The
  // type of the result stays the base's.
  static SchemaFacets Overlay(const SchemaFacets &base,
                              const SchemaFacets &derived);
};

} // namespace bm
