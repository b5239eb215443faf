// Helpers for the database tests: scratch folders, files, SQLite databases
// and zip archives made on the spot.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace bm::test {

// Owns a new folder under TMPDIR, or under /tmp if that is unset or empty, and deletes it with its
// contents at the end of its life.
class TempDir {
public:
  TempDir() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/bm-db-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends in a
    // NUL. If it fails, path stays empty and the destructor removes nothing.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()))
      path = buffer.data();
  }
  ~TempDir() {
    // With an error code remove_all reports trouble there instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!path.empty())
      std::filesystem::remove_all(path, ec);
  }
  // A copy would delete the folder while the first object still uses it.
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string File(const std::string &name) const { return path + "/" + name; }
  std::string path;
};

inline void WriteFile(const std::string &path, const std::string &content) {
  // Binary mode writes the bytes as given, including the \r\n line ends of the CSV text.
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Creates an SQLite file and runs script on it.
inline void MakeSqlite(const std::string &path, const std::string &script) {
  sqlite3 *db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char *err = nullptr;
  int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err);
  // The message is copied before SQLite's buffer is freed, and the result is asserted only after
  // the close, so a failing script does not leave the database open.
  std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

inline void WriteZip(
    const std::string &path,
    const std::vector<std::pair<std::string, std::string>> &members) {
  // Mode 0 creates a new archive instead of adding to an existing one.
  zipFile zip = zipOpen64(path.c_str(), 0);
  ASSERT_NE(zip, nullptr);
  for (const auto &[name, content] : members) {
    ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0,
                                    nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    zipWriteInFileInZip(zip, content.data(),
                        static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

} // namespace bm::test
