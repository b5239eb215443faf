/*
 * Offers the random number functions as static entries, which the keyword index can point to.
 */
#include "engine/FunctionTable.h"
#include "engine/NumericFunctions.h"

namespace bm {

std::span<const FunctionEntry> NumericFunctionEntries() {
  static const FunctionEntry entries[] = {
      {"rint", RIntFunction},
      {"rfloat", RFloatFunction},
  };
  return entries;
}

} // namespace bm
