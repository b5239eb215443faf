/*
 * Loads the chosen columns of a table once, at construction, into the columns inherited from
 * DBRecordGroup. With customSource 1 the statement runs on a link opened just for it and closed
 * when the constructor ends; otherwise it runs on the link passed in.
 */
#include "datagen/GroupFromTable.h"

#include "datagen/OwnedLink.h"
#include "shared/NumberText.h"

namespace bm {

GroupFromTable::GroupFromTable(const std::vector<std::string> &params,
                               DBLink &link, int32_t customSource,
                               std::string &errorText, int32_t &errorCode) {
  if (params.size() < 3) {
    errorText = "GroupFromTable: the function expects at least 3 parameters.";
    errorCode = 1600;
    return;
  }
  if (customSource == 1 && params.size() < 6) {
    errorText =
        "GroupFromTable: this call version expects at least 6 parameters.";
    errorCode = 1602;
    return;
  }
  groupId = ReadInt32(params[0]);
  // Position of the table counted from 1, which is also the index of the first column name: 5
  // skips group, source, user, password and table.
  const size_t tableAt = customSource == 1 ? 5 : 2;
  const std::string &table = params[tableAt - 1];
  std::vector<std::string> names(params.begin() + tableAt, params.end());
  sequential = TakeOrderFlag(names, false);

  if (customSource != 1) {
    if (link.SelectColumns(table, names, columns) != 0) {
      errorText = link.error;
      errorCode = 1601;
    }
    ready = !columns.empty();
    return;
  }
  const std::string &password = params[3];
  OwnedLink own;
  if (!CDB::isOK(own->ConnectSource(params[1], params[2], password))) {
    errorText = "GroupFromTable: could not connect to custom data source.";
    errorCode = 1604;
    return;
  }
  if (own->SelectColumns(table, names, columns) != 0) {
    errorText = ScrubSecret(own->error, password);
    errorCode = 1601;
  }
  ready = !columns.empty();
}

} // namespace bm
