// One field of the current record of a group generator, as $Group reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bm {

// Field `index` (1-based) of row `row` of the record columns into out; ""
// for an index out of range or a column shorter than the row.
inline void GroupField(const std::vector<std::vector<std::string>> &columns,
                       size_t row, int32_t index, std::string &out) {
  out.clear();
  if (index < 1 || static_cast<size_t>(index) > columns.size())
    return;
  const std::vector<std::string> &column =
      columns[static_cast<size_t>(index - 1)];
  if (row < column.size())
    out = column[row];
}

} // namespace bm
