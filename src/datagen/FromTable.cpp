/*
 * Loads a column's distinct values in the constructor and afterwards hands them out from memory,
 * cycling or at random. No database access happens in NextValue, so changes made to the table
 * later do not show.
 */
#include "datagen/FromTable.h"

#include "datagen/OwnedLink.h"
#include "datagen/SourceParams.h"
#include "shared/NumberText.h"
#include "engine/Random.h"

namespace bm {

FromTable::FromTable(const std::vector<std::string> &params, DBLink &link,
                     std::string &errorText, int32_t &errorCode) {
  if (params.size() < 2) {
    errorText = "FromTable: the function expects at least 2 parameters.";
    errorCode = 1500;
    return;
  }
  sequential = ReadInt32(SourceParams::At(params, 3)) != 0;
  const std::string &table = params[0];
  const std::string &column = params[1];
  std::string_view condition = SourceParams::At(params, 4);
  // The fifth parameter, even an empty one, switches from the engine's link to a connection of
  // this call's own.
  if (params.size() < 5) {
    if (link.SelectDistinct(table, column, condition, values) != 0) {
      errorText = link.error;
      errorCode = 1503;
    }
    return;
  }
  std::string_view password = SourceParams::At(params, 7);
  OwnedLink own;
  if (!CDB::isOK(own->ConnectSource(params[4], SourceParams::At(params, 6),
                                    password))) {
    errorText = "FromTable: could not connect to custom data source.";
    errorCode = 1501;
    return;
  }
  if (own->SelectDistinct(table, column, condition, values) != 0) {
    // The message passes through ScrubSecret with the password before it reaches the caller; the
    // engine link's message above is handed on unchanged.
    errorText = ScrubSecret(own->error, password);
    errorCode = 1503;
  }
}

void FromTable::NextValue(std::string &out) {
  out.clear();
  if (values.empty())
    return;
  const uint32_t count = static_cast<uint32_t>(values.size());
  uint32_t index;
  if (sequential) {
    index = position;
    // Wraps to the first value after the last, so a sequential run longer than the list repeats
    // it.
    if (++position >= count)
      position = 0;
  } else {
    index = static_cast<uint32_t>(RandomBelow(static_cast<int32_t>(count)));
  }
  out = values[index];
}

} // namespace bm
