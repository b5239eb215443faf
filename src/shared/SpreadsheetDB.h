// SpreadsheetDB: a workbook file (.xls, .xlsx, .csv) read into an in-memory
// SQLite database, one table per sheet named "<sheet>$" with the columns
// named by the sheet's first row, so that "select ... from [Sheet1$]" runs.
#pragma once

#include <vector>

#include "shared/SpreadsheetReader.h"
#include "shared/SqliteDB.h"

namespace bm {

class SpreadsheetDB final : public SqliteDB {
public:
  // Kind 1: DBQ of the connection string names the file; kind 2:
  // dataSource is its path. Changes stay in memory; the file is only read.
  int Open(const CONN_INFO &info) override;

  // Column names for a header row: empty ones become F1, F2... by position
  // and repeated ones get a number appended.
  static std::vector<std::string> ColumnNames(const std::vector<SheetCell> &header,
                                              size_t width);

private:
  int Load(const std::vector<Sheet> &sheets);
};

} // namespace bm
