// GroupFromTable ($TableGroup, $TableGroupC): records of chosen columns of a
// table; column 1 gives the values, $Group the others. $TableGroup reads the
// engine's link, $TableGroupC a data source named in the call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagen/DBRecordGroup.h"

namespace bm {

class DBLink;

class GroupFromTable final : public DBRecordGroup {
public:
  // customSource 0, parameters: group, table, columns..., optional "1".
  // customSource 1, parameters: group, data source, user, password, table,
  // columns..., optional "1".
  GroupFromTable(const std::vector<std::string> &params, DBLink &link,
                 int32_t customSource, std::string &errorText,
                 int32_t &errorCode);
};

} // namespace bm
