// The function table: every $Name of the pattern language and what serves
// it. Built-in functions compute their value at once; generator-backed ones
// name a factory that the engine calls on a creating pass.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class PatternEngine;
class DBLink;

struct CallArgs {
  PatternEngine &engine;
  std::string_view name;                  // as written
  const std::vector<std::string> &params; // split and trimmed
  std::string_view raw;                   // text between the outer parentheses
  std::string *formatOut;                 // may be null
};

using BuiltinFunction = void (*)(const CallArgs &call, std::string &out);

// Constructor inputs of a generator class; each class takes what it needs.
struct GeneratorArgs {
  const std::vector<std::string> &params;
  std::string_view raw;
  PatternEngine &engine;
  DBLink &link;       // the engine's default link, else its fallback link
  int32_t flag;       // the entry's number (1 for "tablegroupc")
  std::string &errorText;
  int32_t &errorCode;
};

using GeneratorFactory =
    std::unique_ptr<ValueGenerator> (*)(const GeneratorArgs &args);

struct FunctionEntry {
  const char *keyword; // lower case
  BuiltinFunction builtin = nullptr;
  GeneratorFactory factory = nullptr;
  int32_t flag = 0;
};

// Looks a name up without regard to case; null when nothing serves it.
const FunctionEntry *FindFunction(std::string_view name);

// Dispatches one call: "$" to the expression evaluator, a known name to its
// routine, anything else to error 100.
void DispatchFunction(PatternEngine &engine, std::string_view name,
                      const std::vector<std::string> &params,
                      std::string_view raw, std::string *formatOut,
                      std::string &out);

// The families of the table, each kept beside the code that serves it.
std::span<const FunctionEntry> NumericFunctionEntries();
std::span<const FunctionEntry> DateFunctionEntries();
std::span<const FunctionEntry> TextFunctionEntries();
std::span<const FunctionEntry> SimpleGeneratorEntries();
std::span<const FunctionEntry> CounterGeneratorEntries();
std::span<const FunctionEntry> ExampleGeneratorEntries();
std::span<const FunctionEntry> RegexpGeneratorEntries();
std::span<const FunctionEntry> LibraryGeneratorEntries();
std::span<const FunctionEntry> FileGeneratorEntries();
std::span<const FunctionEntry> DatabaseGeneratorEntries();
std::span<const FunctionEntry> ExternalGeneratorEntries();

} // namespace bm
