/*
 * Maps function names to factories for generators that share one constructor shape; aliases such
 * as "seq" and "sequence" build the same type.
 */
#include "engine/FunctionTable.h"

#include "datagen/IfData.h"
#include "datagen/IfRData.h"
#include "datagen/ListData.h"
#include "datagen/ListPatternData.h"
#include "datagen/SeqData.h"
#include "datagen/UniqueData.h"

namespace bm {
namespace {

// T must take these four arguments in this order. SeqData reports bad parameters through the last
// two, so an object still comes back.
template <class T> std::unique_ptr<ValueGenerator> Make(const GeneratorArgs &a) {
  return std::make_unique<T>(a.params, a.engine, a.errorText, a.errorCode);
}

constexpr FunctionEntry kEntries[] = {
    {"seq", nullptr, Make<SeqData>},
    {"sequence", nullptr, Make<SeqData>},
    {"list", nullptr, Make<ListData>},
    {"listpattern", nullptr, Make<ListPatternData>},
    {"ifr", nullptr, Make<IfRData>},
    {"if", nullptr, Make<IfData>},
    {"unique", nullptr, Make<UniqueData>},
    {"uniq", nullptr, Make<UniqueData>},
};

} // namespace

std::span<const FunctionEntry> SimpleGeneratorEntries() { return kEntries; }

} // namespace bm
