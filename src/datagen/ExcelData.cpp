/*
 * Loads the distinct non-null values of a sheet's column during construction and draws from them
 * in memory afterwards. The two naming helpers are public because ExcelGroup quotes its names with
 * them too.
 */
#include "datagen/ExcelData.h"

#include "datagen/SourceParams.h"

#include "datagen/OwnedLink.h"
#include "engine/Random.h"

namespace bm {
namespace {

std::string BackQuoted(const std::string &name, const char *suffix) {
  // A name that is already quoted gets no suffix either, so a sheet written that way must include
  // its own $.
  if (name.empty() || name[0] == '`')
    return name;
  std::string out = "`";
  for (char c : name) {
    out += c;
    if (c == '`')
      out += '`';
  }
  // The suffix belongs inside the quotes: Sheet1 becomes Sheet1$ between back-quotes.
  out += suffix;
  out += '`';
  return out;
}

} // namespace

std::string ExcelData::SheetName(const std::string &sheet) {
  return BackQuoted(sheet, "$");
}

std::string ExcelData::ColumnName(const std::string &column) {
  return BackQuoted(column, "");
}

ExcelData::ExcelData(const std::vector<std::string> &params,
                     std::string &errorText, int32_t &errorCode) {
  if (params.size() < 3) {
    errorText = "ExcelData: the function expects at least 3 parameters.";
    errorCode = 1000;
    return;
  }
  const std::string &file = params[0];
  OwnedLink own;
  if (!own.Open("ExcelData", file, 1, false, errorText, errorCode, 1001))
    return;
  if (own->SelectDistinct(SheetName(params[1]), ColumnName(params[2]), "",
                          values) != 0) {
    errorText = own->error;
    errorCode = 1;
  }
}

void ExcelData::NextValue(std::string &out) { RandomEntry(values, out); }

} // namespace bm
