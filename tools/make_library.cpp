// make_library: builds the value-library database from its text data.
//
//   make_library OUTPUT.db LIST.tsv...
//
// Each TSV file becomes the table named after the file; its header row names
// the columns. Every column is text compared without regard to case (as the
// desktop databases the lists were first kept in compare), and an empty cell
// is stored as null so that lists skip it. The database is written under a
// temporary name and renamed, so an interrupted build never leaves a partial
// library behind.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Columns that conditions commonly filter on.
struct IndexSpec {
  const char *table;
  const char *column;
};
constexpr IndexSpec kIndexes[] = {
    {"Cities", "Country"},     {"Cities", "State"},
    {"Countries", "Name"},     {"Countries", "Code2"},
    {"Phrases", "Language"},   {"Streets", "Country"},
    {"US_States", "Code"},     {"ZipCodes", "City"},
    {"ZipCodes", "State"},     {"ZipCodes", "Country"},
};

std::vector<std::string> SplitTabs(const std::string &line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else if (c != '\r')
      fields.back() += c;
  }
  return fields;
}

std::string Quoted(const std::string &name) {
  std::string q = "\"";
  for (char c : name) {
    q += c;
    if (c == '"')
      q += '"';
  }
  return q + '"';
}

bool Exec(sqlite3 *db, const std::string &sql) {
  char *msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) == SQLITE_OK)
    return true;
  std::cerr << "make_library: " << (msg ? msg : "error") << " in: " << sql
            << "\n";
  sqlite3_free(msg);
  return false;
}

bool LoadTable(sqlite3 *db, const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) {
    std::cerr << "make_library: cannot read " << file << "\n";
    return false;
  }
  const std::string table = file.stem().string();
  const std::vector<std::string> columns = SplitTabs(line);
  std::string create = "create table " + Quoted(table) + " (";
  std::string insert = "insert into " + Quoted(table) + " values (";
  for (size_t i = 0; i < columns.size(); ++i) {
    create += (i ? ", " : "") + Quoted(columns[i]) + " text collate nocase";
    insert += i ? ", ?" : "?";
  }
  if (!Exec(db, create + ")"))
    return false;
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &stmt, nullptr) !=
      SQLITE_OK) {
    std::cerr << "make_library: " << sqlite3_errmsg(db) << "\n";
    return false;
  }
  bool ok = true;
  for (size_t lineNo = 2; ok && std::getline(in, line); ++lineNo) {
    if (line.empty() || line == "\r")
      continue;
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != columns.size()) {
      std::cerr << file.string() << ":" << lineNo << ": " << fields.size()
                << " fields, expected " << columns.size() << "\n";
      ok = false;
      break;
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      int col = static_cast<int>(i + 1);
      if (fields[i].empty())
        sqlite3_bind_null(stmt, col);
      else
        sqlite3_bind_text(stmt, col, fields[i].c_str(),
                          static_cast<int>(fields[i].size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      std::cerr << "make_library: " << sqlite3_errmsg(db) << "\n";
      ok = false;
    }
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  if (!ok)
    return false;
  for (const IndexSpec &ix : kIndexes) {
    if (table != ix.table)
      continue;
    std::string name = "ix_" + table + "_" + ix.column;
    if (!Exec(db, "create index " + Quoted(name) + " on " + Quoted(table) +
                      " (" + Quoted(ix.column) + ")"))
      return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: make_library OUTPUT.db LIST.tsv...\n";
    return 2;
  }
  const std::filesystem::path target = argv[1];
  std::filesystem::path temp = target;
  temp += ".tmp";
  std::error_code ec;
  std::filesystem::remove(temp, ec);
  sqlite3 *db = nullptr;
  if (sqlite3_open(temp.string().c_str(), &db) != SQLITE_OK) {
    std::cerr << "make_library: cannot create " << temp << "\n";
    sqlite3_close(db);
    return 1;
  }
  bool ok = Exec(db, "pragma journal_mode=off") &&
            Exec(db, "pragma synchronous=off") && Exec(db, "begin");
  for (int i = 2; ok && i < argc; ++i)
    ok = LoadTable(db, argv[i]);
  ok = ok && Exec(db, "commit") && Exec(db, "analyze");
  sqlite3_close(db);
  if (ok) {
    std::filesystem::rename(temp, target, ec);
    if (ec) {
      std::cerr << "make_library: " << ec.message() << "\n";
      ok = false;
    }
  }
  if (!ok)
    std::filesystem::remove(temp, ec);
  return ok ? 0 : 1;
}
