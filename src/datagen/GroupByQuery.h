// GroupByQuery ($QueryGroup): the rows of any statement as records; column 1
// gives the values, $Group the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datagen/DBRecordGroup.h"

namespace bm {

class DBLink;
class PatternEngine;

class GroupByQuery final : public DBRecordGroup {
public:
  // Parameters: group, query (evaluated first when it starts with $),
  // sequential flag, data source, user, password.
  GroupByQuery(const std::vector<std::string> &params, PatternEngine &engine,
               DBLink &link, std::string &errorText, int32_t &errorCode);
};

} // namespace bm
