/*
 * Ties the names of the database functions to the generators that serve them. Each factory unpacks
 * GeneratorArgs into the arguments its constructor takes: the table and query generators share the
 * link passed in, while the Access and Excel ones open a file themselves. A factory returns an
 * object even when loading failed, so the caller must look at the error code.
 */
#include "engine/FunctionTable.h"

#include "datagen/AccessData.h"
#include "datagen/ByQuery.h"
#include "datagen/ExcelData.h"
#include "datagen/ExcelGroup.h"
#include "datagen/FromTable.h"
#include "datagen/GroupByQuery.h"
#include "datagen/GroupFromTable.h"

namespace bm {
namespace {

std::unique_ptr<ValueGenerator> MakeFromTable(const GeneratorArgs &a) {
  return std::make_unique<FromTable>(a.params, a.link, a.errorText,
                                     a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeGroupFromTable(const GeneratorArgs &a) {
  // Serves both tablegroup and tablegroupc, whose rows differ only in name and last field.
  return std::make_unique<GroupFromTable>(a.params, a.link, a.flag,
                                          a.errorText, a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeByQuery(const GeneratorArgs &a) {
  // The engine is needed as well, because the query text may itself be a pattern to evaluate
  // first.
  return std::make_unique<ByQuery>(a.params, a.engine, a.link, a.errorText,
                                   a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeGroupByQuery(const GeneratorArgs &a) {
  return std::make_unique<GroupByQuery>(a.params, a.engine, a.link,
                                        a.errorText, a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeAccessData(const GeneratorArgs &a) {
  return std::make_unique<AccessData>(a.params, a.errorText, a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeExcelData(const GeneratorArgs &a) {
  return std::make_unique<ExcelData>(a.params, a.errorText, a.errorCode);
}

std::unique_ptr<ValueGenerator> MakeExcelGroup(const GeneratorArgs &a) {
  return std::make_unique<ExcelGroup>(a.params, a.errorText, a.errorCode);
}

const FunctionEntry kEntries[] = {
    {"table", nullptr, &MakeFromTable, 0},
    {"tablegroup", nullptr, &MakeGroupFromTable, 0},
    {"tablegroupc", nullptr, &MakeGroupFromTable, 1},
    {"query", nullptr, &MakeByQuery, 0},
    {"querygroup", nullptr, &MakeGroupByQuery, 0},
    {"msaccess", nullptr, &MakeAccessData, 0},
    {"msexcelgroup", nullptr, &MakeExcelGroup, 0},
    {"msexcel", nullptr, &MakeExcelData, 0},
};

} // namespace

// The span refers to a static array, so it stays valid after the call.
std::span<const FunctionEntry> DatabaseGeneratorEntries() { return kEntries; }

} // namespace bm
