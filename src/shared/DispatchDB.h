// DispatchDB: the connection of type 0. It reads the CONN_INFO at Open time
// and hands the work to the back end that serves it: SQLite for SQLite
// files, the spreadsheet reader for the spreadsheet driver string, ODBC
// otherwise (Access files go to the MDBTools driver when it is installed).
#pragma once

#include <memory>

#include "shared/CDB.h"

namespace bm {

class DispatchDB final : public CDB {
public:
  int Open(const CONN_INFO &info) override;
  void Disconnect() override;
  int IsConnected() override { return inner && inner->IsConnected(); }
  int Execute(std::string_view sql, StmtHandle stmt) override;
  int Fetch(StmtHandle stmt) override;
  int GetData(int column, std::string &value, StmtHandle stmt,
              bool *isNull = nullptr) override;
  int NumCols(int *count, StmtHandle stmt) override;
  void EndStatement(StmtHandle stmt) override;
  int AllocStmt(StmtHandle *stmt) override;
  void FreeStmt(StmtHandle stmt) override;

  // The back end in use, or null before a successful Open.
  CDB *Backend() const { return inner.get(); }

private:
  int OpenDesktopFile(const std::string &path, bool readOnly,
                      const CONN_INFO &info);
  int OpenWith(int type, const CONN_INFO &info);
  int Sync(int status);
  int NotConnected();

  std::unique_ptr<CDB> inner;
};

} // namespace bm
