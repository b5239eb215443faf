/*
 * Registers the "xml" and "dll" functions, each paired with a factory that hands the call's
 * parameters and error slots to a new generator; the returned span views a static table and stays
 * valid.
 */
#include "engine/FunctionTable.h"

#include "datagen/DLLData.h"
#include "datagen/XMLData.h"

namespace bm {
namespace {

std::unique_ptr<ValueGenerator> MakeXMLData(const GeneratorArgs &a) {
  return std::make_unique<XMLData>(a.params, a.errorText, a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeDLLData(const GeneratorArgs &a) {
  return std::make_unique<DLLData>(a.params, a.errorText, a.errorCode);
}

const FunctionEntry kEntries[] = {
    {"xml", nullptr, &MakeXMLData, 0},
    {"dll", nullptr, &MakeDLLData, 0},
};

} // namespace

std::span<const FunctionEntry> ExternalGeneratorEntries() { return kEntries; }

} // namespace bm
