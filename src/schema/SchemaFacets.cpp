#include "schema/SchemaFacets.h"

namespace bm {

SchemaFacets SchemaFacets::Overlay(const SchemaFacets &base,
                                   const SchemaFacets &derived) {
  SchemaFacets out = base;
  if (!derived.itemType.empty())
    out.itemType = derived.itemType;
  if (!derived.memberTypes.empty())
    out.memberTypes = derived.memberTypes;
  if (!derived.pattern.empty())
    out.pattern = derived.pattern;
  if (!derived.enumerations.empty())
    out.enumerations = derived.enumerations;
  if (derived.hasMinLength) {
    out.minLength = derived.minLength;
    out.hasMinLength = true;
  }
  if (derived.hasMaxLength) {
    out.maxLength = derived.maxLength;
    out.hasMaxLength = true;
  }
  // A derived bound replaces the base's bound on the same side, whichever
  // kind it is; otherwise the base's inclusive bound would win over a
  // narrower derived exclusive one.
  if (!derived.minExclusive.empty() || !derived.minInclusive.empty()) {
    out.minExclusive = derived.minExclusive;
    out.minInclusive = derived.minInclusive;
  }
  if (!derived.maxExclusive.empty() || !derived.maxInclusive.empty()) {
    out.maxExclusive = derived.maxExclusive;
    out.maxInclusive = derived.maxInclusive;
  }
  if (derived.hasFractionDigits) {
    out.fractionDigits = derived.fractionDigits;
    out.hasFractionDigits = true;
  }
  if (derived.hasTotalDigits) {
    out.totalDigits = derived.totalDigits;
    out.hasTotalDigits = true;
  }
  return out;
}

} // namespace bm
