// OdbcDB: a CDB over an ODBC driver through the unixODBC driver manager,
// reached by a driver connection string or by a data-source name.
#pragma once

#include <memory>
#include <vector>

#include "shared/CDB.h"

namespace bm {

class OdbcDB : public CDB {
public:
  OdbcDB();
  ~OdbcDB() override;

  // Kind 1: SQLDriverConnect with connectString; kind 2: SQLConnect with
  // dataSource, user and password. Logins give up after LoginTimeoutSeconds.
  int Open(const CONN_INFO &info) override;
  void Disconnect() override;
  int IsConnected() override { return dbc != nullptr; }
  int Execute(std::string_view sql, StmtHandle stmt) override;
  int Fetch(StmtHandle stmt) override;
  int GetData(int column, std::string &value, StmtHandle stmt,
              bool *isNull = nullptr) override;
  int NumCols(int *count, StmtHandle stmt) override;
  void EndStatement(StmtHandle stmt) override;
  int AllocStmt(StmtHandle *stmt) override;
  void FreeStmt(StmtHandle stmt) override;

  // The names of the drivers the driver manager knows.
  static std::vector<std::string> DriverNames();

  static constexpr unsigned LoginTimeoutSeconds = 10;

private:
  struct Statement;
  Statement *Resolve(StmtHandle stmt);
  Statement *Own();
  int Fail(std::string message);
  // Collects the diagnostic records of a handle into lastError.
  int FailFrom(short handleType, void *handle, const char *what);
  int ReadColumn(Statement &s, int column);

  void *env = nullptr;
  void *dbc = nullptr;
  std::unique_ptr<Statement> own;
  std::vector<std::unique_ptr<Statement>> statements;
};

} // namespace bm
