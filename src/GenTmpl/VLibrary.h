// VLibrary: the value library, a read-only database of named lists (first
// names, cities, companies, ...), one table per list and one column per
// property of an entry.
//
// Every (list, column, condition) is read from the database once per library
// object; its distinct non-null values are cached in the order the database
// gave them and never dropped while the object lives. Sequential picks share
// one cursor across all lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

class DBLink;

class VLibrary {
public:
  // Makes the link a library opens its file through.
  using LinkMaker = std::unique_ptr<DBLink> (*)();
  // Shows an open failure to the user; set by the window so that the message
  // goes to a message box. Without one it goes to stderr and the log.
  using MessageHook = void (*)(const std::string &text,
                               const std::string &title);

  VLibrary();
  ~VLibrary();
  VLibrary(const VLibrary &) = delete;
  VLibrary &operator=(const VLibrary &) = delete;

  // 0 on success, 1 when the file cannot be opened or is not a database.
  int Open(std::string_view path);

  // Fills out with the values of column of list under condition. 1 when they
  // came from the cache, 0 when read now, 1 when the read failed. Resets the
  // sequential cursor.
  int LoadList(std::string_view list, std::string_view column,
               std::string_view condition, std::vector<std::string> &out);

  // One value of column of list under condition: random, or the next one of
  // the shared cursor when sequential is nonzero. With maxValueLength > 0 only
  // a value of at most that many bytes is given (10 tries, else 1860). A read
  // failure sets 1850 with the database's message.
  void ListValue(std::string &out, std::string_view list,
                 std::string_view column, std::string_view condition,
                 int32_t maxValueLength, int32_t sequential,
                 std::string &errorText, int32_t &errorCode);

  // The named columns of every entry of list, one string list per column,
  // rows aligned; not cached. 0 on success.
  int LoadColumns(std::string_view list, const std::vector<std::string> &names,
                  std::vector<std::vector<std::string>> &columns);

  void Close();

  const std::string &Path() const { return path; }
  size_t CacheSize() const { return listCache.size(); }
  size_t Cursor() const { return cursor; }

  // Both return the previous setting; null restores the default.
  static LinkMaker SetLinkMaker(LinkMaker maker);
  static MessageHook SetMessageHook(MessageHook hook);

private:
  struct CacheEntry {
    std::string list, column, condition;
    std::vector<std::string> values;
  };

  CacheEntry *FindEntry(std::string_view list, std::string_view column,
                        std::string_view condition);
  const std::string &PickValue(const CacheEntry &entry, bool sequential);
  void ReportOpenFailure(const std::string &reason) const;

  std::string path;
  std::unique_ptr<DBLink> link;
  size_t cursor = 0;
  std::vector<std::unique_ptr<CacheEntry>> listCache;
};

} // namespace bm
