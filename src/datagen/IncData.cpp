/*
 * Produces formatted 64-bit counter values from a start that the constructor works out once. The
 * start is a number, the result of a $ pattern, or one more than a column's maximum read through
 * the link. NextValue formats current into last and then steps current, so repeats return last
 * while current already holds the next number.
 */
#include "datagen/IncData.h"

#include "datagen/DBLink.h"
#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/SafeFormat.h"

namespace bm {
namespace {

std::string QuotedName(std::string_view name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"')
      q += '"'; // a quote inside an identifier is doubled
    q += c;
  }
  return q + "\"";
}

// Adds as unsigned numbers, since signed overflow is undefined behaviour; the largest value plus 1
// becomes the smallest.
int64_t WrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) +
                              static_cast<uint64_t>(b));
}

} // namespace

bool IncData::IsTableMode(std::string_view first) {
  return !first.empty() && first[0] != '$' &&
         !(first[0] >= '0' && first[0] <= '9') && ReadInt64(first) == 0;
}

std::string IncData::TableStartQuery(std::string_view table,
                                     std::string_view column) {
  return "select max(" + QuotedName(column) + ") from " + QuotedName(table);
}

int64_t IncData::TableStart(DBLink &link, std::string_view table,
                            std::string_view column) {
  std::vector<std::string> rows;
  // max() over an empty table gives one NULL row, which reads as "": the
  // table holds nothing to continue from.
  if (link.QueryColumn(TableStartQuery(table, column), &rows) != 0 ||
      rows.empty() || rows.front().empty())
    return 0;
  return WrappingAdd(ReadInt64(rows.front()), 1);
}

IncData::IncData(const std::vector<std::string> &params, PatternEngine &engine,
                 DBLink &link, std::string &) {
  size_t shift = 0;
  if (!params.empty()) {
    const std::string &first = params[0];
    if (!first.empty() && first[0] == '$') {
      std::string value;
      engine.Evaluate(value, -1, first, nullptr);
      start = ReadInt64(value);
    } else {
      start = ReadInt64(first);
      if (start == 0 && IsTableMode(first)) {
        shift = 1;
        start = TableStart(link, first, params.size() > 1 ? params[1] : "");
      }
    }
  }
  // Parameter i counted from 1 as if the table form had no column: with shift 1, param(2) is
  // params[2], the step after table and column. Null when the call gave fewer.
  auto param = [&](size_t i) -> const std::string * {
    return i + shift <= params.size() ? &params[i + shift - 1] : nullptr;
  };
  if (auto p = param(2))
    step = ReadInt64(*p);
  if (auto p = param(3); p && !p->empty())
    format = *p;
  if (auto p = param(4))
    limit = ReadInt64(*p);
  if (auto p = param(5))
    repeat = ReadInt64(*p);
  current = start;
  // A full counter makes the first NextValue produce a fresh number.
  repeatCounter = repeat;
}

void IncData::NextValue(std::string &out) {
  // Checked before use, so the limit itself is still given: start 1, step 1 and limit 3 give 1, 2,
  // 3, 1.
  if (limit > 0 && current > limit)
    current = start;
  if (repeat > 1) {
    if (repeatCounter < repeat) {
      ++repeatCounter;
      out = last;
      return;
    }
    repeatCounter = 1;
  }
  last.clear();
  SafeFormatInt(format, current, last);
  current = WrappingAdd(current, step);
  out = last;
}

} // namespace bm
