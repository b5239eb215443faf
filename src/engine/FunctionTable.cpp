/*
 * Resolves a function name from a pattern and runs what serves it. The entries of all families are
 * gathered once into an index by keyword; a call then goes to the expression evaluator, to a
 * built-in routine or, for generator-backed entries, back to the engine. Failures are reported
 * through the engine rather than returned.
 */
#include "engine/FunctionTable.h"

#include <cctype>
#include <string>
#include <unordered_map>

#include "datagen/ExprEvaluator.h"
#include "engine/PatternEngine.h"

namespace bm {
namespace {

using Index = std::unordered_map<std::string, const FunctionEntry *>;

const Index &BuildIndex() {
  // Built on the first lookup and kept. It stores pointers to the entries, so each family must
  // return a span over static storage.
  static const Index index = [] {
    Index map;
    for (auto family : {NumericFunctionEntries, DateFunctionEntries,
                        TextFunctionEntries, SimpleGeneratorEntries,
                        CounterGeneratorEntries, ExampleGeneratorEntries,
                        RegexpGeneratorEntries, LibraryGeneratorEntries,
                        FileGeneratorEntries, DatabaseGeneratorEntries,
                        ExternalGeneratorEntries})
      for (const FunctionEntry &entry : family())
        map.emplace(entry.keyword, &entry);
    return map;
  }();
  return index;
}

} // namespace

const FunctionEntry *FindFunction(std::string_view name) {
  // Keywords are short; a longer name cannot match and needs no copy.
  if (name.empty() || name.size() > 32)
    return nullptr;
  // Only the name is lowered, so a keyword containing capitals would never be found.
  char lower[33];
  for (size_t i = 0; i < name.size(); ++i)
    lower[i] = static_cast<char>(
        std::tolower(static_cast<unsigned char>(name[i])));
  const Index &index = BuildIndex();
  auto it = index.find(std::string(lower, name.size()));
  return it == index.end() ? nullptr : it->second;
}

void DispatchFunction(PatternEngine &engine, std::string_view name,
                      const std::vector<std::string> &params,
                      std::string_view raw, std::string *formatOut,
                      std::string &out) {
  out.clear();
  if (name == "$") {
    std::string text;
    int32_t code = engine.Evaluator().Evaluate(engine, raw, out, text);
    if (code != 0)
      engine.SetError(code, std::move(text));
    return;
  }
  const FunctionEntry *entry = FindFunction(name);
  if (entry && entry->builtin) {
    entry->builtin(CallArgs{engine, name, params, raw, formatOut}, out);
    return;
  }
  // Generators receive no formatOut; only built-in routines can report a format.
  if (entry && entry->factory) {
    engine.CallGenerator(*entry, params, raw, out);
    return;
  }
  engine.SetError(100, "Function: could not recognize '" + std::string(name) +
                           "' as correct function name.");
}

} // namespace bm
