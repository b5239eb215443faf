// DBRecordGroup: the records a group generator loaded from a database or
// spreadsheet. Column 1 gives the values; $Group reads the other columns of
// the record last given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class DBRecordGroup : public ValueGenerator {
public:
  void NextValue(std::string &out) override;
  void GetGroupValue(std::string &out, int32_t index) override;

  // Takes a trailing "1" (and, with zeroToo, "0") off a column list: "1"
  // means sequential reading. Returns whether the list ended in "1".
  static bool TakeOrderFlag(std::vector<std::string> &names, bool zeroToo);

protected:
  // Columns hold the rows in fetch order; a failed read can leave one
  // shorter than the others.
  std::vector<std::vector<std::string>> columns;
  bool sequential = false;
  bool ready = false;

private:
  uint32_t position = 0;
  uint32_t currentRow = 0;
};

} // namespace bm
