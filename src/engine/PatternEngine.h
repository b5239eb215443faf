// PatternEngine: evaluates generator expressions.
//
// One engine serves one place of the document writer (or one generator's
// private patterns). It owns the registry of stateful generators that
// generator-backed functions create on a creating pass and read back by
// position on value passes, the column table that @ references read, and the
// error pair (errorCode, errorText) that hosts read after each Evaluate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class CDB;
class DBLink;
class ExprEvaluator;
struct FunctionEntry;

// State that a family of functions keeps per engine (the phrase list of
// $Text, for instance). The engine owns it and destroys it with itself.
class EngineExtension {
public:
  virtual ~EngineExtension() = default;
};

struct EngineInit {
  std::string libraryPath; // value-library file; empty keeps the current one
  uint32_t seed = 0;       // 0: seed from the clock unless already seeded
};

// The process-wide value-library path handed to every engine.
std::string &ValueLibraryPath();

class PatternEngine {
public:
  PatternEngine();
  virtual ~PatternEngine();
  PatternEngine(const PatternEngine &) = delete;
  PatternEngine &operator=(const PatternEngine &) = delete;

  void Initialize(const EngineInit &init);

  // Makes a private link on a connection of the same data source as `source`.
  void SetDatabase(CDB &source);

  void AddColumn(std::string_view name);

  // Produces the value of `pattern` into out. With 0 <= column < column
  // count the result is stored in that column. formatOut, when given,
  // receives the date or time format of the value.
  void Evaluate(std::string &out, int column, std::string_view pattern,
                std::string *formatOut);

  int32_t GetError(std::string &text) const {
    text = errorText;
    return errorCode;
  }

  void StartInitPass() {
    generatorCounter = 0;
    creatingPass = true;
  }
  void StartValuePass() {
    generatorCounter = 0;
    creatingPass = false;
  }

  // Empties the column table and destroys every generator (last registered
  // first) and an owned default link.
  void Clear();

  void GensValue(std::string &out, int32_t index);

  // Runs the creating-pass protocol for one generator-backed call.
  void CallGenerator(const FunctionEntry &entry,
                     const std::vector<std::string> &params,
                     std::string_view raw, std::string &out);

  // A private engine for a generator's own patterns: initialised with the
  // process-wide library path and seed 0, borrowing this engine's default
  // link.
  std::unique_ptr<PatternEngine> MakeSubEngine() const;

  // The link database generators receive: the default link when set, else
  // the fallback link.
  DBLink &Link();
  DBLink *DefaultLink() const { return defaultLink.get(); }

  // Sets the error pair; used by the scanner, the functions and generators.
  void SetError(int32_t code, std::string text) {
    errorCode = code;
    errorText = std::move(text);
  }
  void ClearError() {
    errorCode = 0;
    errorText.clear();
  }

  // Column table access for @ references and $Variables.
  size_t ColumnCount() const { return columnNames.size(); }
  // First column with that name, or -1.
  int FindColumn(std::string_view name) const;

  // Column references by name also reach the columns of an enclosing
  // engine: the engine of a repeated element serves its subtree, whose
  // patterns may name the attributes of the elements around it. The outer
  // engine must outlive this one.
  void SetOuterColumns(const PatternEngine *outer) { outerColumns = outer; }
  // The engine holding the first column called name, here or outside, with
  // the column's index in `index`; null when there is none.
  const PatternEngine *ResolveColumn(std::string_view name,
                                     size_t &index) const;
  // True when this engine or an enclosing one has columns.
  bool HasColumns() const {
    return !columnNames.empty() || (outerColumns && outerColumns->HasColumns());
  }
  const std::string &ColumnName(size_t i) const { return columnNames[i]; }
  const std::string &ColumnValue(size_t i) const { return columnValues[i]; }
  const std::string &PreviousValue(size_t i) const { return previousValues[i]; }
  const std::string &ColumnFormat(size_t i) const { return columnFormats[i]; }

  size_t GeneratorCount() const { return generators.size(); }
  ValueGenerator *Generator(size_t i) const { return generators[i].get(); }
  bool IsCreatingPass() const { return creatingPass; }

  const std::string &LibraryPath() const { return libraryPath; }

  ExprEvaluator &Evaluator();

  // Per-engine state of a function family, kept in `slot` and made on first
  // use.
  template <class T> T &Extension(std::unique_ptr<EngineExtension> &slot) {
    if (!slot)
      slot = std::make_unique<T>();
    return static_cast<T &>(*slot);
  }
  std::unique_ptr<EngineExtension> phrases; // $Text's phrase list

  // Text captured by the last group; # repeats it.
  std::string groupCapture;

  // The error pair. Public because generator constructors report through
  // references to these two fields.
  std::string errorText;
  int32_t errorCode = 0;

private:
  std::unique_ptr<DBLink> fallbackLink;
  // Shared so that a sub-engine's borrowed link never dangles: when the
  // owner drops its link, the owner closes it and a borrower's queries fail
  // cleanly ("Not connected.").
  std::shared_ptr<DBLink> defaultLink;
  bool ownsDefaultLink = false;
  void DropOwnedLink();
  std::unique_ptr<ExprEvaluator> evaluator;
  int32_t generatorCounter = 0;
  std::vector<std::string> columnNames, columnValues, previousValues,
      columnFormats;
  // First index of each column name, so that look-ups do not scan.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> firstColumn;
  const PatternEngine *outerColumns = nullptr;
  bool creatingPass = true;
  bool seeded = false;
  std::vector<std::unique_ptr<ValueGenerator>> generators;
  std::string libraryPath;
};

} // namespace bm
