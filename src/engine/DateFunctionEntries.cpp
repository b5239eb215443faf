/*
 * Lists the date and time keywords with their built-in routines in a static array, so the returned
 * span stays valid.
 */
#include "engine/DateFunctions.h"
#include "engine/FunctionTable.h"

namespace bm {

std::span<const FunctionEntry> DateFunctionEntries() {
  static const FunctionEntry entries[] = {
      {"rtime", RTimeFunction}, {"rdate", RDateFunction},
      {"today", TodayFunction}, {"now", NowFunction},
      {"date", DateFunction},   {"time", TimeFunction},
  };
  return entries;
}

} // namespace bm
