/*
 * Makes a workbook queryable by copying it into SQLite tables. Open finds the path, lets
 * SpreadsheetReader parse the file and passes the sheets to Load. Load creates the memory
 * database, hands it to the base class with Adopt and fills one table per sheet inside a
 * transaction. After Adopt, an error goes through Disconnect, so no half-filled database stays
 * open.
 */
#include "shared/SpreadsheetDB.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace bm {
namespace {

// Names come from the file and may hold quotes, which are doubled: a"b becomes "a""b".
std::string QuoteIdentifier(const std::string &name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"')
      out += '"';
  }
  return out + "\"";
}

std::string Lower(std::string s) {
  for (char &c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string CellText(const SheetCell &cell) {
  if (auto *i = std::get_if<int64_t>(&cell))
    return std::to_string(*i);
  if (auto *d = std::get_if<double>(&cell)) {
    char buffer[32];
    // Fifteen digits keep 0.1 as "0.1" instead of showing the binary rounding error.
    snprintf(buffer, sizeof buffer, "%.15g", *d);
    return buffer;
  }
  if (auto *s = std::get_if<std::string>(&cell))
    return *s;
  return {};
}

void Bind(sqlite3_stmt *stmt, int index, const SheetCell &cell) {
  if (auto *i = std::get_if<int64_t>(&cell))
    sqlite3_bind_int64(stmt, index, *i);
  else if (auto *d = std::get_if<double>(&cell))
    sqlite3_bind_double(stmt, index, *d);
  else if (auto *s = std::get_if<std::string>(&cell))
    sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()),
                      SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(stmt, index);
}

} // namespace

std::vector<std::string>
SpreadsheetDB::ColumnNames(const std::vector<SheetCell> &header, size_t width) {
  std::vector<std::string> names;
  std::set<std::string> taken; // SQLite compares column names without case
  for (size_t i = 0; i < width; ++i) {
    std::string name = i < header.size() ? CellText(header[i]) : "";
    if (name.empty())
      name = "F" + std::to_string(i + 1);
    std::string unique = name;
    // Tries suffixes until one is free, since a suffixed name may itself be in the header: "a",
    // "a1", "a" become "a", "a1", "a2".
    for (int n = 1; taken.count(Lower(unique)); ++n)
      unique = name + std::to_string(n);
    taken.insert(Lower(unique));
    names.push_back(unique);
  }
  return names;
}

int SpreadsheetDB::Open(const CONN_INFO &info) {
  // Copied first so that a caller may pass connInfo itself, whatever Disconnect does to it.
  CONN_INFO copy = info;
  Disconnect();
  connInfo = copy;
  std::string path = copy.kind == 1
                         ? ConnectStringValue(copy.connectString, "DBQ")
                         : copy.dataSource;
  if (path.empty())
    return Fail("No spreadsheet file given.");
  SpreadsheetReader reader;
  std::vector<Sheet> sheets;
  if (!reader.Read(path, sheets))
    return Fail(reader.error);
  return Load(sheets);
}

int SpreadsheetDB::Load(const std::vector<Sheet> &sheets) {
  sqlite3 *memory = nullptr;
  if (sqlite3_open_v2(":memory:", &memory,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite can return a handle even when opening fails, and it has to be closed; a null one is
    // ignored.
    sqlite3_close_v2(memory);
    return Fail("Could not create an in-memory database.");
  }
  Adopt(memory);
  auto failHere = [&](const std::string &context) {
    // The message belongs to the connection, so it is copied before Disconnect.
    std::string message = sqlite3_errmsg(memory);
    Disconnect();
    return Fail(context + ": " + message);
  };
  sqlite3_exec(memory, "begin", nullptr, nullptr, nullptr);
  for (const Sheet &sheet : sheets) {
    // A table needs at least one column, so an empty sheet gets the single column F1. Rows longer
    // than the header widen the table too.
    size_t width = 1;
    for (const auto &row : sheet.rows)
      width = std::max(width, row.size());
    static const std::vector<SheetCell> noHeader;
    const auto &header = sheet.rows.empty() ? noHeader : sheet.rows.front();
    std::vector<std::string> names = ColumnNames(header, width);
    std::string table = QuoteIdentifier(sheet.name + "$");
    std::string create = "create table " + table + " (";
    std::string insert = "insert into " + table + " values (";
    for (size_t i = 0; i < names.size(); ++i) {
      create += (i ? ", " : "") + QuoteIdentifier(names[i]);
      insert += i ? ", ?" : "?";
    }
    create += ")";
    insert += ")";
    if (sqlite3_exec(memory, create.c_str(), nullptr, nullptr, nullptr) !=
        SQLITE_OK)
      return failHere("Sheet '" + sheet.name + "'");
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(memory, insert.c_str(), -1, &stmt, nullptr) !=
        SQLITE_OK)
      return failHere("Sheet '" + sheet.name + "'");
    // Row 0 supplied the column names, so data starts at row 1.
    for (size_t r = 1; r < sheet.rows.size(); ++r) {
      const auto &row = sheet.rows[r];
      // All parameters are bound for each row, because sqlite3_reset keeps old bindings and a
      // short row would otherwise repeat values of the row before.
      for (size_t c = 0; c < width; ++c)
        Bind(stmt, static_cast<int>(c + 1),
             c < row.size() ? row[c] : SheetCell{});
      int rc = sqlite3_step(stmt);
      sqlite3_reset(stmt);
      if (rc != SQLITE_DONE) {
        sqlite3_finalize(stmt);
        return failHere("Sheet '" + sheet.name + "'");
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_exec(memory, "commit", nullptr, nullptr, nullptr);
  lastError.clear();
  return 1;
}

} // namespace bm
