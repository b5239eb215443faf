// libFuzzer target over the engine's inputs: patterns, regular expressions,
// expressions, printf-style formats, date and time formats and bounds,
// generator parameter lists and inference examples. The first byte of an
// input picks the part under test; the rest is its text (parameter lists are
// split at NUL bytes).
//
// Build and run (see cmake/fuzz_data.cmake):
//   ninja -C build-fuzz fuzz_engine
//   build-fuzz/fuzz_engine -max_len=1024 -timeout=20 CORPUS fuzz/corpus/engine
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "datagen/ExprEvaluator.h"
#include "datagen/RegexpData.h"
#include "engine/DateFunctions.h"
#include "engine/FunctionTable.h"
#include "engine/PatternEngine.h"
#include "engine/PatternInference.h"
#include "engine/Random.h"
#include "engine/SafeFormat.h"

namespace {

using bm::PatternEngine;

// Functions that reach files, libraries or databases named by the input
// are left out: they would test the machine, not the engine.
bool TouchesOutside(std::string_view text) {
  static const char *const kNames[] = {"file", "dll",   "xml",     "lib",
                                       "table", "query", "msaccess", "msexcel",
                                       "text"};
  std::string lower;
  for (char c : text)
    if (c != '\\')
      lower.push_back(
          static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  for (const char *name : kNames)
    if (lower.find(name) != std::string::npos)
      return true;
  return false;
}

std::vector<std::string> SplitAtNul(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\0') {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

void Patterns(PatternEngine &engine, std::string_view text) {
  std::string value, format;
  engine.AddColumn("c");
  engine.AddColumn("d");
  engine.Evaluate(value, 0, text, &format);
  engine.StartValuePass();
  engine.Evaluate(value, 1, text, &format);
  engine.Evaluate(value, -1, "@1@@2#", &format);
}

void Regexps(std::string_view text) {
  bm::RegexpData regexp(text);
  std::string value;
  for (int i = 0; i < 3; ++i)
    regexp.NextValue(value);
}

void Expressions(PatternEngine &engine, std::string_view text) {
  engine.AddColumn("c");
  std::string value, error;
  engine.Evaluator().Evaluate(engine, text, value, error);
}

void Formats(std::string_view text) {
  std::string out;
  bm::SafeFormatInt(text, -1234567890123LL, out);
  bm::SafeFormatReal(text, 1.5e300, out);
  bm::SafeFormatText(text, "value", out);
}

// A call of one function of the table with a parameter list from the input.
void Calls(PatternEngine &engine, std::string_view text) {
  static const char *const kNames[] = {
      "rint",   "rfloat",   "rdate",   "rtime",   "date",      "time",
      "today",  "now",      "rstring", "upper",   "truncate",  "pattern",
      "format", "quote",    "variables", "group", "geometry",  "geography",
      "guid",   "seq",      "list",    "listpattern", "ifr",   "if",
      "unique", "inc",      "inctime", "incdate", "byexample", "call"};
  if (text.empty())
    return;
  const char *name = kNames[static_cast<unsigned char>(text[0]) %
                            (sizeof kNames / sizeof kNames[0])];
  std::string_view rest = text.substr(1);
  std::vector<std::string> params = SplitAtNul(rest);
  if (rest.empty())
    params.clear();
  for (const std::string &p : params)
    if (TouchesOutside(p))
      return;
  engine.AddColumn("c");
  std::string value;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 3; ++i)
      bm::DispatchFunction(engine, name, params, rest, nullptr, value);
    engine.StartValuePass();
  }
}

void Examples(PatternEngine &engine, std::string_view text) {
  std::string value;
  for (const std::string &pattern : bm::InferPatterns(SplitAtNul(text)))
    engine.Evaluate(value, -1, pattern, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  bm::fuzz::ScratchDir(); // settings and log stay out of any real home
  if (size == 0)
    return 0;
  std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
  bm::RandomSeed(1);
  PatternEngine engine;
  engine.Initialize(bm::EngineInit{"", 1});
  switch (data[0] % 6) {
  case 0:
    if (!TouchesOutside(text))
      Patterns(engine, text);
    break;
  case 1:
    Regexps(text);
    break;
  case 2:
    if (!TouchesOutside(text))
      Expressions(engine, text);
    break;
  case 3:
    Formats(text);
    break;
  case 4:
    Calls(engine, text);
    break;
  case 5:
    Examples(engine, text);
    break;
  }
  return 0;
}
