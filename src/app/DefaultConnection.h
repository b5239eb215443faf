// The default database connection of a console run, from the text given
// with --connect.
#pragma once

#include <memory>
#include <string>

#include "shared/CDB.h"

namespace bm {

// Opens conn: an ODBC driver connection string when it holds "=", else the
// path of an existing database file (SQLite), else an ODBC data-source name.
// Returns the open connection, or null with the database's reason in error
// (never with a password in it).
std::unique_ptr<CDB> OpenDefaultConnection(const std::string &conn,
                                           std::string &error);

} // namespace bm
