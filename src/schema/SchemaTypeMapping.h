// The mapping from schema types and facets to generator expressions, and
// the prefix-aware comparison of schema tags and built-in type names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "schema/SchemaFacets.h"

namespace bm {

// True when `candidate` is "xs:" or "xsd:" followed by `bareName`, letter
// case ignored.
bool MatchSchemaName(std::string_view candidate, std::string_view bareName);

// Lower and upper bound texts of a range-bounded type: the defaults, then
// minExclusive, maxExclusive, minInclusive and maxInclusive in that order.
// Exclusive bounds of integral types become inclusive ones.
std::pair<std::string, std::string> TypeBounds(const SchemaFacets &facets,
                                               std::string_view defaultLower,
                                               std::string_view defaultUpper,
                                               bool integral);

// The expression for a built-in type name; empty for any other name.
std::string TypeExpression(std::string_view typeName,
                           const SchemaFacets &facets);

// Produces the expression of one list item from the list's item type; lets
// the schema reader resolve item types that name its own definitions.
using ItemTypeExpression =
    std::function<std::string(const std::string &itemType,
                              const SchemaFacets &facets)>;

// The expression for a declaration's facets: enumerations, else a pattern,
// else a list of 1 to 5 items (count drawn once, here), else the type.
std::string ExpressionFor(const SchemaFacets &facets);
std::string ExpressionFor(const SchemaFacets &facets,
                          const ItemTypeExpression &itemExpression);

} // namespace bm
