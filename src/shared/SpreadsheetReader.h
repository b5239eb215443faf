// SpreadsheetReader: reads the sheets of a workbook file (.xls, .xlsx or
// .csv, told apart by their first bytes) into memory as rows of cells.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace bm {

// Empty, a whole number, a real number or a text.
using SheetCell = std::variant<std::monostate, int64_t, double, std::string>;

struct Sheet {
  std::string name;
  // Rows in sheet order; each row holds the cells from column A up to its
  // last filled cell. Rows without any filled cell are left out.
  std::vector<std::vector<SheetCell>> rows;
};

class SpreadsheetReader {
public:
  enum class Format { Unknown, Xls, Xlsx, Csv };

  // Reads every sheet of the file. Returns false with a message in error.
  bool Read(const std::string &path, std::vector<Sheet> &sheets);

  // The format the file's content shows, or Unknown with error set.
  Format Sniff(const std::string &path);

  // Parses CSV text (RFC 4180 quoting; the delimiter is the one of comma,
  // semicolon and tab that occurs most in the first record).
  static void ParseCsv(std::string_view text, Sheet &sheet);

  std::string error;

  // Bounds that keep a hostile file from taking all memory.
  static constexpr size_t MaxFileBytes = 256u << 20;
  static constexpr size_t MaxXmlPartBytes = 128u << 20;
  static constexpr size_t MaxCells = 10'000'000;
  static constexpr size_t MaxColumns = 2000;

private:
  bool ReadCsv(const std::string &path, std::vector<Sheet> &sheets);
  bool ReadXlsx(const std::string &path, std::vector<Sheet> &sheets);
  // The .xls library does not survive every damaged file, so it runs in
  // a child process that sends the cells back (ReadXlsHere does the work).
  bool ReadXls(const std::string &path, std::vector<Sheet> &sheets);
  bool ReadXlsHere(const std::string &path, std::vector<Sheet> &sheets);
  bool Fail(std::string message);
};

} // namespace bm
