// ExcelData ($MSExcel): the distinct values of a column of a spreadsheet
// sheet, drawn at random.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class ExcelData final : public ValueGenerator {
public:
  // Parameters: file, sheet, column.
  ExcelData(const std::vector<std::string> &params, std::string &errorText,
            int32_t &errorCode);

  void NextValue(std::string &out) override;

  // A sheet S as `S$`, a column C as `C` (a back-quote inside doubled),
  // unless the name is empty or already begins with a back-quote.
  static std::string SheetName(const std::string &sheet);
  static std::string ColumnName(const std::string &column);

private:
  std::vector<std::string> values;
};

} // namespace bm
