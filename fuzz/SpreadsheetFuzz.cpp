// Spreadsheet files of any content, through the reader and into the
// in-memory database. The first byte picks the form of the input:
//   0-2  the bytes as a file named .csv, .xlsx or .xls (content decides)
//   3    an .xlsx archive whose parts are the rest split at "\n----\n"
//        (workbook, its relations, one sheet, styles, shared strings)
#include "FuzzSupport.h"

#include "shared/SpreadsheetDB.h"
#include "shared/SpreadsheetReader.h"

#include <zip.h>

#include <string_view>
#include <vector>

namespace {

void WriteArchive(const std::string &path, std::string_view text) {
  static const char *const names[] = {
      "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/s1.xml",
      "xl/styles.xml", "xl/sharedStrings.xml"};
  zipFile zip = zipOpen64(path.c_str(), 0);
  if (!zip)
    return;
  for (const char *name : names) {
    size_t cut = text.find("\n----\n");
    std::string_view part = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 6);
    if (zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0,
                              nullptr, Z_DEFLATED, 1, 0) != ZIP_OK)
      break;
    zipWriteInFileInZip(zip, part.data(), static_cast<unsigned>(part.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  static const char *const names[] = {"in.csv", "in.xlsx", "in.xls"};
  const uint8_t mode = data[0] % 4;
  // The .xls reader's library is run in a child process of its own; a
  // fuzz run can leave that path out (FUZZ_SKIP_XLS=1) to spend its time
  // on the readers written here.
  static const bool skipXls = getenv("FUZZ_SKIP_XLS") != nullptr;
  if (skipXls && (mode == 2 || (size > 8 && data[1] == 0xD0 && data[2] == 0xCF)))
    return 0;
  std::string path;
  if (mode < 3) {
    path = bm::fuzz::WriteInput(names[mode], data + 1, size - 1);
  } else {
    path = bm::fuzz::ScratchDir() + "/parts.xlsx";
    WriteArchive(path, std::string_view(reinterpret_cast<const char *>(data + 1),
                                        size - 1));
  }
  bm::SpreadsheetDB db;
  bm::CONN_INFO info;
  info.kind = 2;
  info.dataSource = path;
  if (bm::CDB::isOK(db.Open(info))) {
    // Every sheet must have become a table that a statement can read.
    bm::StmtHandle stmt = nullptr;
    db.AllocStmt(&stmt);
    if (bm::CDB::isOK(db.Execute("select name from sqlite_master", stmt)))
      while (bm::CDB::isOK(db.Fetch(stmt))) {
      }
    db.FreeStmt(stmt);
  } else if (db.lastError.empty()) {
    std::abort(); // a failure always says why
  }
  db.Disconnect();
  return 0;
}
