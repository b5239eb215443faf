/*
 * Chooses a back end from the connection info and, for local files, from their first bytes, then
 * forwards the database calls to it. Open drops the old back end, picks a route and ends in
 * OpenWith, which keeps the new one only if it opened. While inner is null, calls do nothing or
 * return 0. Sync follows each forwarded call that returns a status and copies the back end's error
 * text and quote characters into this object's own fields.
 */
#include "shared/DispatchDB.h"

#include "shared/OdbcDB.h"
#include "shared/SqliteDB.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace bm {
namespace {

std::string Lower(std::string s) {
  for (char &c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsRegularFile(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Access (Jet or ACE) databases name their engine at offset 4.
bool LooksLikeAccessFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  char head[20] = {};
  in.read(head, sizeof head);
  // The signature ends at byte 19 (offset 4 plus 15 characters), so a shorter file cannot match.
  if (in.gcount() < 19)
    return false;
  return std::memcmp(head + 4, "Standard Jet DB", 15) == 0 ||
         std::memcmp(head + 4, "Standard ACE DB", 15) == 0;
}

// The installed MDBTools driver as a DRIVER= value, or "".
std::string MdbToolsDriver() {
  // Matching ignores case, but the name is handed on as registered. If none matches, the path of
  // the library itself serves as the DRIVER= value, provided that file exists.
  for (const std::string &name : OdbcDB::DriverNames())
    if (Lower(name).find("mdbtools") != std::string::npos)
      return "{" + name + "}";
  const char *library = "/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so";
  if (IsRegularFile(library))
    return library;
  return {};
}

// A value in braces, so that ";" and "}" in it survive.
std::string Braced(const std::string &value) {
  // A closing brace is doubled, as ODBC connection strings require: a}b;c becomes {a}}b;c}.
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}')
      out += '}';
  }
  return out + "}";
}

} // namespace

// Passes status through unchanged, so that a forwarded call can be wrapped in one expression.
int DispatchDB::Sync(int status) {
  if (inner) {
    lastError = inner->lastError;
    quoteOpen = inner->quoteOpen;
    quoteClose = inner->quoteClose;
  }
  return status;
}

int DispatchDB::NotConnected() {
  lastError = "Not connected.";
  return 0;
}

int DispatchDB::OpenWith(int type, const CONN_INFO &info) {
  inner = newDB(type);
  // Sync must run before the reset below, or the back end's error text would be lost with it.
  int status = Sync(inner->Open(info));
  if (!CDB::isOK(status))
    inner.reset();
  return status;
}

int DispatchDB::OpenDesktopFile(const std::string &path, bool readOnly,
                                const CONN_INFO &info) {
  if (path.empty()) {
    lastError = "No database file given.";
    return 0;
  }
  if (!IsRegularFile(path)) {
    lastError = "Could not find file '" + path + "'.";
    return 0;
  }
  if (SqliteDB::LooksLikeSqliteFile(path)) {
    // SQLite gets a fresh CONN_INFO, so user and password are not passed on; the ODBC route below
    // starts from a copy of info and keeps them.
    CONN_INFO file;
    file.kind = 1;
    file.connectString = "DBQ=" + Braced(path) + ";";
    if (readOnly)
      file.connectString += "ReadOnly=1;";
    return OpenWith(DS_SQLITE, file);
  }
  if (!LooksLikeAccessFile(path)) {
    lastError = "'" + path + "' is neither an SQLite nor an Access database.";
    return 0;
  }
  std::string driver = MdbToolsDriver();
  if (driver.empty()) {
    lastError = "'" + path +
                "' is an Access database; reading it needs the MDBTools ODBC "
                "driver (install the package odbc-mdbtools).";
    return 0;
  }
  CONN_INFO odbc = info;
  odbc.kind = 1;
  odbc.connectString = "DRIVER=" + driver + ";DBQ=" + Braced(path) + ";";
  return OpenWith(DS_ODBC, odbc);
}

int DispatchDB::Open(const CONN_INFO &info) {
  CONN_INFO copy = info; // info may be a member of the back end we drop
  Disconnect();
  // This keeps what the caller asked for, even where the back end is given a rewritten CONN_INFO.
  connInfo = copy;
  lastError.clear();
  // The double quote holds until a back end supplies its own through Sync.
  quoteOpen = quoteClose = '"';
  if (copy.kind == 1) {
    // Only the driver name is lowered, for the searches below; the path must keep its case to name
    // the same file.
    std::string driver = Lower(ConnectStringValue(copy.connectString, "DRIVER"));
    std::string path = ConnectStringValue(copy.connectString, "DBQ");
    if (driver.find("microsoft access driver") != std::string::npos)
      return OpenDesktopFile(
          path, ConnectStringValue(copy.connectString, "ReadOnly") == "1",
          copy);
    if (driver.find("microsoft excel driver") != std::string::npos) {
      CONN_INFO sheet;
      sheet.kind = 2;
      sheet.dataSource = path;
      return OpenWith(DS_SPREADSHEET, sheet);
    }
    return OpenWith(DS_ODBC, copy);
  }
  if (copy.kind == 2) {
    // A path to a file is a local database; anything else names an ODBC
    // data source.
    if (IsRegularFile(copy.dataSource))
      return OpenDesktopFile(copy.dataSource, false, copy);
    return OpenWith(DS_ODBC, copy);
  }
  // Reached for a kind other than 1 or 2.
  lastError = "No connection given.";
  return 0;
}

void DispatchDB::Disconnect() {
  if (inner)
    inner->Disconnect();
  inner.reset();
}

int DispatchDB::Execute(std::string_view sql, StmtHandle stmt) {
  return inner ? Sync(inner->Execute(sql, stmt)) : NotConnected();
}

// Without a back end this returns 0 but, unlike Execute, leaves lastError alone.
int DispatchDB::Fetch(StmtHandle stmt) {
  return inner ? Sync(inner->Fetch(stmt)) : 0;
}

int DispatchDB::GetData(int column, std::string &value, StmtHandle stmt,
                        bool *isNull) {
  if (!inner) {
    // Cleared so that a caller who overlooks the status does not go on with an earlier value.
    value.clear();
    return NotConnected();
  }
  return Sync(inner->GetData(column, value, stmt, isNull));
}

int DispatchDB::NumCols(int *count, StmtHandle stmt) {
  if (!inner) {
    *count = 0;
    return NotConnected();
  }
  return Sync(inner->NumCols(count, stmt));
}

void DispatchDB::EndStatement(StmtHandle stmt) {
  if (inner)
    inner->EndStatement(stmt);
}

int DispatchDB::AllocStmt(StmtHandle *stmt) {
  if (!inner) {
    *stmt = nullptr;
    return NotConnected();
  }
  return Sync(inner->AllocStmt(stmt));
}

void DispatchDB::FreeStmt(StmtHandle stmt) {
  if (inner)
    inner->FreeStmt(stmt);
}

} // namespace bm
