/*
 * Runs SQL through the ODBC driver manager and returns values as text. The environment lives as
 * long as the object, the connection from Open to Disconnect, and statements belong to the
 * connection, so they are released in the reverse order. A null StmtHandle means the built-in
 * statement, created on first use; others come from AllocStmt. Execute leaves a statement at its
 * first result with columns, Fetch moves to a row, and GetData reads from that row through a
 * cache. Failures return 0 and mostly pass through Fail, which sets lastError.
 */
#include "shared/OdbcDB.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <optional>

namespace bm {

// A statement handle: the ODBC statement and the values of the current row
// read so far. Values are cached because a driver may hand each column out
// only once and only in increasing order.
struct OdbcDB::Statement {
  SQLHSTMT handle = SQL_NULL_HSTMT;
  // 0 means that there is no result set, and Fetch then returns 0 without asking the driver.
  SQLSMALLINT columns = 0;
  bool onRow = false;
  std::vector<std::optional<std::string>> values; // nullopt: SQL NULL
  int read = 0; // columns 1..read are in values

  // Ends the result but keeps the handle for another Execute; Free gives up the handle too.
  void Close() {
    if (handle != SQL_NULL_HSTMT)
      SQLFreeStmt(handle, SQL_CLOSE);
    columns = 0;
    onRow = false;
    values.clear();
    read = 0;
  }
  void Free() {
    if (handle != SQL_NULL_HSTMT)
      SQLFreeHandle(SQL_HANDLE_STMT, handle);
    handle = SQL_NULL_HSTMT;
    columns = 0;
    onRow = false;
    values.clear();
    read = 0;
  }
  ~Statement() { Free(); }
};

OdbcDB::OdbcDB() {
  quoteOpen = '"';
  quoteClose = '"';
  SQLHENV e = SQL_NULL_HENV;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e))) {
    // The version has to be set before a connection handle can be allocated from this environment.
    SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION,
                  reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // Stays null when the allocation failed; Open checks for that and reports it.
    env = e;
  }
}

OdbcDB::~OdbcDB() {
  Disconnect();
  if (env)
    SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env));
}

// Uses a temporary environment of its own, so the drivers can be listed without an OdbcDB object
// or a connection.
std::vector<std::string> OdbcDB::DriverNames() {
  std::vector<std::string> names;
  SQLHENV e = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e)))
    return names;
  SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION,
                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[512];
  SQLCHAR attrs[2048];
  SQLSMALLINT nameLen = 0, attrsLen = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDrivers(e, direction, name, sizeof name, &nameLen,
                                  attrs, sizeof attrs, &attrsLen))) {
    names.emplace_back(reinterpret_cast<char *>(name));
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, e);
  return names;
}

// Driver messages may quote the connection data, so the password is scrubbed whether it came in
// its own field or as PWD or PASSWORD in the connection string. The constant 0 lets callers write
// return Fail(...).
int OdbcDB::Fail(std::string message) {
  lastError = ScrubSecret(std::move(message), connInfo.password);
  std::string pwd = ConnectStringValue(connInfo.connectString, "PWD");
  if (pwd.empty())
    pwd = ConnectStringValue(connInfo.connectString, "PASSWORD");
  lastError = ScrubSecret(std::move(lastError), pwd);
  return 0;
}

// Joins up to ten diagnostic records, numbered from 1, one per line in the form "text (SQLSTATE
// 08001)". It must run before the handle is freed or used again, since the records belong to the
// handle. The name in what appears only when there is no record.
int OdbcDB::FailFrom(short handleType, void *handle, const char *what) {
  std::string message;
  SQLCHAR state[6];
  SQLCHAR text[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  for (SQLSMALLINT i = 1; i <= 10 && handle; ++i) {
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, i, state, &native, text,
                                 sizeof text, &len);
    if (!SQL_SUCCEEDED(rc))
      break;
    if (!message.empty())
      message += '\n';
    std::string line(reinterpret_cast<char *>(text));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    message += line;
    message += " (SQLSTATE ";
    message += reinterpret_cast<char *>(state);
    message += ')';
  }
  if (message.empty())
    message = std::string(what) + " failed.";
  return Fail(message);
}

int OdbcDB::Open(const CONN_INFO &info) {
  // Releases the earlier connection first, so a failed Open leaves the object unconnected rather
  // than on the old one.
  Disconnect();
  connInfo = info;
  if (!env)
    return Fail("The ODBC driver manager could not be initialised.");
  SQLHDBC h = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(
          SQLAllocHandle(SQL_HANDLE_DBC, static_cast<SQLHENV>(env), &h)))
    return FailFrom(SQL_HANDLE_ENV, env, "SQLAllocHandle");
  // A server that does not answer must not hang the program.
  SQLSetConnectAttr(h, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(
                        static_cast<SQLULEN>(LoginTimeoutSeconds)),
                    0);
  // The results of both timeout settings go unchecked, so a driver that lacks one of them can
  // still connect.
  SQLSetConnectAttr(h, SQL_ATTR_CONNECTION_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(
                        static_cast<SQLULEN>(LoginTimeoutSeconds)),
                    0);
  SQLRETURN rc;
  if (info.kind == 1) {
    if (info.connectString.empty()) {
      SQLFreeHandle(SQL_HANDLE_DBC, h);
      return Fail("No connection string given.");
    }
    SQLCHAR out[1024];
    SQLSMALLINT outLen = 0;
    // SQL_DRIVER_NOPROMPT makes an incomplete connection string fail instead of opening a dialog.
    rc = SQLDriverConnect(
        h, nullptr,
        reinterpret_cast<SQLCHAR *>(const_cast<char *>(info.connectString.c_str())),
        SQL_NTS, out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
  } else {
    if (info.dataSource.empty()) {
      SQLFreeHandle(SQL_HANDLE_DBC, h);
      return Fail("No data source given.");
    }
    auto text = [](const std::string &s) {
      return reinterpret_cast<SQLCHAR *>(const_cast<char *>(s.c_str()));
    };
    rc = SQLConnect(h, text(info.dataSource), SQL_NTS, text(info.user),
                    SQL_NTS, text(info.password), SQL_NTS);
  }
  if (!SQL_SUCCEEDED(rc)) {
    // The message is fetched first because freeing h discards its diagnostics.
    FailFrom(SQL_HANDLE_DBC, h, "Connecting");
    SQLFreeHandle(SQL_HANDLE_DBC, h);
    return 0;
  }
  // Set only after a successful connect, so a non-null dbc means connected for the other methods.
  dbc = h;
  SQLCHAR quote[8] = {};
  SQLSMALLINT quoteLen = 0;
  // A driver that cannot quote identifiers reports a space; the quote characters then stay as they
  // were.
  if (SQL_SUCCEEDED(SQLGetInfo(h, SQL_IDENTIFIER_QUOTE_CHAR, quote,
                               sizeof quote, &quoteLen)) &&
      quoteLen >= 1 && quote[0] != ' ') {
    // Drivers give one character used on both sides.
    quoteOpen = quoteClose = static_cast<char>(quote[0]);
  }
  return 1;
}

// Statement handles go before the connection they were allocated on. Each StmtHandle given out by
// AllocStmt is invalid afterwards.
void OdbcDB::Disconnect() {
  if (own)
    own->Free();
  own.reset();
  statements.clear();
  if (dbc) {
    SQLDisconnect(static_cast<SQLHDBC>(dbc));
    SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc));
  }
  dbc = nullptr;
}

// Never returns null, but the handle inside is still SQL_NULL_HSTMT when there is no connection or
// the allocation failed, so callers must check it.
OdbcDB::Statement *OdbcDB::Own() {
  if (!own)
    own = std::make_unique<Statement>();
  if (own->handle == SQL_NULL_HSTMT && dbc) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT,
                                     static_cast<SQLHDBC>(dbc), &h)))
      own->handle = h;
    else
      FailFrom(SQL_HANDLE_DBC, dbc, "SQLAllocHandle");
  }
  return own.get();
}

// Compares addresses without dereferencing stmt, so a handle that is not in the list gives null.
OdbcDB::Statement *OdbcDB::Resolve(StmtHandle stmt) {
  if (!stmt)
    return Own();
  for (auto &s : statements)
    if (s.get() == stmt)
      return s.get();
  return nullptr;
}

int OdbcDB::AllocStmt(StmtHandle *stmt) {
  *stmt = nullptr;
  if (!dbc)
    return Fail("Not connected.");
  SQLHSTMT h = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(
          SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(dbc), &h)))
    return FailFrom(SQL_HANDLE_DBC, dbc, "SQLAllocHandle");
  // Held by unique_ptr so that the address handed out stays valid when the vector grows.
  statements.push_back(std::make_unique<Statement>());
  statements.back()->handle = h;
  *stmt = statements.back().get();
  return 1;
}

void OdbcDB::FreeStmt(StmtHandle stmt) {
  if (!stmt)
    return;
  auto it = std::find_if(statements.begin(), statements.end(),
                         [&](auto &s) { return s.get() == stmt; });
  if (it != statements.end())
    statements.erase(it);
}

// The built-in statement gives up its handle, and Own allocates a new one on next use. An
// allocated statement is only closed and stays usable until FreeStmt.
void OdbcDB::EndStatement(StmtHandle stmt) {
  if (!stmt) {
    if (own)
      own->Free();
    return;
  }
  if (Statement *s = Resolve(stmt))
    s->Close();
}

int OdbcDB::Execute(std::string_view sql, StmtHandle stmt) {
  if (!dbc)
    return Fail("Not connected.");
  Statement *s = Resolve(stmt);
  if (!s)
    return Fail("Unknown statement handle.");
  if (s->handle == SQL_NULL_HSTMT)
    return 0; // Own() has set lastError
  // A cursor left open would make the driver refuse the next statement, and cached values of the
  // old result must not be served for the new one.
  s->Close();
  std::string text(sql);
  SQLRETURN rc = SQLExecDirect(
      s->handle, reinterpret_cast<SQLCHAR *>(text.data()),
      static_cast<SQLINTEGER>(text.size()));
  // SQL_NO_DATA is no error here: ODBC 3 returns it for an UPDATE or DELETE that touched no rows.
  if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc))
    return FailFrom(SQL_HANDLE_STMT, s->handle, "Execute");
  // A script of several statements gives one result per statement: move on
  // to the first one with rows, so that an error in a later statement is
  // reported too.
  for (;;) {
    SQLSMALLINT n = 0;
    // An INSERT has no columns, so for "INSERT ...; SELECT ..." the loop passes over the first
    // result and stops at the SELECT. If no result has columns, columns stays 0 and Execute still
    // succeeds.
    if (SQL_SUCCEEDED(SQLNumResultCols(s->handle, &n)) && n > 0) {
      s->columns = n;
      break;
    }
    rc = SQLMoreResults(s->handle);
    if (rc == SQL_NO_DATA)
      break;
    if (!SQL_SUCCEEDED(rc))
      return FailFrom(SQL_HANDLE_STMT, s->handle, "Execute");
  }
  return 1;
}

// Returns 0 both at the end of the rows and on failure; a failed SQLFetch also sets lastError.
int OdbcDB::Fetch(StmtHandle stmt) {
  Statement *s = Resolve(stmt);
  if (!s || s->handle == SQL_NULL_HSTMT || s->columns == 0)
    return 0;
  // The old row is dropped before the driver is asked, so after the last row or a failure GetData
  // reports that there is no current row.
  s->onRow = false;
  s->values.clear();
  s->read = 0;
  SQLRETURN rc = SQLFetch(s->handle);
  if (rc == SQL_NO_DATA)
    return 0;
  if (!SQL_SUCCEEDED(rc)) {
    FailFrom(SQL_HANDLE_STMT, s->handle, "Fetch");
    return 0;
  }
  s->onRow = true;
  // Gives ReadColumn a slot for each column. The slots look like NULL until filled, so only those
  // up to read count.
  s->values.resize(static_cast<size_t>(s->columns));
  return 1;
}

int OdbcDB::ReadColumn(Statement &s, int column) {
  // The whole value, however long: read it piece by piece.
  std::string value;
  char buffer[4096];
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc =
        SQLGetData(s.handle, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR,
                   buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA)
      break; // the previous piece was the last
    if (!SQL_SUCCEEDED(rc))
      return FailFrom(SQL_HANDLE_STMT, s.handle, "GetData");
    if (indicator == SQL_NULL_DATA) {
      s.values[static_cast<size_t>(column - 1)].reset();
      return 1;
    }
    // When a piece does not fit, the last byte of the buffer holds the terminator, leaving 4095
    // bytes of data. For 10000 bytes the indicator runs 10000, 5905, 1810: two pieces of 4095,
    // then the last one whole. SQL_NO_TOTAL means that the driver does not know the remaining
    // length.
    bool whole = indicator != SQL_NO_TOTAL &&
                 indicator < static_cast<SQLLEN>(sizeof buffer);
    size_t piece = whole ? static_cast<size_t>(indicator) : sizeof buffer - 1;
    value.append(buffer, piece);
    if (rc == SQL_SUCCESS || whole)
      break;
  }
  s.values[static_cast<size_t>(column - 1)] = std::move(value);
  return 1;
}

int OdbcDB::GetData(int column, std::string &value, StmtHandle stmt,
                    bool *isNull) {
  value.clear();
  if (isNull)
    *isNull = false;
  Statement *s = Resolve(stmt);
  if (!s || !s->onRow)
    return Fail("No current row.");
  if (column < 1 || column > s->columns)
    return Fail("Column " + std::to_string(column) + " is out of range.");
  // Columns before the wanted one are read and cached on the way: asking for 3 and then 1 reads 1
  // to 3 once and serves 1 from values. read advances only after success.
  while (s->read < column) {
    if (!ReadColumn(*s, s->read + 1))
      return 0;
    ++s->read;
  }
  // NULL leaves value empty, so a caller needs isNull to tell it from an empty string.
  const auto &cell = s->values[static_cast<size_t>(column - 1)];
  if (cell)
    value = *cell;
  else if (isNull)
    *isNull = true;
  return 1;
}

// After a statement without a result set this succeeds with a count of 0.
int OdbcDB::NumCols(int *count, StmtHandle stmt) {
  *count = 0;
  Statement *s = Resolve(stmt);
  if (!s)
    return Fail("Unknown statement handle.");
  *count = s->columns;
  return 1;
}

} // namespace bm
