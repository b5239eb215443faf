/*
 * Keeps named sections of key=value text in memory, reads them from a file and writes them back.
 * The constructor parses the file, Read and Save work on the copy in memory, and Flush writes it
 * out; the destructor flushes if changes are pending. Section selects the current section for the
 * calls that name none, as a name plus a cached pointer that must be looked up again when sections
 * are created or cleared. Escaping on output and unescaping after trimming on input let arbitrary
 * bytes survive the line format.
 */
#include "shared/CSysReg.h"

#include <charconv>

#include "shared/Paths.h"

namespace bm {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

void AppendHexEscape(std::string &out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

bool NeedsEscape(unsigned char c) {
  return c == '\\' || c < 0x20 || c == 0x7F;
}

// Appends the escaped form of one byte string. `special` (when not 0) must
// not appear literally anywhere, the characters of `specialFirst` not first.
void EscapeInto(std::string &out, std::string_view text, char special = 0,
                std::string_view specialFirst = {}) {
  // Finds the blanks at both ends: those before `lead` and from `trail` on are escaped, inner ones
  // are not. In a text of blanks only, `lead` and `trail` both equal its size, so every blank is
  // escaped.
  size_t lead = 0;
  while (lead < text.size() && text[lead] == ' ')
    ++lead;
  size_t trail = text.size();
  while (trail > lead && text[trail - 1] == ' ')
    --trail;
  size_t i = 0;
  while (i < text.size()) {
    // Copy the run of bytes that stay as they are in one go.
    size_t run = i;
    // The first byte skips this fast path, because only the checks below know `specialFirst`. As a
    // key with special '=', " a=b" becomes "\x20a\x3Db": the blank is escaped, "a" is copied as a
    // run, and "=" ends the run.
    if (i >= lead && i > 0) {
      while (run < trail &&
             !NeedsEscape(static_cast<unsigned char>(text[run])) &&
             (special == 0 || text[run] != special))
        ++run;
      out.append(text.data() + i, run - i);
      i = run;
      if (i >= text.size())
        break;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == 0) {
      out += "\\0";
    } else if (c < 0x20 || c == 0x7F) {
      AppendHexEscape(out, c);
    } else if (c == ' ' && (i < lead || i >= trail)) {
      // Blanks at either end would be trimmed by the reader (and by many
      // editors).
      AppendHexEscape(out, c);
    } else if ((special != 0 && static_cast<char>(c) == special) ||
               (i == 0 && specialFirst.find(static_cast<char>(c)) !=
                              std::string_view::npos)) {
      AppendHexEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
}

std::string Escape(std::string_view text, char special,
                   std::string_view specialFirst) {
  std::string out;
  out.reserve(text.size() + 8);
  EscapeInto(out, text, special, specialFirst);
  return out;
}

// Returns -1 for a character that is not a hex digit, which UnescapeValue uses to reject a
// malformed \x escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Accepts a number only if it fills the whole text apart from outer blanks: " +12 " gives 12,
// while "12x", an empty text or a value out of range for T fails. On failure *out is left alone,
// and the Read methods then store their default.
template <typename T> bool ParseNumber(std::string_view text, T *out) {
  text = Trim(text);
  // from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty())
    return false;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(),
                                   value);
  if (ec != std::errc() || end != text.data() + text.size())
    return false;
  *out = value;
  return true;
}

template <typename T> std::string NumberText(T value) {
  // Large enough for any 64-bit integer with its sign, so the error code needs no check.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

} // namespace

CSysReg::CSysReg(std::string path, int flags) : path_(std::move(path)) {
  // Skips the file altogether, so its old content is not merged; a later Flush replaces it.
  if (flags & kStartEmpty)
    return;
  std::string text;
  if (ReadWholeFile(path_, &text)) {
    fileWasRead_ = true;
    Parse(text);
  }
}

CSysReg::~CSysReg() {
  // A failure cannot be reported from here. A caller that must know whether the data was written
  // calls Flush first.
  if (dirty_)
    Flush(nullptr);
}

std::string CSysReg::EscapeValue(std::string_view value) {
  return Escape(value, 0, {});
}

std::string CSysReg::UnescapeValue(std::string_view text) {
  // Most texts have no escapes and are returned without the loop.
  if (text.find('\\') == std::string_view::npos)
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t slash = text.find('\\', i);
    if (slash == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, slash - i));
    i = slash + 1;
    if (i >= text.size()) {
      out += '\\'; // a lone backslash at the end stays
      break;
    }
    char c = text[i];
    switch (c) {
    case '\\': out += '\\'; ++i; break;
    case 'n': out += '\n'; ++i; break;
    case 'r': out += '\r'; ++i; break;
    case 't': out += '\t'; ++i; break;
    case '0': out += '\0'; ++i; break;
    case 'x':
      // Both digits must be present and valid; "\x41" gives "A", while "\xZZ" falls through and
      // stays as written.
      if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
          HexDigit(text[i + 2]) >= 0) {
        out += static_cast<char>(HexDigit(text[i + 1]) * 16 +
                                 HexDigit(text[i + 2]));
        i += 3;
        break;
      }
      [[fallthrough]];
    default:
      // Not an escape we write: keep the backslash, so hand-written paths
      // such as C:\data survive.
      out += '\\';
      break;
    }
  }
  return out;
}

// Numbered rows are ordinary keys with a suffix: "Width" and row 3 give "Width.3".
std::string CSysReg::RowKey(std::string_view key, int row) {
  std::string out(key);
  out += '.';
  out += NumberText(row);
  return out;
}

// Finds a section or creates it at the end, so sections keep the order in which they first
// appeared. Creating one does not set dirty_; Put does that.
CSysReg::SectionData &CSysReg::Select(std::string_view name) {
  auto it = sectionIndex_.find(name);
  if (it != sectionIndex_.end())
    return *sections_[it->second];
  auto section = std::make_unique<SectionData>();
  section->name.assign(name);
  // Must come before the push_back, as the size at this point is the position the new section will
  // get.
  sectionIndex_.emplace(section->name, sections_.size());
  sections_.push_back(std::move(section));
  return *sections_.back();
}

const CSysReg::SectionData *CSysReg::FindSection(std::string_view name) const {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : sections_[it->second].get();
}

// Sections of a few keys (most of a project file) are searched in order; a
// hash index is built once a section grows past kIndexFrom keys.
constexpr size_t kIndexFrom = 24;

size_t CSysReg::FindItem(const SectionData &section, std::string_view key) {
  // An empty index means that none has been built yet. Once there is one it must cover every item,
  // since the linear search is then no longer used.
  if (section.index.empty()) {
    for (size_t i = 0; i < section.items.size(); ++i)
      if (section.items[i].first == key)
        return i;
    return std::string::npos;
  }
  auto it = section.index.find(key);
  return it == section.index.end() ? std::string::npos : it->second;
}

void CSysReg::Put(SectionData &section, std::string_view key,
                  std::string value) {
  // Set even when the new value equals the old one, so such a save still leads to a write.
  dirty_ = true;
  size_t found = FindItem(section, key);
  if (found != std::string::npos) {
    // Replacing in place keeps the key's position, and so its line order in the file.
    section.items[found].second = std::move(value);
    return;
  }
  section.items.emplace_back(std::string(key), std::move(value));
  // With kIndexFrom at 24, the 25th key triggers the build over all items; from then on each new
  // key is added to the index singly.
  if (!section.index.empty()) {
    section.index.emplace(section.items.back().first, section.items.size() - 1);
  } else if (section.items.size() > kIndexFrom) {
    section.index.reserve(section.items.size() * 2);
    for (size_t i = 0; i < section.items.size(); ++i)
      section.index.emplace(section.items[i].first, i);
  }
}

// The result points into the section's items, so use it before the next change to that section.
// Accepting a null section lets callers pass an unsuccessful lookup straight in.
const std::string *CSysReg::Get(const SectionData *section,
                                std::string_view key) const {
  if (!section)
    return nullptr;
  size_t found = FindItem(*section, key);
  return found == std::string::npos ? nullptr : &section->items[found].second;
}

// Selecting a missing section does not create it: the pointer stays null, reads give their
// defaults, and the first save creates it under the remembered name.
void CSysReg::Section(std::string_view name, int) {
  current_.assign(name);
  auto it = sectionIndex_.find(name);
  currentSection_ =
      it == sectionIndex_.end() ? nullptr : sections_[it->second].get();
}

// Saving into the current section creates it on first use.
#define BM_CURRENT_FOR_SAVE                                                    \
  (currentSection_ ? *currentSection_ : *(currentSection_ = &Select(current_)))

void CSysReg::Save(std::string_view key, unsigned long value) {
  Put(BM_CURRENT_FOR_SAVE, key, NumberText(value));
}
void CSysReg::Save(std::string_view key, int value) {
  Put(BM_CURRENT_FOR_SAVE, key, NumberText(value));
}
void CSysReg::Save(std::string_view key, std::string_view value) {
  Put(BM_CURRENT_FOR_SAVE, key, std::string(value));
}
// Writes to the named section without changing which one is current.
void CSysReg::Save(std::string_view section, std::string_view key,
                   std::string_view value) {
  Put(Select(section), key, std::string(value));
  Section(current_); // the new section may be the current one
}
void CSysReg::Save(std::string_view section, std::string_view key,
                   unsigned long value) {
  Put(Select(section), key, NumberText(value));
  // If the current section did not exist, Select may just have created it; the cached pointer
  // would otherwise stay null and reads would miss the new value.
  Section(current_);
}
void CSysReg::SaveByNo(std::string_view key, int row, int value) {
  Put(BM_CURRENT_FOR_SAVE, RowKey(key, row), NumberText(value));
}
void CSysReg::SaveByNo(std::string_view key, int row, std::string_view value) {
  Put(BM_CURRENT_FOR_SAVE, RowKey(key, row), std::string(value));
}

#undef BM_CURRENT_FOR_SAVE

// False means the key is missing or its text is not a valid number; *out holds `def` in both
// cases, so it can be used without checking the result.
bool CSysReg::Read(std::string_view key, unsigned long *out,
                   unsigned long def) const {
  const std::string *text = Get(currentSection_, key);
  if (text && ParseNumber(*text, out))
    return true;
  *out = def;
  return false;
}

bool CSysReg::Read(std::string_view key, int *out, int def) const {
  const std::string *text = Get(currentSection_, key);
  if (text && ParseNumber(*text, out))
    return true;
  *out = def;
  return false;
}

bool CSysReg::Read(std::string_view key, std::string *out,
                   std::string_view def) const {
  if (const std::string *text = Get(currentSection_, key)) {
    *out = *text;
    return true;
  }
  out->assign(def);
  return false;
}

// Looks the section up by name and leaves the current one untouched.
bool CSysReg::Read(std::string_view section, std::string_view key,
                   std::string *out, std::string_view def) const {
  if (const std::string *text = Get(FindSection(section), key)) {
    *out = *text;
    return true;
  }
  out->assign(def);
  return false;
}

bool CSysReg::Read(std::string_view section, std::string_view key,
                   unsigned long *out, unsigned long def) const {
  const std::string *text = Get(FindSection(section), key);
  if (text && ParseNumber(*text, out))
    return true;
  *out = def;
  return false;
}

bool CSysReg::ReadByNo(std::string_view key, int row, int *out,
                       int def) const {
  return Read(RowKey(key, row), out, def);
}

bool CSysReg::ReadByNo(std::string_view key, int row, std::string *out,
                       std::string_view def) const {
  return Read(RowKey(key, row), out, def);
}

bool CSysReg::HasSection(std::string_view name) const {
  return FindSection(name) != nullptr;
}

std::vector<std::string> CSysReg::SectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto &section : sections_)
    names.push_back(section->name);
  return names;
}

// Null means there is no such section, while an existing section without keys gives an empty list.
const CSysReg::Items *CSysReg::SectionItems(std::string_view name) const {
  const SectionData *section = FindSection(name);
  return section ? &section->items : nullptr;
}

// Gives the highest row suffix over all keys of the current section, whatever their base name, or
// -1 if there is none. With "Name.2" and "Width.10" the result is 10.
long CSysReg::MaxRowNumber() const {
  long highest = -1;
  if (!currentSection_)
    return highest;
  for (const auto &item : currentSection_->items) {
    std::string_view key = item.first;
    size_t dot = key.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= key.size())
      continue;
    std::string_view digits = key.substr(dot + 1);
    // "Name.07" is passed over because RowKey(“Name”, 7) would look for "Name.7"; a single "0" is
    // a valid row.
    if (digits.size() > 1 && digits.front() == '0')
      continue; // not a form RowKey writes
    long row = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), row);
    if (ec == std::errc() && end == digits.data() + digits.size() &&
        row > highest)
      highest = row;
  }
  return highest;
}

void CSysReg::Clear() {
  sections_.clear();
  sectionIndex_.clear();
  // The cached pointer would dangle once the sections are freed. The name in current_ stays, so
  // the next save creates that section again.
  currentSection_ = nullptr;
  dirty_ = true;
}

std::string CSysReg::Serialize() const {
  std::string out;
  // Only a hint for reserve; escapes can make the text longer, and the string then grows as usual.
  size_t estimate = 64;
  for (const auto &section : sections_) {
    estimate += section->name.size() + 4;
    for (const auto &item : section->items)
      estimate += item.first.size() + item.second.size() + 4;
  }
  out.reserve(estimate);
  if (!headerComment_.empty()) {
    out += "; ";
    // Escaped so that a line break in the comment cannot start a line the parser would read as
    // data.
    out += EscapeValue(headerComment_);
    out += '\n';
  }
  // Keys outside any section come first, where the parser finds them.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto &section : sections_) {
      bool unnamed = section->name.empty();
      // Pass 0 takes only the unnamed section and pass 1 the named ones. An unnamed section
      // without keys is dropped, but a named one is still written, so its header survives a
      // reload.
      if (unnamed != (pass == 0) || (unnamed && section->items.empty()))
        continue;
      if (!unnamed) {
        if (!out.empty())
          out += '\n';
        out += '[';
        out += Escape(section->name, ']', {});
        out += "]\n";
      }
      for (const auto &item : section->items) {
        // In keys "=" is escaped everywhere, and "[", ";" and "#" at the start, where the parser
        // would see a header or comment. Values need neither: "a=b" with value "c=d" is written as
        // a\x3Db=c=d and splits correctly at the first "=".
        EscapeInto(out, item.first, '=', "[;#");
        out += '=';
        EscapeInto(out, item.second);
        out += '\n';
      }
    }
  }
  return out;
}

void CSysReg::Parse(std::string_view text) {
  // Keys before the first header belong to the unnamed section; keys after
  // a broken header line are dropped rather than merged into the section
  // above it.
  SectionData *section = nullptr;
  bool discarding = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1); // written on another system
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#')
      continue;
    if (line.front() == '[') {
      // Literal "]" characters in a name are written as escapes, so the last bracket closes the
      // header and anything behind it is ignored.
      size_t close = line.rfind(']');
      if (close == std::string_view::npos || close == 0) {
        discarding = true;
        continue;
      }
      // A repeated header continues the existing section, and a repeated key then replaces the
      // earlier value. Trimming must come before unescaping, or blanks written as \x20 would be
      // lost.
      section = &Select(UnescapeValue(Trim(line.substr(1, close - 1))));
      discarding = false;
      continue;
    }
    if (discarding)
      continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      continue;
    if (!section)
      section = &Select("");
    Put(*section, UnescapeValue(Trim(line.substr(0, equals))),
        UnescapeValue(Trim(line.substr(equals + 1))));
  }
  // The current section may have been created by the loop above, so its pointer is looked up
  // again.
  Section(current_);
  // Put set the flag for every key read; data that has just come from the file needs no writing
  // back.
  dirty_ = false;
}

bool CSysReg::Flush(std::string *error) {
  // On failure dirty_ is not cleared, so pending changes are tried again by the next Flush or by
  // the destructor.
  if (!AtomicWriteFile(path_, Serialize(), error))
    return false;
  dirty_ = false;
  return true;
}

} // namespace bm
