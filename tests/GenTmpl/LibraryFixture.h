// Test helpers for the value library: small SQLite library files made on the
// fly, and a minimal SQLite connection object that the library can be pointed
// at through VLibrary::SetLinkMaker.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GenTmpl/VLibrary.h"
#include "datagen/DBLink.h"
#include "shared/CDB.h"

namespace bm::testlib {

// Reads the file named by "DBQ=" of a driver string, or the data source.
class SqliteTestDB final : public CDB {
public:
  ~SqliteTestDB() override { Disconnect(); }

  int Open(const CONN_INFO &info) override {
    Disconnect();
    connInfo = info;
    std::string file = info.dataSource;
    if (info.kind == 1) {
      size_t p = info.connectString.find("DBQ=");
      if (p != std::string::npos) {
        size_t e = info.connectString.find(';', p);
        file = info.connectString.substr(p + 4, e == std::string::npos
                                                    ? std::string::npos
                                                    : e - p - 4);
      }
    }
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
      lastError = sqlite3_errmsg(db);
      Disconnect();
      return 0;
    }
    // A quoted name that is no column must be an error, not a text literal.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return 1;
  }
  void Disconnect() override {
    if (db)
      sqlite3_close(db);
    db = nullptr;
  }
  int IsConnected() override { return db != nullptr; }
  int Execute(std::string_view sql, StmtHandle stmt) override {
    auto *s = static_cast<Stmt *>(stmt);
    if (!db || !s) {
      lastError = "Not connected.";
      return 0;
    }
    Finish(*s);
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()),
                           &s->st, nullptr) != SQLITE_OK) {
      lastError = sqlite3_errmsg(db);
      Finish(*s);
      return 0;
    }
    return 1;
  }
  int Fetch(StmtHandle stmt) override {
    auto *s = static_cast<Stmt *>(stmt);
    return s && s->st && sqlite3_step(s->st) == SQLITE_ROW;
  }
  int GetData(int column, std::string &value, StmtHandle stmt,
              bool *isNull) override {
    auto *s = static_cast<Stmt *>(stmt);
    value.clear();
    if (!s || !s->st)
      return 0;
    const unsigned char *t = sqlite3_column_text(s->st, column - 1);
    if (isNull)
      *isNull = t == nullptr;
    if (t)
      value.assign(reinterpret_cast<const char *>(t),
                   static_cast<size_t>(sqlite3_column_bytes(s->st, column - 1)));
    return 1;
  }
  int NumCols(int *count, StmtHandle stmt) override {
    auto *s = static_cast<Stmt *>(stmt);
    *count = s && s->st ? sqlite3_column_count(s->st) : 0;
    return 1;
  }
  void EndStatement(StmtHandle) override {}
  int AllocStmt(StmtHandle *stmt) override {
    *stmt = new Stmt;
    return 1;
  }
  void FreeStmt(StmtHandle stmt) override {
    auto *s = static_cast<Stmt *>(stmt);
    if (!s)
      return;
    Finish(*s);
    delete s;
  }

private:
  struct Stmt {
    sqlite3_stmt *st = nullptr;
  };
  static void Finish(Stmt &s) {
    if (s.st)
      sqlite3_finalize(s.st);
    s.st = nullptr;
  }
  sqlite3 *db = nullptr;
};

inline std::unique_ptr<DBLink> MakeSqliteLink() {
  return std::make_unique<DBLink>(std::make_unique<SqliteTestDB>());
}

// Points every library opened in its lifetime at SqliteTestDB.
struct UseSqliteLinks {
  UseSqliteLinks() : old(VLibrary::SetLinkMaker(MakeSqliteLink)) {}
  ~UseSqliteLinks() { VLibrary::SetLinkMaker(old); }
  VLibrary::LinkMaker old;
};

// A scratch folder removed with the object.
struct TempDir {
  TempDir() {
    std::string t =
        (std::filesystem::temp_directory_path() / "bm-vlib-XXXXXX").string();
    if (mkdtemp(t.data()))
      path = t;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty())
      std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string &name) const {
    return (std::filesystem::path(path) / name).string();
  }
  std::string path;
};

// Runs the statements on a new file; true on success.
inline bool MakeDatabase(const std::string &file, const std::string &sql) {
  sqlite3 *db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) ==
                SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Rows of a query on a library file, each row's columns joined by '|'.
inline std::vector<std::string> Query(const std::string &file,
                                      const std::string &sql) {
  std::vector<std::string> rows;
  sqlite3 *db = nullptr;
  sqlite3_stmt *st = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char *t = sqlite3_column_text(st, i);
        row += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char *>(t) : "");
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

} // namespace bm::testlib
