/*
 * Wraps one CDB connection: it opens a file or a data source and gathers statement results as text
 * in vectors. The two query methods allocate a statement handle, execute, fetch to the end and
 * free the handle; the select methods build a statement and pass it to them. Library statuses are
 * tested with CDB::isOK, whereas the query methods return 0 for success.
 */
#include "datagen/DBLink.h"

namespace bm {

DBLink::DBLink() : connection(CDB::newDB(0)) {}

DBLink::DBLink(CDB &source) : connection(CDB::newDB(source.dsType)) {
  connection->Connect(source);
}

DBLink::DBLink(std::unique_ptr<CDB> unconnected)
    : connection(std::move(unconnected)) {}

DBLink::~DBLink() = default;

namespace {

// The path as a connection-string value. A path holding ";", braces or
// blanks at either end is braced, so that it can neither be cut short nor
// add keys of its own (a later ReadOnly=0 would open the file writable).
void AppendPathValue(std::string &out, std::string_view path) {
  bool plain = path.find_first_of(";{}") == std::string_view::npos &&
               (path.empty() || (path.front() != ' ' && path.back() != ' '));
  if (plain) {
    out.append(path);
    return;
  }
  // A closing brace inside is doubled, so a;b}c becomes {a;b}}c}.
  out += '{';
  for (char c : path) {
    out += c;
    if (c == '}')
      out += '}';
  }
  out += '}';
}

} // namespace

int DBLink::OpenFile(std::string_view path, int kind, bool readOnly) {
  // Close drops the connection object, so a link can be opened again after it, but then with type
  // 0 whatever back end it had before.
  if (!connection)
    connection = CDB::newDB(0);
  CONN_INFO info;
  info.kind = 1;
  if (kind == 0) {
    info.connectString = "DRIVER={Microsoft Access Driver (*.mdb)};DBQ=";
    AppendPathValue(info.connectString, path);
    info.connectString += ";";
    if (readOnly)
      info.connectString += "ReadOnly=1;";
  } else if (kind == 1) {
    info.connectString =
        "DRIVER={Microsoft Excel Driver (*.xls)};DriverID=278;DBQ=";
    AppendPathValue(info.connectString, path);
    info.connectString += ";";
  }
  // Nonzero means success here, the opposite of the query methods.
  int ok = CDB::isOK(connection->Open(info)) ? 1 : 0;
  if (!ok)
    error = connection->lastError;
  return ok;
}

int DBLink::ConnectSource(std::string_view dataSource, std::string_view user,
                          std::string_view password) {
  if (!connection)
    connection = CDB::newDB(0);
  CONN_INFO info;
  info.kind = 2;
  info.dataSource.assign(dataSource);
  info.user.assign(user);
  info.password.assign(password);
  // The raw status goes back and error is left as it was, so a caller has to supply its own
  // message, as ByQuery does.
  return connection->Open(info);
}

void DBLink::Close() {
  if (!connection)
    return;
  connection->Disconnect();
  connection.reset();
}

int DBLink::QueryColumn(std::string_view sql, std::vector<std::string> *out) {
  if (out)
    out->clear();
  if (!connection) {
    error = "Not connected.";
    return 1;
  }
  StmtHandle stmt = nullptr;
  // Without a handle of its own, Execute would run on the connection's
  // script statement.
  int s = connection->AllocStmt(&stmt);
  if (CDB::isOK(s) && !stmt)
    s = 0;
  if (CDB::isOK(s))
    s = connection->Execute(sql, stmt);
  if (!CDB::isOK(s)) {
    error = connection->lastError;
  } else {
    std::string value;
    // Fetch's status is only tested, not stored in s, so reaching the end of the rows does not
    // turn a successful query into a failure.
    while (CDB::isOK(connection->Fetch(stmt))) {
      s = connection->GetData(1, value, stmt);
      if (CDB::isOK(s) && out)
        out->push_back(value);
    }
  }
  if (stmt)
    connection->FreeStmt(stmt);
  return CDB::isOK(s) ? 0 : 1;
}

int DBLink::QueryTable(std::string_view sql,
                       std::vector<std::vector<std::string>> &columns) {
  if (!connection) {
    error = "Not connected.";
    return 1;
  }
  StmtHandle stmt = nullptr;
  int s = connection->AllocStmt(&stmt);
  // As in QueryColumn, Execute must not be reached without a handle.
  if (CDB::isOK(s) && !stmt)
    s = 0;
  if (CDB::isOK(s))
    s = connection->Execute(sql, stmt);
  if (!CDB::isOK(s)) {
    error = connection->lastError;
  } else {
    int count = 0;
    connection->NumCols(&count, stmt);
    // Unlike QueryColumn, this keeps what the caller's vector already holds and appends. With two
    // columns present and three fetched, the new ones take indexes 2 to 4.
    size_t first = columns.size();
    // A negative count is taken as none, since the cast would make it a huge size.
    columns.resize(first + static_cast<size_t>(count < 0 ? 0 : count));
    std::string value;
    while (CDB::isOK(connection->Fetch(stmt))) {
      for (int j = 1; j <= count; ++j) {
        s = connection->GetData(j, value, stmt);
        if (CDB::isOK(s))
          columns[first + static_cast<size_t>(j - 1)].push_back(value);
      }
    }
  }
  if (stmt)
    connection->FreeStmt(stmt);
  return CDB::isOK(s) ? 0 : 1;
}

std::string DBLink::SelectDistinctText(std::string_view table,
                                       std::string_view column,
                                       std::string_view condition) {
  std::string sql = "select distinct ";
  // Table and column go in exactly as given, so a caller must quote them first. Column [C] of
  // table [T] without a condition gives: select distinct [C] from [T] where [C] is not null.
  sql.append(column).append(" from ").append(table).append(" where ");
  sql.append(column).append(" is not null");
  if (!condition.empty())
    sql.append(" and ").append(condition);
  return sql;
}

int DBLink::SelectDistinct(std::string_view table, std::string_view column,
                           std::string_view condition,
                           std::vector<std::string> &out) {
  return QueryColumn(SelectDistinctText(table, column, condition), &out);
}

std::string DBLink::SelectColumnsText(
    std::string_view table, const std::vector<std::string> &names) const {
  // The quote characters depend on the back end; without a connection, double quotes are used.
  char open = connection ? connection->quoteOpen : '"';
  char close = connection ? connection->quoteClose : '"';
  std::string list;
  for (const std::string &name : names) {
    // Empty names are skipped without leaving a comma, so the result can have fewer columns than
    // there are names.
    if (name.empty())
      continue;
    if (!list.empty())
      list += ',';
    char c = name[0];
    // A name that already begins with a quote character is taken as written. This lets the names
    // quoted by ExcelGroup through without a second pair.
    if (c == '"' || c == '`' || c == '[') {
      list += name;
    } else {
      list += open;
      list += name;
      list += close;
    }
  }
  std::string sql = "select ";
  sql.append(list).append(" from ").append(table);
  return sql;
}

int DBLink::SelectColumns(std::string_view table,
                          const std::vector<std::string> &names,
                          std::vector<std::vector<std::string>> &columns) {
  return QueryTable(SelectColumnsText(table, names), columns);
}

} // namespace bm
