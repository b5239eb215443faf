/*
 * Supplies the table row for byexample, whose generator also receives the pattern engine because
 * it evaluates a pattern for each value.
 */
#include "engine/FunctionTable.h"

#include "datagen/ByExample.h"

namespace bm {
namespace {

std::unique_ptr<ValueGenerator> MakeByExample(const GeneratorArgs &a) {
  return std::make_unique<ByExample>(a.params, a.engine, a.errorText,
                                     a.errorCode);
}

constexpr FunctionEntry kEntries[] = {{"byexample", nullptr, MakeByExample}};

} // namespace

std::span<const FunctionEntry> ExampleGeneratorEntries() { return kEntries; }

} // namespace bm
