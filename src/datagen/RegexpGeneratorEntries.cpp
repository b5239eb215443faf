#include "engine/FunctionTable.h"

#include "datagen/RegexpData.h"

namespace bm {
namespace {

// The expression arrives whole: its commas and parentheses are its own.
std::unique_ptr<ValueGenerator> MakeRegexp(const GeneratorArgs &a) {
  return std::make_unique<RegexpData>(a.raw);
}

constexpr FunctionEntry kEntries[] = {{"regexp", nullptr, MakeRegexp}};

} // namespace

std::span<const FunctionEntry> RegexpGeneratorEntries() { return kEntries; }

} // namespace bm
