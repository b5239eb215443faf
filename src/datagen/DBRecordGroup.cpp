/*
 * Serves the rows that a derived class has loaded. NextValue picks a row, gives its first column
 * and remembers the row, from which GetGroupValue then reads, so the two must be called in that
 * order. Nothing is given until the derived class sets ready.
 */
#include "datagen/DBRecordGroup.h"

#include "engine/Random.h"
#include "datagen/GroupField.h"

namespace bm {

bool DBRecordGroup::TakeOrderFlag(std::vector<std::string> &names,
                                  bool zeroToo) {
  if (names.empty())
    return false;
  if (names.back() == "1") {
    names.pop_back();
    return true;
  }
  // The "0" is removed so that it is not taken for a column name.
  if (zeroToo && names.back() == "0")
    names.pop_back();
  return false;
}

void DBRecordGroup::NextValue(std::string &out) {
  out.clear();
  if (!ready || columns.empty() || columns[0].empty())
    return;
  const uint32_t count = static_cast<uint32_t>(columns[0].size());
  uint32_t index = sequential
                       ? position
                       : static_cast<uint32_t>(
                             RandomBelow(static_cast<int32_t>(count)));
  currentRow = index;
  position = (position + 1) % count;
  out = columns[0][index];
}

void DBRecordGroup::GetGroupValue(std::string &out, int32_t index) {
  if (!ready) {
    out.clear();
    return;
  }
  GroupField(columns, currentRow, index, out);
}

} // namespace bm
