#include "shared/CDB.h"

namespace bm {

std::string CONN_INFO::ConInfo() const {
  if (kind == 1)
    return connectString;
  return dataSource + (user.empty() ? "" : " (" + user + ")");
}

namespace {

// Placeholder back end until the real ones land: never connects.
class UnconnectedDB final : public CDB {
public:
  int Open(const CONN_INFO &) override {
    lastError = "No database back end is available.";
    return 0;
  }
  void Disconnect() override {}
  int IsConnected() override { return 0; }
  int Execute(std::string_view, StmtHandle) override { return Fail(); }
  int Fetch(StmtHandle) override { return 0; }
  int GetData(int, std::string &value, StmtHandle, bool *) override {
    value.clear();
    return 0;
  }
  int NumCols(int *count, StmtHandle) override {
    *count = 0;
    return 0;
  }
  void EndStatement(StmtHandle) override {}
  int AllocStmt(StmtHandle *stmt) override {
    *stmt = nullptr;
    return 1;
  }
  void FreeStmt(StmtHandle) override {}

private:
  int Fail() {
    lastError = "Not connected.";
    return 0;
  }
};

} // namespace

std::unique_ptr<CDB> CDB::newDB(int dsType) {
  auto db = std::make_unique<UnconnectedDB>();
  db->dsType = dsType;
  return db;
}

int CDB::Connect(CDB &source) { return Open(source.connInfo); }

} // namespace bm
