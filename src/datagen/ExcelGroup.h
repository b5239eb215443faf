// ExcelGroup ($MSExcelGroup): records of chosen columns of a spreadsheet
// sheet; column 1 gives the values, $Group the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagen/DBRecordGroup.h"

namespace bm {

class ExcelGroup final : public DBRecordGroup {
public:
  // Parameters: group, file, sheet, columns..., optional "1" (sequential)
  // or "0" (random).
  ExcelGroup(const std::vector<std::string> &params, std::string &errorText,
             int32_t &errorCode);
};

} // namespace bm
