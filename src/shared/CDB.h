// CDB: one database connection behind a small driver-neutral interface.
//
// Back ends: SQLite files, ODBC data sources and driver strings, and
// spreadsheets read into an in-memory SQLite database. Objects come only from
// newDB; statement handles are opaque and belong to the connection that
// allocated them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace bm {

// How a connection is described.
struct CONN_INFO {
  int kind = 0;              // 1: connectString; 2: dataSource/user/password
  std::string connectString; // driver connection string (kind 1)
  std::string dataSource;    // data-source name, or an SQLite path (kind 2)
  std::string user;
  std::string password;

  // A short text naming the connection; never contains a password.
  std::string ConInfo() const;
};

// Data-source types for CDB::newDB. Type 0 picks the back end from the
// CONN_INFO at Open time; the others make one back end directly.
enum DS_TYPE : int {
  DS_DEFAULT = 0,
  DS_SQLITE = 1,
  DS_ODBC = 2,
  DS_SPREADSHEET = 3,
};

// connectString with the values of its password keys (PWD, PASSWORD)
// replaced by asterisks.
std::string MaskPasswords(std::string_view connectString);
// text with every occurrence of a non-empty password replaced by asterisks.
std::string ScrubSecret(std::string text, std::string_view password);
// The value of key (case-insensitive) in a "KEY=value;..." connection
// string, without the braces of a {braced} value; "" when absent.
std::string ConnectStringValue(std::string_view connectString,
                               std::string_view key);

using StmtHandle = void *;

class CDB {
public:
  // A new, unconnected connection object of the given data-source type.
  static std::unique_ptr<CDB> newDB(int dsType);
  static bool isOK(int status) { return status != 0; }

  virtual ~CDB() = default;

  // Each status is nonzero on success; the reason for a failure is in
  // lastError.
  virtual int Open(const CONN_INFO &info) = 0;
  virtual void Disconnect() = 0;
  virtual int IsConnected() = 0;
  // Runs sql on stmt, or on a statement of the connection's own when stmt is
  // null (scripts).
  virtual int Execute(std::string_view sql, StmtHandle stmt) = 0;
  virtual int Fetch(StmtHandle stmt) = 0;
  // Column `column` (1-based) of the current row, whole however long. A SQL
  // NULL reads as "" with *isNull set, when isNull is given.
  virtual int GetData(int column, std::string &value, StmtHandle stmt,
                      bool *isNull = nullptr) = 0;
  virtual int NumCols(int *count, StmtHandle stmt) = 0;
  // Ends the connection's own statement after a script.
  virtual void EndStatement(StmtHandle stmt) = 0;
  virtual int AllocStmt(StmtHandle *stmt) = 0;
  virtual void FreeStmt(StmtHandle stmt) = 0;

  // Attaches this object to the data source of `source` (opens the same
  // file or data source again). Returns a status.
  virtual int Connect(CDB &source);

  std::string lastError;
  int dsType = 0;
  char quoteOpen = '"';
  char quoteClose = '"';
  CONN_INFO connInfo;
};

} // namespace bm
