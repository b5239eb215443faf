#include "engine/PatternEngine.h"

#include "datagen/DBLink.h"
#include "datagen/ExprEvaluator.h"
#include "engine/FunctionTable.h"
#include "engine/PatternScanner.h"
#include "engine/Random.h"

#include <ctime>

namespace bm {
namespace {

// Stands in for a factory that made nothing.
class EmptyGenerator final : public ValueGenerator {
public:
  void NextValue(std::string &out) override { out.clear(); }
};

} // namespace

std::string &ValueLibraryPath() {
  static std::string path;
  return path;
}

PatternEngine::PatternEngine() : fallbackLink(std::make_unique<DBLink>()) {}

PatternEngine::~PatternEngine() {
  // Generators may hold the fallback link they were made with and use it
  // while they are destroyed, so they go first.
  Clear();
  if (fallbackLink)
    fallbackLink->Close();
  fallbackLink.reset();
}

void PatternEngine::Initialize(const EngineInit &init) {
  // The source is seeded once per process: engines made within one clock
  // tick would otherwise restart the same sequence and repeated elements
  // would repeat each other's values.
  if (!seeded) {
    if (init.seed != 0)
      RandomSeed(init.seed);
    else if (!RandomIsSeeded())
      RandomSeed(TickCount() ^ static_cast<uint32_t>(time(nullptr)));
    seeded = true;
  }
  if (!init.libraryPath.empty()) {
    ValueLibraryPath() = init.libraryPath;
    libraryPath = init.libraryPath;
  } else if (libraryPath.empty()) {
    libraryPath = ValueLibraryPath();
  }
  StartInitPass();
}

void PatternEngine::DropOwnedLink() {
  if (ownsDefaultLink && defaultLink)
    defaultLink->Close();
  defaultLink.reset();
  ownsDefaultLink = false;
}

void PatternEngine::SetDatabase(CDB &source) {
  DropOwnedLink();
  defaultLink = std::make_shared<DBLink>(source);
  ownsDefaultLink = true;
}

void PatternEngine::AddColumn(std::string_view name) {
  // The writer makes an engine for every place of a repeated element and
  // adds a column per value: a first block spares the small regrowths.
  if (columnNames.capacity() == 0) {
    constexpr size_t kFirstBlock = 16;
    columnNames.reserve(kFirstBlock);
    columnValues.reserve(kFirstBlock);
    previousValues.reserve(kFirstBlock);
    columnFormats.reserve(kFirstBlock);
  }
  if (firstColumn.find(name) == firstColumn.end())
    firstColumn.emplace(std::string(name), static_cast<int>(columnNames.size()));
  columnNames.emplace_back(name);
  columnValues.emplace_back();
  previousValues.emplace_back();
  columnFormats.emplace_back();
}

int PatternEngine::FindColumn(std::string_view name) const {
  auto it = firstColumn.find(name);
  return it == firstColumn.end() ? -1 : it->second;
}

const PatternEngine *PatternEngine::ResolveColumn(std::string_view name,
                                                  size_t &index) const {
  for (const PatternEngine *e = this; e; e = e->outerColumns) {
    int found = e->FindColumn(name);
    if (found >= 0) {
      index = static_cast<size_t>(found);
      return e;
    }
  }
  return nullptr;
}

void PatternEngine::Evaluate(std::string &out, int column,
                             std::string_view pattern,
                             std::string *formatOut) {
  ClearError();
  if (formatOut)
    formatOut->clear();
  out.clear();
  ScanPattern(*this, pattern, out, formatOut);
  if (column >= 0 && static_cast<size_t>(column) < columnNames.size()) {
    size_t i = static_cast<size_t>(column);
    // Swap rather than copy: the old current value becomes the previous one.
    previousValues[i].swap(columnValues[i]);
    columnValues[i] = out;
    if (formatOut)
      columnFormats[i] = *formatOut;
    else
      columnFormats[i].clear();
  }
}

void PatternEngine::Clear() {
  columnNames.clear();
  firstColumn.clear();
  columnValues.clear();
  previousValues.clear();
  columnFormats.clear();
  while (!generators.empty())
    generators.pop_back(); // last registered first
  // A borrowed link belongs to the parent engine: it stays in use.
  if (ownsDefaultLink)
    DropOwnedLink();
}

void PatternEngine::GensValue(std::string &out, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= generators.size()) {
    errorText = "GensValue: call without correct initialization [" +
                std::to_string(index) + " of " +
                std::to_string(generators.size()) + "]";
    out.clear();
    return;
  }
  generators[static_cast<size_t>(index)]->NextValue(out);
}

void PatternEngine::CallGenerator(const FunctionEntry &entry,
                                  const std::vector<std::string> &params,
                                  std::string_view raw, std::string &out) {
  if (creatingPass) {
    GeneratorArgs args{params, raw, *this, Link(), entry.flag, errorText,
                       errorCode};
    std::unique_ptr<ValueGenerator> made = entry.factory(args);
    // Every call takes a registry position, so later calls keep theirs.
    generators.push_back(made ? std::move(made)
                              : std::make_unique<EmptyGenerator>());
  }
  int32_t i = generatorCounter++;
  GensValue(out, i);
}

std::unique_ptr<PatternEngine> PatternEngine::MakeSubEngine() const {
  auto sub = std::make_unique<PatternEngine>();
  sub->Initialize(EngineInit{ValueLibraryPath(), 0});
  sub->defaultLink = defaultLink; // borrowed: never destroyed by sub
  sub->ownsDefaultLink = false;
  // A generator's patterns may name the columns of the row they serve; the
  // generator, and with it the sub-engine, dies before this engine.
  sub->outerColumns = this;
  return sub;
}

DBLink &PatternEngine::Link() {
  return defaultLink ? *defaultLink : *fallbackLink;
}

ExprEvaluator &PatternEngine::Evaluator() {
  if (!evaluator)
    evaluator = std::make_unique<ExprEvaluator>();
  return *evaluator;
}

} // namespace bm
