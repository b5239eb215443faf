// SqliteDB: a CDB over an SQLite database file (the value library and users'
// local databases), or over an in-memory database that a subclass fills.
#pragma once

#include <memory>
#include <vector>

#include "shared/CDB.h"

struct sqlite3;
struct sqlite3_stmt;

namespace bm {

class SqliteDB : public CDB {
public:
  SqliteDB();
  ~SqliteDB() override;

  // Kind 1: a connection string whose DBQ names the file ("ReadOnly=1"
  // opens it read-only); kind 2: dataSource is the file's path. The file
  // must exist and be an SQLite database (an empty file is an empty one).
  int Open(const CONN_INFO &info) override;
  void Disconnect() override;
  int IsConnected() override { return db != nullptr; }
  int Execute(std::string_view sql, StmtHandle stmt) override;
  int Fetch(StmtHandle stmt) override;
  int GetData(int column, std::string &value, StmtHandle stmt,
              bool *isNull = nullptr) override;
  int NumCols(int *count, StmtHandle stmt) override;
  void EndStatement(StmtHandle stmt) override;
  int AllocStmt(StmtHandle *stmt) override;
  void FreeStmt(StmtHandle stmt) override;

  // True when the file at path starts like an SQLite database or is empty.
  static bool LooksLikeSqliteFile(const std::string &path);

protected:
  // Takes ownership of an open database handle (closes any previous one).
  void Adopt(sqlite3 *handle);
  sqlite3 *Handle() const { return db; }
  int Fail(std::string message);

private:
  struct Statement;
  Statement *Resolve(StmtHandle stmt);
  int FailFromDb();

  sqlite3 *db = nullptr;
  std::unique_ptr<Statement> own;
  std::vector<std::unique_ptr<Statement>> statements;
};

} // namespace bm
