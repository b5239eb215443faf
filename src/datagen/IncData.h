// IncData ($Inc): a 64-bit counter with a step, an optional limit at which
// it starts over, a repeat count and a printf-style format. In table mode it
// continues from the largest value of a column of a database table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class DBLink;
class PatternEngine;

class IncData final : public ValueGenerator {
public:
  IncData(const std::vector<std::string> &params, PatternEngine &engine,
          DBLink &link, std::string &errorText);
  void NextValue(std::string &out) override;

  // Table mode: the first parameter names a table (it is not empty, reads
  // as 0 and does not start with a digit or $).
  static bool IsTableMode(std::string_view first);
  // The largest value of column in table, plus 1; 0 when the query fails or
  // finds no row.
  static int64_t TableStart(DBLink &link, std::string_view table,
                            std::string_view column);
  // The statement that finds that value, names quoted as identifiers.
  static std::string TableStartQuery(std::string_view table,
                                     std::string_view column);

private:
  int64_t start = 1, current = 1, step = 1, limit = 0, repeat = 1,
          repeatCounter = 1;
  std::string format = "%I64i";
  std::string last;
};

} // namespace bm
