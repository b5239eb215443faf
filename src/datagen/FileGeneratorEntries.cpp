/*
 * Registers the "file" and "filegroup" functions with factories that build their generators.
 * Unlike parameters and error slots alone, these also pass on the engine, from which both
 * generators make a sub-engine when their lines are to be evaluated.
 */
#include "engine/FunctionTable.h"

#include "datagen/FileData.h"
#include "datagen/FileGroupData.h"

namespace bm {
namespace {

std::unique_ptr<ValueGenerator> MakeFileData(const GeneratorArgs &a) {
  return std::make_unique<FileData>(a.params, a.engine, a.errorText,
                                    a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeFileGroupData(const GeneratorArgs &a) {
  return std::make_unique<FileGroupData>(a.params, a.engine, a.errorText,
                                         a.errorCode);
}

const FunctionEntry kEntries[] = {
    {"file", nullptr, &MakeFileData, 0},
    {"filegroup", nullptr, &MakeFileGroupData, 0},
};

} // namespace

std::span<const FunctionEntry> FileGeneratorEntries() { return kEntries; }

} // namespace bm
