/*
 * Serves lists of distinct values from a database file and keeps every list it has read in memory.
 * Open makes a link through a replaceable maker and checks that the file can be queried as a
 * database; LoadList and ListValue look in the cache first and query the link only on a miss. One
 * cursor, shared by all lists, drives sequential picks, and LoadList sets it back to 0.
 * LoadColumns goes straight to the link. Close drops the link but leaves the cache.
 */
#include "GenTmpl/VLibrary.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "datagen/DBLink.h"
#include "engine/Random.h"
#include "shared/CLog.h"

namespace bm {
namespace {

std::unique_ptr<DBLink> DefaultLink() { return std::make_unique<DBLink>(); }

// Shared by all VLibrary objects and never null, since SetLinkMaker puts DefaultLink back for a
// null maker; Open calls it untested. A new maker counts from the next Open on.
VLibrary::LinkMaker linkMaker = DefaultLink;
VLibrary::MessageHook messageHook = nullptr;

// Letters compare without case; other bytes exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z')
      x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z')
      y = static_cast<unsigned char>(y + 32);
    if (x != y)
      return false;
  }
  return true;
}

constexpr int kLengthTries = 10;

} // namespace

VLibrary::VLibrary() = default;

VLibrary::~VLibrary() { Close(); }

VLibrary::LinkMaker VLibrary::SetLinkMaker(LinkMaker maker) {
  LinkMaker old = linkMaker;
  linkMaker = maker ? maker : DefaultLink;
  return old;
}

VLibrary::MessageHook VLibrary::SetMessageHook(MessageHook hook) {
  MessageHook old = messageHook;
  messageHook = hook;
  return old;
}

int VLibrary::Open(std::string_view file) {
  path.assign(file);
  if (link)
    link->Close();
  link = linkMaker();
  std::error_code ec;
  // A database back end may create a missing file; the library must exist.
  if (!std::filesystem::is_regular_file(path, ec)) {
    ReportOpenFailure("the file does not exist.");
    link.reset();
    return 1;
  }
  if (!link->OpenFile(path, 0, true)) {
    // The reason lives in the link, so it is reported before the link goes. With the link empty,
    // later calls treat the library as not open.
    ReportOpenFailure(link->error);
    link.reset();
    return 1;
  }
  // Opening is lazy in some back ends: read the catalogue once so that a file
  // that is not a database fails here rather than on every list.
  if (link->QueryColumn("select count(*) from sqlite_master", nullptr) != 0) {
    ReportOpenFailure(link->error);
    link->Close();
    link.reset();
    return 1;
  }
  return 0;
}

void VLibrary::ReportOpenFailure(const std::string &reason) const {
  std::string text = "Open Value Library '" + path + "' error: " + reason;
  // A hook takes the place of both stderr and the log.
  if (messageHook) {
    messageHook(text, "Value Library");
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
  CLog::Bug(text, "VLibrary::Open", __FILE__, __LINE__);
}

VLibrary::CacheEntry *VLibrary::FindEntry(std::string_view list,
                                          std::string_view column,
                                          std::string_view condition) {
  for (const auto &e : listCache)
    if (SameText(e->list, list) && SameText(e->column, column) &&
        SameText(e->condition, condition))
      return e.get();
  return nullptr;
}

// Returns 0 only for a list read just now; a cache hit gives 1, as do a missing link and a failed
// read, so the result alone does not tell failure.
int VLibrary::LoadList(std::string_view list, std::string_view column,
                       std::string_view condition,
                       std::vector<std::string> &out) {
  cursor = 0;
  if (const CacheEntry *e = FindEntry(list, column, condition)) {
    out = e->values;
    return 1;
  }
  if (!link) {
    out.clear();
    return 1;
  }
  if (link->SelectDistinct(list, column, condition, out) != 0)
    return 1;
  auto e = std::make_unique<CacheEntry>();
  e->list.assign(list);
  e->column.assign(column);
  e->condition.assign(condition);
  e->values = out;
  listCache.push_back(std::move(e));
  return 0;
}

const std::string &VLibrary::PickValue(const CacheEntry &entry,
                                       bool sequential) {
  static const std::string empty;
  const size_t n = entry.values.size();
  if (n == 0)
    return empty;
  size_t i;
  if (sequential) {
    // The shared cursor may come from a longer list: at 4 it would overrun a list of 3 values, so
    // the pick starts again at 0.
    if (cursor >= n)
      cursor = 0;
    i = cursor++;
  } else {
    // Drawn over the whole list: one 15-bit draw would leave every value
    // past the 32768th out of reach.
    i = static_cast<size_t>(RandomBelow(static_cast<int32_t>(n)));
  }
  if (cursor >= n)
    cursor = 0;
  return entry.values[i];
}

// errorText and errorCode are written only on failure, so a caller that tests them must clear them
// first.
void VLibrary::ListValue(std::string &out, std::string_view list,
                         std::string_view column, std::string_view condition,
                         int32_t maxValueLength, int32_t sequential,
                         std::string &errorText, int32_t &errorCode) {
  out.clear();
  CacheEntry *entry = FindEntry(list, column, condition);
  if (!entry) {
    std::vector<std::string> values;
    if (!link) {
      errorCode = 1850;
      errorText = "VLibrary: the library is not open.";
      return;
    }
    if (link->SelectDistinct(list, column, condition, values) != 0) {
      errorCode = 1850;
      errorText = link->error;
      return;
    }
    auto made = std::make_unique<CacheEntry>();
    made->list.assign(list);
    made->column.assign(column);
    made->condition.assign(condition);
    made->values = std::move(values);
    // Taken before the move empties made; the entry itself stays put on the heap, even when
    // listCache grows.
    entry = made.get();
    listCache.push_back(std::move(made));
  }
  const bool seq = sequential != 0;
  if (maxValueLength == 0) {
    out = PickValue(*entry, seq);
    return;
  }
  // Rejected values move the sequential cursor too: with limit 3, "green" is passed over and a
  // following "red" is returned. After ten misses the call fails with 1860, though a fitting value
  // may lie further on. With a positive limit an empty list gives an empty text and no error; a
  // negative limit accepts nothing.
  for (int t = 0; t < kLengthTries; ++t) {
    const std::string &v = PickValue(*entry, seq);
    if (maxValueLength > 0 && v.size() <= static_cast<size_t>(maxValueLength)) {
      out = v;
      return;
    }
  }
  errorCode = 1860;
  errorText = "VLibrary::ListValue could not find value with enough length.";
}

int VLibrary::LoadColumns(std::string_view list,
                          const std::vector<std::string> &names,
                          std::vector<std::vector<std::string>> &columns) {
  if (!link)
    return 1;
  return link->SelectColumns(list, names, columns);
}

void VLibrary::Close() {
  if (link)
    link->Close();
  link.reset();
}

} // namespace bm
