// DBLink: the program's thin layer over one CDB connection, with the few
// query shapes the generators and the value library need.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/CDB.h"

namespace bm {

class DBLink {
public:
  DBLink();                          // an unconnected connection of type 0
  explicit DBLink(CDB &source);      // a connection to source's data source
  // Takes over an unconnected connection object of a chosen back end.
  explicit DBLink(std::unique_ptr<CDB> unconnected);
  ~DBLink();

  // kind 0: desktop database file; 1: spreadsheet. Nonzero on success.
  int OpenFile(std::string_view path, int kind, bool readOnly);
  // Raw library status (test with CDB::isOK).
  int ConnectSource(std::string_view dataSource, std::string_view user,
                    std::string_view password);
  void Close();

  // 0 on success, 1 on failure.
  int QueryColumn(std::string_view sql, std::vector<std::string> *out);
  int QueryTable(std::string_view sql,
                 std::vector<std::vector<std::string>> &columns);
  int SelectDistinct(std::string_view table, std::string_view column,
                     std::string_view condition, std::vector<std::string> &out);
  int SelectColumns(std::string_view table,
                    const std::vector<std::string> &names,
                    std::vector<std::vector<std::string>> &columns);

  // The statement texts the two select shapes run (exposed for tests).
  static std::string SelectDistinctText(std::string_view table,
                                        std::string_view column,
                                        std::string_view condition);
  std::string SelectColumnsText(std::string_view table,
                                const std::vector<std::string> &names) const;

  CDB *Connection() const { return connection.get(); }
  bool IsConnected() const {
    return connection && connection->IsConnected() != 0;
  }

  std::string error;

private:
  std::unique_ptr<CDB> connection;
};

} // namespace bm
