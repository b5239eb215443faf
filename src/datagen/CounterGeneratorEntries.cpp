/*
 * Supplies the function table rows for the three counters. One template builds them all, which
 * requires each counter's constructor to accept the same four arguments: parameters, engine, link
 * and error text.
 */
#include "engine/FunctionTable.h"

#include "datagen/IncData.h"
#include "datagen/IncDateData.h"
#include "datagen/IncTimeData.h"

namespace bm {
namespace {

template <class T> std::unique_ptr<ValueGenerator> Make(const GeneratorArgs &a) {
  return std::make_unique<T>(a.params, a.engine, a.link, a.errorText);
}

constexpr FunctionEntry kEntries[] = {
    {"inc", nullptr, Make<IncData>},
    {"inctime", nullptr, Make<IncTimeData>},
    {"incdate", nullptr, Make<IncDateData>},
};

} // namespace

std::span<const FunctionEntry> CounterGeneratorEntries() { return kEntries; }

} // namespace bm
