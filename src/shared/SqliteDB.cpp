#include "shared/SqliteDB.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace bm {

// A statement handle: the prepared statement of the last statement text
// executed on it, and where its cursor stands.
struct SqliteDB::Statement {
  sqlite3_stmt *stmt = nullptr;
  bool firstRowPending = false; // Execute stepped onto a row not yet fetched
  bool onRow = false;           // a row is current for GetData
  bool done = true;

  void Reset() {
    if (stmt)
      sqlite3_finalize(stmt);
    stmt = nullptr;
    firstRowPending = onRow = false;
    done = true;
  }
  ~Statement() { Reset(); }
};

namespace {

bool IsBlank(const char *text, const char *end) {
  for (; text < end; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';')
      return false;
  return true;
}

} // namespace

SqliteDB::SqliteDB() : own(std::make_unique<Statement>()) {
  quoteOpen = '"';
  quoteClose = '"';
}

SqliteDB::~SqliteDB() { Disconnect(); }

bool SqliteDB::LooksLikeSqliteFile(const std::string &path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  if (st.st_size == 0)
    return true;
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head &&
         std::memcmp(head, "SQLite format 3\0", 16) == 0;
}

int SqliteDB::Fail(std::string message) {
  lastError = std::move(message);
  return 0;
}

int SqliteDB::FailFromDb() {
  return Fail(db ? sqlite3_errmsg(db) : "Not connected.");
}

int SqliteDB::Open(const CONN_INFO &info) {
  Disconnect();
  connInfo = info;
  std::string path;
  bool readOnly = false;
  if (info.kind == 1) {
    path = ConnectStringValue(info.connectString, "DBQ");
    readOnly = ConnectStringValue(info.connectString, "ReadOnly") == "1";
  } else {
    path = info.dataSource;
  }
  if (path.empty())
    return Fail("No database file given.");
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return Fail("Could not find file '" + path + "'.");
  if (!LooksLikeSqliteFile(path))
    return Fail("'" + path + "' is not an SQLite database.");
  sqlite3 *handle = nullptr;
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
              SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
    sqlite3_close_v2(handle);
    return Fail(message + " ('" + path + "')");
  }
  Adopt(handle);
  // Reading the schema here makes a damaged file fail at Open, not later.
  char *err = nullptr;
  if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr,
                   &err) != SQLITE_OK) {
    std::string message = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    Disconnect();
    return Fail(message + " ('" + path + "')");
  }
  return 1;
}

void SqliteDB::Adopt(sqlite3 *handle) {
  Disconnect();
  db = handle;
  // Wait a little for a lock held by another process instead of failing
  // at once; never wait forever.
  sqlite3_busy_timeout(db, 5000);
  // A double-quoted name is always a name: with SQLite's legacy fallback a
  // misspelt column would read as a text literal and every row would give
  // the column's name instead of an error.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

void SqliteDB::Disconnect() {
  own->Reset();
  statements.clear();
  if (db)
    sqlite3_close_v2(db);
  db = nullptr;
}

SqliteDB::Statement *SqliteDB::Resolve(StmtHandle stmt) {
  if (!stmt)
    return own.get();
  for (auto &s : statements)
    if (s.get() == stmt)
      return s.get();
  return nullptr;
}

int SqliteDB::AllocStmt(StmtHandle *stmt) {
  *stmt = nullptr;
  if (!db)
    return Fail("Not connected.");
  statements.push_back(std::make_unique<Statement>());
  *stmt = statements.back().get();
  return 1;
}

void SqliteDB::FreeStmt(StmtHandle stmt) {
  if (!stmt)
    return;
  auto it = std::find_if(statements.begin(), statements.end(),
                         [&](auto &s) { return s.get() == stmt; });
  if (it != statements.end())
    statements.erase(it);
}

void SqliteDB::EndStatement(StmtHandle stmt) {
  if (Statement *s = Resolve(stmt))
    s->Reset();
}

int SqliteDB::Execute(std::string_view sql, StmtHandle stmt) {
  Statement *s = Resolve(stmt);
  if (!s)
    return Fail("Unknown statement handle.");
  s->Reset();
  if (!db)
    return Fail("Not connected.");
  // A script may hold several statements: all but the last run to their
  // end; the last one stays open so that its rows can be fetched.
  const char *text = sql.data();
  const char *end = sql.data() + sql.size();
  while (text < end && !IsBlank(text, end)) {
    sqlite3_stmt *prepared = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(db, text, static_cast<int>(end - text),
                                &prepared, &tail);
    if (rc != SQLITE_OK)
      return FailFromDb();
    text = tail ? tail : end;
    if (!prepared)
      continue; // a comment only
    bool last = IsBlank(text, end);
    rc = sqlite3_step(prepared);
    if (!last) {
      while (rc == SQLITE_ROW)
        rc = sqlite3_step(prepared);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      FailFromDb();
      sqlite3_finalize(prepared);
      return 0;
    }
    if (!last) {
      sqlite3_finalize(prepared);
      continue;
    }
    s->stmt = prepared;
    s->firstRowPending = rc == SQLITE_ROW;
    s->done = rc == SQLITE_DONE;
  }
  return 1;
}

int SqliteDB::Fetch(StmtHandle stmt) {
  Statement *s = Resolve(stmt);
  if (!s || !s->stmt)
    return 0;
  s->onRow = false;
  if (s->firstRowPending) {
    s->firstRowPending = false;
    s->onRow = true;
    return 1;
  }
  if (s->done)
    return 0;
  int rc = sqlite3_step(s->stmt);
  if (rc == SQLITE_ROW) {
    s->onRow = true;
    return 1;
  }
  s->done = true;
  if (rc != SQLITE_DONE)
    FailFromDb();
  return 0;
}

int SqliteDB::GetData(int column, std::string &value, StmtHandle stmt,
                      bool *isNull) {
  value.clear();
  if (isNull)
    *isNull = false;
  Statement *s = Resolve(stmt);
  if (!s || !s->stmt || !s->onRow)
    return Fail("No current row.");
  if (column < 1 || column > sqlite3_column_count(s->stmt))
    return Fail("Column " + std::to_string(column) + " is out of range.");
  int i = column - 1;
  if (sqlite3_column_type(s->stmt, i) == SQLITE_NULL) {
    if (isNull)
      *isNull = true;
    return 1;
  }
  // Blobs come as their bytes, everything else as SQLite's text form.
  const void *bytes = sqlite3_column_type(s->stmt, i) == SQLITE_BLOB
                          ? sqlite3_column_blob(s->stmt, i)
                          : sqlite3_column_text(s->stmt, i);
  int size = sqlite3_column_bytes(s->stmt, i);
  if (bytes && size > 0)
    value.assign(static_cast<const char *>(bytes), static_cast<size_t>(size));
  return 1;
}

int SqliteDB::NumCols(int *count, StmtHandle stmt) {
  *count = 0;
  Statement *s = Resolve(stmt);
  if (!s)
    return Fail("Unknown statement handle.");
  if (s->stmt)
    *count = sqlite3_column_count(s->stmt);
  return 1;
}

} // namespace bm
