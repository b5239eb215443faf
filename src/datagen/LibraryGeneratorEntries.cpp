/*
 * Maps the function names of the library generators to factories that build them from the call's
 * arguments; lib and library share one class.
 */
#include "engine/FunctionTable.h"

#include "datagen/LibData.h"
#include "datagen/LibGroupData.h"

namespace bm {
namespace {

template <class T> std::unique_ptr<ValueGenerator> Make(const GeneratorArgs &a) {
  return std::make_unique<T>(a.params, a.engine, a.errorText, a.errorCode);
}

constexpr FunctionEntry kEntries[] = {
    {"lib", nullptr, Make<LibData>},
    {"library", nullptr, Make<LibData>},
    {"libgroup", nullptr, Make<LibGroupData>},
};

} // namespace

std::span<const FunctionEntry> LibraryGeneratorEntries() { return kEntries; }

} // namespace bm
