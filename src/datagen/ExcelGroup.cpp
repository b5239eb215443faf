/*
 * Loads the chosen columns of a sheet during construction and leaves drawing values and reading
 * the other columns to the base class.
 */
#include "datagen/ExcelGroup.h"

#include "datagen/ExcelData.h"
#include "datagen/OwnedLink.h"
#include "shared/NumberText.h"

namespace bm {

ExcelGroup::ExcelGroup(const std::vector<std::string> &params,
                       std::string &errorText, int32_t &errorCode) {
  if (params.size() < 5) {
    errorText = "ExcelGroup: the function expects at least 5 parameters.";
    errorCode = 1050;
    return;
  }
  groupId = ReadInt32(params[0]);
  const std::string &file = params[1];
  std::vector<std::string> names(params.begin() + 3, params.end());
  // Must come before the quoting below, after which a trailing "1" would no longer be recognised.
  // Columns A, B, 1 give two names and sequential reading.
  sequential = TakeOrderFlag(names, true);
  for (std::string &name : names)
    name = ExcelData::ColumnName(name);
  OwnedLink own;
  if (!own.Open("ExcelGroup", file, 1, false, errorText, errorCode, 1051))
    return;
  if (own->SelectColumns(ExcelData::SheetName(params[2]), names, columns) !=
      0) {
    errorText = own->error;
    errorCode = 1052;
  }
  ready = !columns.empty();
}

} // namespace bm
