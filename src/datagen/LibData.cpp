/*
 * Fetches one value of a library list per call, with the filter condition rebuilt each time so
 * that it follows the current value of the referenced column. The constructor reads the settings
 * and tries the library once to report a failure early. NextValue asks SharedLibrary again rather
 * than keeping a pointer, because the destructor of LibGroupData releases the shared library.
 */
#include "datagen/LibData.h"

#include "GenTmpl/VLibrary.h"
#include "shared/NumberText.h"
#include "datagen/SharedLibrary.h"
#include "engine/PatternEngine.h"

namespace bm {
namespace {

std::string OpenError(const std::string &path) {
  return "LibData: could not open library at '" + path + "'.";
}

} // namespace

std::string DoubleQuotes(const std::string &value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    out += c;
    if (c == '\'')
      out += '\'';
  }
  return out;
}

// errorText and errorCode are held as references because NextValue reports through them too, so
// both must outlive the generator.
LibData::LibData(const std::vector<std::string> &params, PatternEngine &engine,
                 std::string &errorText, int32_t &errorCode)
    : engine(engine), errorText(errorText), errorCode(errorCode) {
  if (params.empty()) {
    errorCode = 1800;
    errorText = "LibData: the function expects at least one parameter.";
    return;
  }
  list = params[0];
  if (params.size() > 1 && !params[1].empty())
    field = params[1];
  if (params.size() > 2)
    maxLength = ReadInt32(params[2]);
  if (params.size() > 3)
    sequential = ReadInt32(params[3]) != 0 || ReadFlag(params[3]) ? 1 : 0;
  if (params.size() > 4)
    condition = params[4];
  std::string path;
  if (!SharedLibrary::Get(engine.LibraryPath(), path)) {
    errorCode = 1801;
    errorText = OpenError(path);
  }
  referenceAt = condition.find("@'");
  // A library that failed to open does not clear ready: NextValue tries again.
  ready = !list.empty();
}

std::string LibData::Condition() const {
  if (referenceAt == std::string::npos)
    return condition;
  std::string::size_type end = condition.find('\'', referenceAt + 2);
  if (end == std::string::npos)
    return condition;
  const std::string name =
      condition.substr(referenceAt + 2, end - referenceAt - 2);
  size_t column = 0;
  const PatternEngine *holder = engine.ResolveColumn(name, column);
  if (!holder)
    return condition;
  // Replaces @'name' together with its two quotes: x = '@'c'' becomes x = 'O''Hara' when column c
  // holds O'Hara.
  return condition.substr(0, referenceAt) +
         DoubleQuotes(holder->ColumnValue(column)) +
         condition.substr(end + 1);
}

void LibData::NextValue(std::string &out) {
  out.clear();
  if (!ready)
    return;
  const std::string c = Condition();
  std::string path;
  VLibrary *library = SharedLibrary::Get(engine.LibraryPath(), path);
  if (!library) {
    errorCode = 1801;
    errorText = OpenError(path);
    return;
  }
  library->ListValue(out, list, field, c, maxLength, sequential, errorText,
                     errorCode);
}

} // namespace bm
