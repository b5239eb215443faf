#include "app/DefaultConnection.h"

#include <sys/stat.h>

namespace bm {
namespace {

// Text that can only be meant as a file: a path, or a database file name.
bool LooksLikeFileName(const std::string &conn) {
  if (conn.find('/') != std::string::npos)
    return true;
  for (const char *ext : {".db", ".sqlite", ".sqlite3", ".db3", ".mdb"}) {
    std::string e(ext);
    if (conn.size() > e.size() &&
        conn.compare(conn.size() - e.size(), e.size(), e) == 0)
      return true;
  }
  return false;
}

} // namespace

std::unique_ptr<CDB> OpenDefaultConnection(const std::string &conn,
                                           std::string &error) {
  error.clear();
  std::unique_ptr<CDB> db = CDB::newDB(DS_DEFAULT);
  CONN_INFO info;
  if (conn.find('=') != std::string::npos) {
    info.kind = 1;
    info.connectString = conn;
  } else {
    // The connection of type 0 takes an existing file as a local database
    // and anything else as a data-source name.
    info.kind = 2;
    info.dataSource = conn;
    struct stat st {};
    if (stat(conn.c_str(), &st) != 0 && LooksLikeFileName(conn)) {
      error = "Could not find file '" + conn + "'.";
      return nullptr;
    }
  }
  if (!CDB::isOK(db->Open(info))) {
    error = db->lastError.empty() ? "Could not connect to " + info.ConInfo()
                                  : db->lastError;
    return nullptr;
  }
  return db;
}

} // namespace bm
