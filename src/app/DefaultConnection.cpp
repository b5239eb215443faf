#include "app/DefaultConnection.h"

namespace bm {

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
  }
  if (!CDB::isOK(db->Open(info))) {
    error = db->lastError.empty() ? "Could not connect to " + info.ConInfo()
                                  : db->lastError;
    return nullptr;
  }
  return db;
}

} // namespace bm
