/*
 * Makes the back-end object for a data-source type and takes connection strings apart to look up
 * or mask their values. ForEachPair does the parsing and hands each pair to a callback;
 * MaskPasswords and ConnectStringValue are two such callbacks. ConInfo shows the masked form,
 * while CDB::Connect passes the CONN_INFO of another object to the virtual Open.
 */
#include "shared/CDB.h"

#include "shared/DispatchDB.h"
#include "shared/OdbcDB.h"
#include "shared/SpreadsheetDB.h"
#include "shared/SqliteDB.h"
#include "shared/TextCase.h"

#include <cctype>
#include <functional>

namespace bm {
namespace {

constexpr const char *kMask = "*****";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

// Walks the KEY=value pairs of a connection string. `visit` gets the key,
// the value as written (braces kept) and the value's offset in cs.
void ForEachPair(
    std::string_view cs,
    const std::function<void(std::string_view, std::string_view, size_t)>
        &visit) {
  size_t pos = 0;
  while (pos < cs.size()) {
    // In "x;A=1" the semicolon at 1 comes before the equals sign at 3, so "x" is skipped and the
    // scan resumes at 2. Without that comparison the key would come out as "x;A".
    size_t eq = cs.find('=', pos);
    size_t semi = cs.find(';', pos);
    if (eq == std::string_view::npos || (semi != std::string_view::npos &&
                                         semi < eq)) {
      if (semi == std::string_view::npos)
        return;
      pos = semi + 1; // a stray entry without "="
      continue;
    }
    std::string_view key = Trim(cs.substr(pos, eq - pos));
    size_t start = eq + 1;
    while (start < cs.size() && cs[start] == ' ')
      ++start;
    size_t end;
    if (start < cs.size() && cs[start] == '{') {
      // A braced value runs to the closing brace; "}}" stands for "}".
      end = start + 1;
      while (end < cs.size()) {
        if (cs[end] == '}') {
          if (end + 1 < cs.size() && cs[end + 1] == '}') {
            end += 2;
            continue;
          }
          ++end;
          break;
        }
        ++end;
      }
      // Text between the closing brace and the next semicolon is skipped. An unclosed brace has
      // run to the end of the string, so nothing is found here and the loop ends.
      size_t next = cs.find(';', end);
      visit(key, cs.substr(start, end - start), start);
      pos = next == std::string_view::npos ? cs.size() : next + 1;
    } else {
      end = cs.find(';', start);
      if (end == std::string_view::npos)
        end = cs.size();
      visit(key, cs.substr(start, end - start), start);
      pos = end + 1;
    }
  }
}

bool IsPasswordKey(std::string_view key) {
  return EqualsIgnoringCase(key, "PWD") || EqualsIgnoringCase(key, "PASSWORD");
}

} // namespace

std::string CONN_INFO::ConInfo() const {
  if (kind == 1)
    return MaskPasswords(connectString);
  return dataSource + (user.empty() ? "" : " (" + user + ")");
}

std::string MaskPasswords(std::string_view connectString) {
  std::string out;
  size_t copied = 0;
  ForEachPair(connectString, [&](std::string_view key, std::string_view value,
                                 size_t offset) {
    if (!IsPasswordKey(key) || value.empty())
      return;
    // `copied` is the end of the last masked value. For "UID=a;PWD=xy;DB=t" the value starts at
    // 10, so "UID=a;PWD=" is copied, the mask added and `copied` set to 12; the final append
    // brings ";DB=t".
    out.append(connectString.substr(copied, offset - copied));
    out += kMask;
    copied = offset + value.size();
  });
  out.append(connectString.substr(copied));
  return out;
}

std::string ScrubSecret(std::string text, std::string_view password) {
  if (password.empty())
    return text;
  size_t pos = 0;
  while ((pos = text.find(password, pos)) != std::string::npos) {
    text.replace(pos, password.size(), kMask);
    // Steps over the mask just inserted, so this must equal the length of kMask. Otherwise a
    // password such as "*" would match inside its own mask and the loop would not end.
    pos += 5;
  }
  return text;
}

std::string ConnectStringValue(std::string_view connectString,
                               std::string_view key) {
  std::string found;
  bool have = false;
  ForEachPair(connectString,
              [&](std::string_view k, std::string_view value, size_t) {
                // The first match wins, even when its value is empty; ForEachPair cannot be
                // stopped, so later pairs are ignored here.
                if (have || !EqualsIgnoringCase(k, key))
                  return;
                have = true;
                if (value.size() >= 2 && value.front() == '{' &&
                    value.back() == '}') {
                  value = value.substr(1, value.size() - 2);
                  // Undoes the doubling inside braces: "{a}}b}" gives "a}b". Blanks inside the
                  // braces are kept, unlike those around a plain value.
                  for (size_t i = 0; i < value.size(); ++i) {
                    found += value[i];
                    if (value[i] == '}' && i + 1 < value.size() &&
                        value[i + 1] == '}')
                      ++i;
                  }
                } else {
                  found.assign(Trim(value));
                }
              });
  return found;
}

std::unique_ptr<CDB> CDB::newDB(int dsType) {
  std::unique_ptr<CDB> db;
  switch (dsType) {
  case DS_SQLITE:
    db = std::make_unique<SqliteDB>();
    break;
  case DS_ODBC:
    db = std::make_unique<OdbcDB>();
    break;
  case DS_SPREADSHEET:
    db = std::make_unique<SpreadsheetDB>();
    break;
  default:
    db = std::make_unique<DispatchDB>();
    // An unknown type is recorded as DS_DEFAULT too, so dsType matches the object made.
    dsType = DS_DEFAULT;
    break;
  }
  db->dsType = dsType;
  return db;
}

int CDB::Connect(CDB &source) {
  // Opening from its own connInfo would hand Open a reference to a member of the object being
  // opened, so the current status is returned instead.
  if (&source == this)
    return IsConnected();
  return Open(source.connInfo);
}

} // namespace bm
