/*
 * Copies the requested fields of a library list into columns at construction, after which values
 * come from memory alone. NextValue draws a row and remembers it, and GetGroupValue reads fields
 * of that row, so it must follow the NextValue whose record it describes.
 */
#include "datagen/LibGroupData.h"

#include "GenTmpl/VLibrary.h"
#include "shared/NumberText.h"
#include "datagen/SharedLibrary.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"
#include "datagen/GroupField.h"

namespace bm {

LibGroupData::LibGroupData(const std::vector<std::string> &params,
                           PatternEngine &engine, std::string &errorText,
                           int32_t &errorCode) {
  if (params.size() < 3) {
    errorCode = 1900;
    errorText = "LibGroupData: the function expects at least 3 parameters.";
    return;
  }
  groupId = ReadInt32(params[0]);
  std::string path;
  VLibrary *library = SharedLibrary::Get(engine.LibraryPath(), path);
  if (!library) {
    errorCode = 1901;
    errorText = "LibGroupData: could not open library at '" + path + "'.";
    return;
  }
  const std::vector<std::string> fields(params.begin() + 2, params.end());
  // A list or field the library lacks leaves no columns: the generator then
  // quietly gives "".
  library->LoadColumns(params[1], fields, columns);
  ready = !columns.empty();
}

// columns is filled once in the constructor, so this generator needs nothing more from the library
// by now.
LibGroupData::~LibGroupData() { SharedLibrary::Release(); }

void LibGroupData::NextValue(std::string &out) {
  out.clear();
  if (!ready || columns[0].empty())
    return;
  // The first field's length sets the range; a shorter field gives "" for the rows it lacks.
  row = static_cast<size_t>(
      RandomBelow(static_cast<int32_t>(columns[0].size())));
  out = columns[0][row];
}

void LibGroupData::GetGroupValue(std::string &out, int32_t index) {
  if (!ready) {
    out.clear();
    return;
  }
  GroupField(columns, row, index, out);
}

} // namespace bm
