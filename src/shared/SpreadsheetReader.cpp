/*
 * Reads a workbook into sheets of typed cells. Read lets Sniff judge the format by the leading
 * bytes and then picks a reader: CSV is parsed by hand, .xlsx is unzipped and walked as XML, and
 * .xls goes through FreeXL in a forked child that sends its result back over a pipe. Rows without
 * any value are left out, and the number of cells is held against MaxCells. A failure passes
 * through Fail, which keeps the message in error and returns false.
 */
#include "shared/SpreadsheetReader.h"

#include <freexl.h>
#include <pugixml.hpp>
#include <unzip.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace bm {
namespace {

// A cell from a double: whole numbers that fit stay exact integers.
SheetCell NumberCell(double value) {
  // Below 2^53 a double holds every whole number exactly, so the cast loses nothing: 3.0 becomes
  // the integer 3, while 2.5 stays a double.
  if (std::isfinite(value) && std::floor(value) == value &&
      std::fabs(value) < 9007199254740992.0)
    return static_cast<int64_t>(value);
  return value;
}

// Strict decimal number syntax; leading zeros (codes like "007") stay text.
bool ParseNumber(std::string_view text, SheetCell &cell) {
  if (text.empty() || text.size() > 64)
    return false;
  size_t i = 0;
  if (text[i] == '-' || text[i] == '+')
    ++i;
  size_t digitsStart = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    ++i;
  size_t intDigits = i - digitsStart;
  size_t fracDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    size_t f = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      ++i;
    fracDigits = i - f;
  }
  // One digit on either side of the point is enough: ".5" and "5." are numbers, "." and "-" are
  // not.
  if (intDigits + fracDigits == 0)
    return false;
  // digitsStart lies behind the sign, so "-007" stays text as well, while "0.5" has a single
  // integer digit and passes.
  if (intDigits > 1 && text[digitsStart] == '0')
    return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
      ++i;
    size_t e = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
      ++i;
    if (i == e)
      return false;
  }
  if (i != text.size())
    return false;
  // strtod needs a terminated string, which a string_view does not promise.
  std::string copy(text);
  cell = NumberCell(std::strtod(copy.c_str(), nullptr));
  return true;
}

// The writer of the file chooses the namespace prefix, so "x:row" and "row" must compare equal.
std::string_view LocalName(const pugi::xml_node &node) {
  std::string_view name = node.name();
  size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Without a match the result is a null node, which pugixml treats as having no children and empty
// text, so callers can chain lookups without a test.
pugi::xml_node Child(const pugi::xml_node &node, std::string_view name) {
  for (pugi::xml_node c : node.children())
    if (LocalName(c) == name)
      return c;
  return {};
}

// "r:id" and the like, whatever the prefix.
pugi::xml_attribute AttrLocal(const pugi::xml_node &node,
                              std::string_view name) {
  for (pugi::xml_attribute a : node.attributes()) {
    std::string_view n = a.name();
    size_t colon = n.find(':');
    if ((colon == std::string_view::npos ? n : n.substr(colon + 1)) == name)
      return a;
  }
  return {};
}

// All <t> texts below node, except phonetic runs.
void CollectText(const pugi::xml_node &node, std::string &out) {
  // Rich text is split into "r" runs, so these are entered recursively and their pieces joined in
  // document order.
  for (pugi::xml_node c : node.children()) {
    std::string_view name = LocalName(c);
    if (name == "t")
      out += c.text().get();
    else if (name == "r")
      CollectText(c, out);
  }
}

// Column index (0-based) of a reference like "BC12"; -1 without letters.
long ColumnOfRef(std::string_view ref) {
  long col = 0;
  size_t i = 0;
  while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i]))) {
    // The letters are base-26 digits with A as 1: "BC" gives 2 * 26 + 3 = 55, which is index 54.
    col = col * 26 +
          (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
    // Stops a long run of letters before col can overflow.
    if (col > 1'000'000)
      return -1;
    ++i;
  }
  return i == 0 ? -1 : col - 1;
}

// Owns the unzip handle and closes it at the end of its scope. Copying is disabled because a
// second owner would close the same handle again.
class Zip {
public:
  explicit Zip(const std::string &path) : file(unzOpen64(path.c_str())) {}
  ~Zip() {
    if (file)
      unzClose(file);
  }
  Zip(const Zip &) = delete;
  Zip &operator=(const Zip &) = delete;
  bool IsOpen() const { return file != nullptr; }

  // Reads one member; false when it is absent or larger than the bound.
  bool Read(const std::string &name, std::string &out, bool &tooLarge) {
    out.clear();
    tooLarge = false;
    // The 2 asks for a name comparison that ignores case.
    if (unzLocateFile(file, name.c_str(), 2) != UNZ_OK)
      return false;
    if (unzOpenCurrentFile(file) != UNZ_OK)
      return false;
    char buffer[65536];
    int n;
    while ((n = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0) {
      // The bound is checked on the unpacked bytes as they arrive, so a small member that expands
      // enormously is stopped early.
      if (out.size() + static_cast<size_t>(n) >
          SpreadsheetReader::MaxXmlPartBytes) {
        tooLarge = true;
        break;
      }
      out.append(buffer, static_cast<size_t>(n));
    }
    int closed = unzCloseCurrentFile(file);
    // A negative n is a read error, and closing a fully read member reports a checksum mismatch,
    // so both must be right before the text counts as read.
    return !tooLarge && n == 0 && closed == UNZ_OK;
  }

private:
  unzFile file;
};

// Keeps the trailing slash, so a name can be appended directly: "xl/workbook.xml" gives "xl/", and
// a name without a slash gives "".
std::string DirOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Resolves a relationship target against the folder of its source part.
std::string ResolveTarget(const std::string &base, std::string target) {
  // A leading slash means the root of the package; archive members are named without it.
  if (!target.empty() && target[0] == '/')
    return target.substr(1);
  std::string dir = base;
  // Each "../" removes one folder: with base "xl/worksheets/", the target "../media/a" becomes
  // "xl/media/a". At the root dir just stays empty.
  while (target.rfind("../", 0) == 0) {
    target.erase(0, 3);
    if (!dir.empty())
      dir.pop_back();
    dir = DirOf(dir);
  }
  return dir + target;
}

struct Relation {
  std::string type;
  // Stored after ResolveTarget, so it counts from the archive root and can go straight to
  // Zip::Read.
  std::string target;
};

// The relations of "xl/workbook.xml" are read from "xl/_rels/workbook.xml.rels". A missing or
// malformed part gives an empty map, the same as a part without relations.
std::map<std::string, Relation> ReadRelations(Zip &zip,
                                              const std::string &part) {
  std::map<std::string, Relation> rels;
  std::string dir = DirOf(part);
  std::string file = part.substr(dir.size());
  std::string text;
  bool tooLarge = false;
  if (!zip.Read(dir + "_rels/" + file + ".rels", text, tooLarge))
    return rels;
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size()))
    return rels;
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node r : root.children()) {
    if (LocalName(r) != "Relationship")
      continue;
    rels[r.attribute("Id").value()] = {
        r.attribute("Type").value(),
        ResolveTarget(dir, r.attribute("Target").value())};
  }
  return rels;
}

// Whether a number format shows a date or time: the built-in date formats,
// or a format code with date or time letters outside quotes and brackets.
bool IsDateFormat(unsigned id, std::string_view code) {
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
    return true;
  bool quoted = false;
  int bracket = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    // A backslash makes the next character literal, so it is skipped and an escaped "d" does not
    // count.
    if (c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '[') {
      ++bracket;
    } else if (!quoted && c == ']') {
      bracket = bracket > 0 ? bracket - 1 : 0;
    } else if (!quoted && !bracket) {
      // Text in brackets is ignored, so the "d" in "[Red]0" does not make a date, while "[h]:mm"
      // is still recognized by its "mm".
      char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's')
        return true;
    }
  }
  return false;
}

// A date serial number (days since 1899-12-30) as "YYYY-MM-DD", with
// " HH:MM:SS" when it has a time part, or only the time below one day.
std::string SerialToText(double serial) {
  // Serials outside the range give an empty text; the test also keeps the rounding below within
  // int64_t.
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
    return {};
  // Rounding to whole seconds before splitting lets the carry reach the day: 1.999999 becomes
  // 172800 seconds, day 2 at midnight, not a time of 24:00:00.
  int64_t seconds = static_cast<int64_t>(std::llround(serial * 86400.0));
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  char time[16];
  snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(rest / 3600),
           static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  if (days == 0)
    return time;
  // Civil date from days since 1970-01-01.
  int64_t z = days - 25569 + 719468;
  // An era is 400 years or 146097 days. Counting starts on 1 March, so a leap day is the last day
  // of its year. Serial 45292 has z 739191, which gives era 5, doe 8706, yoe 23 and y 2023.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are numbered from March as 0. Going on with serial 45292, doy 306 gives mp 10, d 1 and
  // m 1; January and February belong to the next calendar year, so y becomes 2024 and the text
  // "2024-01-01".
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2)
    ++y;
  char date[32];
  snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(y),
           static_cast<int>(m), static_cast<int>(d));
  return rest ? std::string(date) + " " + time : std::string(date);
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Keeps count of the cells read so far against the bound.
struct CellBudget {
  size_t used = 0;
  bool Take(size_t n) {
    used += n;
    return used <= SpreadsheetReader::MaxCells;
  }
};

// Empty cells are not stored, so a row ends at its last value and a row without values stays
// empty, which the callers test to skip it. The resize fills gaps with empty cells. Callers must
// bound col first, since it decides how much is allocated.
void PutCell(std::vector<SheetCell> &row, size_t col, SheetCell cell) {
  if (std::holds_alternative<std::monostate>(cell))
    return;
  if (row.size() <= col)
    row.resize(col + 1);
  row[col] = std::move(cell);
}

} // namespace

bool SpreadsheetReader::Fail(std::string message) {
  error = std::move(message);
  return false;
}

// Goes by content and file type, not by the extension. In the returns below Fail records the
// message and the comma operator then yields Unknown.
SpreadsheetReader::Format SpreadsheetReader::Sniff(const std::string &path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return Fail("Could not find file '" + path + "'."), Format::Unknown;
  // Tested before opening, because opening a named pipe could block.
  if (!S_ISREG(st.st_mode))
    return Fail("'" + path + "' is not a file."), Format::Unknown;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return Fail("Could not open '" + path + "'."), Format::Unknown;
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cut to the bytes really read; otherwise the NUL padding would make a short CSV file look
  // binary. An empty file passes as CSV without rows.
  head.resize(static_cast<size_t>(in.gcount()));
  static const unsigned char ole[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                       0xA1, 0xB1, 0x1A, 0xE1};
  if (head.size() >= 8 && std::memcmp(head.data(), ole, 8) == 0)
    return Format::Xls;
  if (head.size() >= 4 && std::memcmp(head.data(), "PK\x03\x04", 4) == 0)
    return Format::Xlsx;
  // Text without NUL bytes is taken as comma-separated values.
  if (head.find('\0') == std::string::npos)
    return Format::Csv;
  Fail("'" + path +
       "' is not a spreadsheet: expected an Excel workbook (.xls, .xlsx) or a "
       "CSV text file.");
  return Format::Unknown;
}

bool SpreadsheetReader::Read(const std::string &path,
                             std::vector<Sheet> &sheets) {
  sheets.clear();
  error.clear();
  switch (Sniff(path)) {
  case Format::Xls:
    return ReadXls(path, sheets);
  case Format::Xlsx:
    return ReadXlsx(path, sheets);
  case Format::Csv:
    return ReadCsv(path, sheets);
  case Format::Unknown:
    break;
  }
  return false;
}

void SpreadsheetReader::ParseCsv(std::string_view text, Sheet &sheet) {
  // A UTF-8 byte-order mark would otherwise become part of the first column name.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  // The delimiter: whichever candidate is most frequent in the first
  // record, outside quotes; comma when none occurs.
  char delimiter = ',';
  {
    size_t counts[3] = {0, 0, 0};
    const char candidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : text) {
      if (c == '"')
        quoted = !quoted;
      else if (!quoted && (c == '\n' || c == '\r'))
        break;
      else if (!quoted)
        for (int k = 0; k < 3; ++k)
          if (c == candidates[k])
            ++counts[k];
    }
    size_t best = 0;
    // The strict comparison gives a tie to the earlier candidate: "a;b,c" has one of each and is
    // split at the comma.
    for (int k = 0; k < 3; ++k)
      if (counts[k] > best) {
        best = counts[k];
        delimiter = candidates[k];
      }
  }
  std::vector<SheetCell> row;
  std::string field;
  bool fieldQuoted = false;
  bool rowHasData = false;
  size_t column = 0;
  // Turns the collected characters into a cell. An unquoted empty field stays an empty cell and
  // does not count as data; an unquoted number becomes numeric, while a quoted "12" stays text.
  auto endField = [&] {
    SheetCell cell;
    if (fieldQuoted)
      cell = field; // quoted: always text, "" is an empty text
    else if (!field.empty() && !ParseNumber(field, cell))
      cell = field;
    if (!std::holds_alternative<std::monostate>(cell))
      rowHasData = true;
    // Fields past the limit are dropped, which also bounds the resize in PutCell.
    if (column < MaxColumns)
      PutCell(row, column, std::move(cell));
    ++column;
    field.clear();
    fieldQuoted = false;
  };
  auto endRow = [&] {
    endField();
    if (rowHasData)
      sheet.rows.push_back(std::move(row));
    // The row may have been moved from, which leaves its content unspecified, so it is cleared
    // before reuse.
    row.clear();
    rowHasData = false;
    column = 0;
  };
  size_t i = 0;
  bool any = false;
  while (i < text.size()) {
    char c = text[i];
    any = true;
    // A quote opens a quoted field only at the field's start; in 5" it is an ordinary character.
    if (c == '"' && field.empty() && !fieldQuoted) {
      fieldQuoted = true;
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // A doubled quote inside quotes stands for one quote, so "a""b" reads as a"b.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      continue;
    }
    if (c == delimiter) {
      endField();
      ++i;
    } else if (c == '\r' || c == '\n') {
      endRow();
      // CR LF counts as one line end, and a lone CR or LF does too.
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      any = false;
    } else {
      field += c;
      ++i;
    }
  }
  // any is true only while a record has begun and not ended, so a last line without a line end is
  // still added.
  if (any)
    endRow();
}

bool SpreadsheetReader::ReadCsv(const std::string &path,
                                std::vector<Sheet> &sheets) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char buffer[65536];
  // The last, shorter block sets the stream's fail state, so gcount decides whether bytes are left
  // to append.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (text.size() + static_cast<size_t>(in.gcount()) > MaxFileBytes)
      return Fail("'" + path + "' is too large to read as a spreadsheet.");
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  Sheet sheet;
  size_t slash = path.rfind('/');
  sheet.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  size_t dot = sheet.name.rfind('.');
  // Only the last extension goes: "a.b.csv" becomes "a.b". A name whose only dot comes first, such
  // as ".csv", is kept whole.
  if (dot != std::string::npos && dot > 0)
    sheet.name.erase(dot);
  ParseCsv(text, sheet);
  size_t cells = 0;
  for (auto &row : sheet.rows)
    cells += row.size();
  if (cells > MaxCells)
    return Fail("'" + path + "' has too many cells to read.");
  sheets.push_back(std::move(sheet));
  return true;
}

bool SpreadsheetReader::ReadXlsx(const std::string &path,
                                 std::vector<Sheet> &sheets) {
  Zip zip(path);
  if (!zip.IsOpen())
    return Fail("'" + path + "' is not a readable Excel workbook (.xlsx).");
  auto notWorkbook = [&](const std::string &why) {
    return Fail("'" + path + "' is not a readable Excel workbook (.xlsx): " +
                why + ".");
  };
  std::string workbookPart = "xl/workbook.xml";
  for (auto &[id, rel] : ReadRelations(zip, "_rels/.rels"))
    if (EndsWith(rel.type, "/officeDocument"))
      workbookPart = rel.target;
  std::string text;
  bool tooLarge = false;
  if (!zip.Read(workbookPart, text, tooLarge))
    return notWorkbook(tooLarge ? "a part is too large" : "no workbook part");
  pugi::xml_document workbook;
  if (!workbook.load_buffer(text.data(), text.size()))
    return notWorkbook("the workbook part is not well-formed");
  auto rels = ReadRelations(zip, workbookPart);

  // Shared strings, by index.
  std::vector<std::string> shared;
  // The usual name beside the workbook part serves when no relation names another.
  std::string sharedPart = DirOf(workbookPart) + "sharedStrings.xml";
  for (auto &[id, rel] : rels)
    if (EndsWith(rel.type, "/sharedStrings"))
      sharedPart = rel.target;
  // A missing part is accepted, as a workbook without shared text need not have one. One that is
  // too large ends the read, since its cells would silently turn out empty.
  if (zip.Read(sharedPart, text, tooLarge)) {
    pugi::xml_document doc;
    if (doc.load_buffer(text.data(), text.size()))
      for (pugi::xml_node si : doc.document_element().children()) {
        if (LocalName(si) != "si")
          continue;
        // An entry is added even when its text is empty, because cells refer to these strings by
        // position.
        shared.emplace_back();
        CollectText(si, shared.back());
      }
  } else if (tooLarge) {
    return notWorkbook("a part is too large");
  }

  // Which cell styles show dates.
  std::vector<bool> dateStyles;
  std::string stylesPart = DirOf(workbookPart) + "styles.xml";
  for (auto &[id, rel] : rels)
    if (EndsWith(rel.type, "/styles"))
      stylesPart = rel.target;
  if (zip.Read(stylesPart, text, tooLarge)) {
    pugi::xml_document doc;
    if (doc.load_buffer(text.data(), text.size())) {
      std::map<unsigned, std::string> codes;
      // Only custom formats are listed here; built-in ones have no code and are recognized by
      // their id in IsDateFormat.
      for (pugi::xml_node f : Child(doc.document_element(), "numFmts").children())
        codes[f.attribute("numFmtId").as_uint()] = f.attribute("formatCode").value();
      for (pugi::xml_node xf : Child(doc.document_element(), "cellXfs").children()) {
        unsigned id = xf.attribute("numFmtId").as_uint();
        auto code = codes.find(id);
        // One entry per cell format in document order, because a cell's "s" attribute is an index
        // into this list.
        dateStyles.push_back(
            IsDateFormat(id, code == codes.end() ? "" : code->second));
      }
    }
  }

  CellBudget budget;
  pugi::xml_node sheetList = Child(workbook.document_element(), "sheets");
  for (pugi::xml_node entry : sheetList.children()) {
    if (LocalName(entry) != "sheet")
      continue;
    Sheet sheet;
    sheet.name = entry.attribute("name").value();
    auto rel = rels.find(AttrLocal(entry, "id").value());
    if (rel == rels.end())
      continue; // a sheet without a part (a chart sheet, say)
    if (!zip.Read(rel->second.target, text, tooLarge)) {
      if (tooLarge)
        return notWorkbook("a part is too large");
      continue;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
      return notWorkbook("sheet '" + sheet.name + "' is not well-formed");
    text.clear();
    pugi::xml_node data = Child(doc.document_element(), "sheetData");
    for (pugi::xml_node rowNode : data.children()) {
      if (LocalName(rowNode) != "row")
        continue;
      std::vector<SheetCell> row;
      long next = 0;
      for (pugi::xml_node c : rowNode.children()) {
        if (LocalName(c) != "c")
          continue;
        long col = ColumnOfRef(c.attribute("r").value());
        // The reference is optional; a cell without one follows its predecessor, so after "C5"
        // (column 2) it lands in column 3.
        if (col < 0)
          col = next;
        next = col + 1;
        // Tested before PutCell, which would otherwise grow the row to whatever column the file
        // claims.
        if (static_cast<size_t>(col) >= MaxColumns)
          continue;
        std::string_view type = c.attribute("t").value();
        std::string v = Child(c, "v").text().get();
        SheetCell cell;
        if (type == "s") {
          char *end = nullptr;
          unsigned long index = std::strtoul(v.c_str(), &end, 10);
          // The index must be all digits and within the table; otherwise the cell stays empty.
          if (!v.empty() && *end == '\0' && index < shared.size())
            cell = shared[index];
        } else if (type == "inlineStr") {
          std::string s;
          CollectText(Child(c, "is"), s);
          cell = std::move(s);
        } else if (type == "str" || type == "d") {
          cell = v;
        } else if (type == "b") {
          if (!v.empty())
            cell = static_cast<int64_t>(v == "1");
        } else if (type == "e") {
          // error values (#DIV/0!) read as empty
        } else if (!v.empty()) {
          char *end = nullptr;
          double d = std::strtod(v.c_str(), &end);
          unsigned style = c.attribute("s").as_uint();
          // The whole value must parse, otherwise it is kept as text. With a date style 45292
          // becomes "2024-01-01"; with another style, or one outside the table, it is the integer
          // 45292.
          if (*end != '\0')
            cell = v;
          else if (style < dateStyles.size() && dateStyles[style])
            cell = SerialToText(d);
          else
            cell = NumberCell(d);
        }
        PutCell(row, static_cast<size_t>(col), std::move(cell));
      }
      // Blank rows are dropped, so an index in sheet.rows is not the row number in the workbook.
      if (row.empty())
        continue;
      if (!budget.Take(row.size()))
        return Fail("'" + path + "' has too many cells to read.");
      sheet.rows.push_back(std::move(row));
    }
    sheets.push_back(std::move(sheet));
  }
  if (sheets.empty())
    return notWorkbook("it has no worksheets");
  return true;
}

// The actual .xls reading. ReadXls calls it inside the forked child, so the sheets and the error
// it sets exist only there until they are sent back.
bool SpreadsheetReader::ReadXlsHere(const std::string &path,
                                    std::vector<Sheet> &sheets) {
  const void *handle = nullptr;
  int rc = freexl_open(path.c_str(), &handle);
  // Refers to handle itself, so every return below closes the workbook without a call of its own.
  struct Closer {
    const void *&h;
    ~Closer() {
      if (h)
        freexl_close(h);
    }
  } closer{handle};
  if (rc != FREEXL_OK)
    return Fail("'" + path +
                "' is not a readable Excel workbook (.xls): FreeXL error " +
                std::to_string(rc) + ".");
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
      info == FREEXL_BIFF_OBFUSCATED)
    return Fail("'" + path + "' is password-protected.");
  unsigned int count = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK ||
      count == 0)
    return Fail("'" + path + "' has no worksheets.");
  CellBudget budget;
  // The upper limit keeps the casts to unsigned short from wrapping round to earlier sheets.
  for (unsigned int s = 0; s < count && s < 65536; ++s) {
    Sheet sheet;
    const char *name = nullptr;
    if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(s),
                                  &name) == FREEXL_OK &&
        name)
      sheet.name = name;
    // FreeXL answers size and cell queries for the active sheet, so the selection must come first.
    // A sheet that cannot be selected is skipped.
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(
                                                   s)) != FREEXL_OK)
      continue;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
      continue;
    size_t width = columns < MaxColumns ? columns : MaxColumns;
    for (unsigned int r = 0; r < rows; ++r) {
      std::vector<SheetCell> row;
      for (size_t c = 0; c < width; ++c) {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c),
                                  &value) != FREEXL_OK)
          continue;
        SheetCell cell;
        switch (value.type) {
        case FREEXL_CELL_INT:
          cell = static_cast<int64_t>(value.value.int_value);
          break;
        case FREEXL_CELL_DOUBLE:
          cell = NumberCell(value.value.double_value);
          break;
        // FreeXL delivers dates and times as formatted text, so they need no SerialToText here.
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (value.value.text_value)
            cell = std::string(value.value.text_value);
          break;
        default:
          break;
        }
        PutCell(row, c, std::move(cell));
      }
      if (row.empty())
        continue;
      if (!budget.Take(row.size()))
        return Fail("'" + path + "' has too many cells to read.");
      sheet.rows.push_back(std::move(row));
    }
    sheets.push_back(std::move(sheet));
  }
  return true;
}

namespace {

// The child's answer: a status byte (1 sheets follow, 0 an error text
// follows), then length-prefixed fields.
void PutSize(std::string &out, uint64_t n) {
  out.append(reinterpret_cast<const char *>(&n), sizeof n);
}
void PutText(std::string &out, const std::string &text) {
  PutSize(out, text.size());
  out += text;
}

std::string EncodeSheets(const std::vector<Sheet> &sheets) {
  std::string out(1, '\1');
  PutSize(out, sheets.size());
  for (const Sheet &sheet : sheets) {
    PutText(out, sheet.name);
    PutSize(out, sheet.rows.size());
    for (const auto &row : sheet.rows) {
      PutSize(out, row.size());
      for (const SheetCell &cell : row) {
        // The kind byte is the variant's index: 1 integer, 2 double, 3 text, 0 empty without
        // further bytes. DecodeSheets uses these numbers literally, so a change to the order of
        // SheetCell's types must be made there too.
        out += static_cast<char>(cell.index());
        if (auto *i = std::get_if<int64_t>(&cell))
          out.append(reinterpret_cast<const char *>(i), sizeof *i);
        else if (auto *d = std::get_if<double>(&cell))
          out.append(reinterpret_cast<const char *>(d), sizeof *d);
        else if (auto *t = std::get_if<std::string>(&cell))
          PutText(out, *t);
      }
    }
  }
  return out;
}

// A reading position over bytes it does not own, so the buffer must outlive it. Each read compares
// the wanted length with what is left before copying and returns false when too little remains.
class Decoder {
public:
  explicit Decoder(std::string_view bytes) : rest(bytes) {}
  bool Size(uint64_t &n) { return Raw(&n, sizeof n); }
  bool Raw(void *to, size_t n) {
    if (rest.size() < n)
      return false;
    std::memcpy(to, rest.data(), n);
    rest.remove_prefix(n);
    return true;
  }
  bool Text(std::string &text) {
    uint64_t n = 0;
    if (!Size(n) || n > rest.size())
      return false;
    text.assign(rest.substr(0, n));
    rest.remove_prefix(n);
    return true;
  }
  // A count of items that each take at least `least` bytes.
  bool Count(uint64_t &n, size_t least) {
    // Dividing the remaining length rejects an impossible count before anything is allocated for
    // it: with 40 bytes left and 16 per item, 2 passes and 3 fails.
    return Size(n) && n <= rest.size() / least;
  }
  bool Done() const { return rest.empty(); }

private:
  std::string_view rest;
};

bool DecodeSheets(Decoder &in, std::vector<Sheet> &sheets) {
  uint64_t sheetCount = 0;
  // A sheet takes at least 16 bytes, the lengths of its name and of its row list; a row takes at
  // least 8 and a cell at least its kind byte.
  if (!in.Count(sheetCount, 16))
    return false;
  for (uint64_t s = 0; s < sheetCount; ++s) {
    Sheet sheet;
    uint64_t rows = 0;
    if (!in.Text(sheet.name) || !in.Count(rows, 8))
      return false;
    for (uint64_t r = 0; r < rows; ++r) {
      uint64_t cells = 0;
      if (!in.Count(cells, 1))
        return false;
      std::vector<SheetCell> row(cells);
      for (SheetCell &cell : row) {
        char kind = 0;
        if (!in.Raw(&kind, 1))
          return false;
        if (kind == 1) {
          int64_t i = 0;
          if (!in.Raw(&i, sizeof i))
            return false;
          cell = i;
        } else if (kind == 2) {
          double d = 0;
          if (!in.Raw(&d, sizeof d))
            return false;
          cell = d;
        } else if (kind == 3) {
          std::string t;
          if (!in.Text(t))
            return false;
          cell = std::move(t);
        } else if (kind != 0) {
          return false;
        }
      }
      sheet.rows.push_back(std::move(row));
    }
    sheets.push_back(std::move(sheet));
  }
  // Left-over bytes mean that the two sides disagree, so they count as a failure. On false, sheets
  // may be partly filled and the caller clears it.
  return in.Done();
}

// Reports no result: an answer cut short fails in DecodeSheets on the parent's side.
void WriteAll(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    done += static_cast<size_t>(n);
  }
}

constexpr int kXlsSeconds = 120; // a workbook that takes longer is stuck

} // namespace

// Runs FreeXL in a forked child, so that a crash or an endless loop on a damaged file ends the
// child and not the program. The parent collects the answer from the pipe, reaps the child and
// decodes what it sent.
bool SpreadsheetReader::ReadXls(const std::string &path,
                                std::vector<Sheet> &sheets) {
  int fds[2];
  if (pipe(fds) != 0)
    return Fail("Could not start reading '" + path + "'.");
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return Fail("Could not start reading '" + path + "'.");
  }
  if (child == 0) {
    close(fds[0]);
    // A library fault in the copy is reported by the parent's message.
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0)
      dup2(quiet, STDERR_FILENO);
    std::vector<Sheet> read;
    std::string answer;
    if (ReadXlsHere(path, read))
      answer = EncodeSheets(read);
    else
      answer = std::string(1, '\0') + error;
    // The child's memory is its own copy, so sheets and error text reach the parent only through
    // the pipe.
    WriteAll(fds[1], answer);
    _exit(0); // no exit handlers of the parent's run in the copy
  }
  // The parent must give up its write end, or read would not see the end of the data once the
  // child has exited.
  close(fds[1]);
  std::string answer;
  bool tooLarge = false, stuck = false;
  const time_t deadline = time(nullptr) + kXlsSeconds;
  char buffer[65536];
  for (;;) {
    pollfd waiting{fds[0], POLLIN, 0};
    // Waking after a second without data lets the loop look at the deadline, which is tested only
    // in such quiet moments; a steady stream is limited by size instead.
    int ready = poll(&waiting, 1, 1000);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0) {
      if (time(nullptr) > deadline) {
        stuck = true;
        break;
      }
      continue;
    }
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    answer.append(buffer, static_cast<size_t>(n));
    if (answer.size() > 4 * MaxFileBytes) {
      tooLarge = true;
      break;
    }
  }
  close(fds[0]);
  // Killed before waitpid, which would otherwise wait for a child that may not end by itself.
  if (stuck || tooLarge)
    kill(child, SIGKILL);
  int status = 0;
  // Reaps the child so that no zombie process remains, and repeats the wait when a signal
  // interrupts it.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (tooLarge)
    return Fail("'" + path + "' has too many cells to read.");
  // A child ended by a signal fails WIFEXITED, so an answer it had partly written is not decoded.
  const bool finished = !stuck && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0 && !answer.empty();
  // Status 0 means that the child refused the file in an orderly way, so its own message is passed
  // on.
  if (finished && answer[0] == '\0')
    return Fail(answer.substr(1));
  // The status byte is skipped only for a finished answer; an unfinished one may be empty, and
  // substr(1) would then throw.
  Decoder in(std::string_view(answer).substr(finished ? 1 : 0));
  if (!finished || answer[0] != '\1' || !DecodeSheets(in, sheets)) {
    sheets.clear();
    return Fail("'" + path +
                "' is not a readable Excel workbook (.xls): the file is "
                "damaged.");
  }
  return true;
}

} // namespace bm
