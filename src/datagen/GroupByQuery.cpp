/*
 * Runs a query once, at construction, and keeps its result as columns for a group of values. The
 * query text is expanded through the engine first, whichever link then executes it.
 */
#include "datagen/GroupByQuery.h"

#include "datagen/OwnedLink.h"
#include "datagen/SourceParams.h"
#include "shared/NumberText.h"

namespace bm {

GroupByQuery::GroupByQuery(const std::vector<std::string> &params,
                           PatternEngine &engine, DBLink &link,
                           std::string &errorText, int32_t &errorCode) {
  if (params.size() < 2) {
    errorText =
        "GroupByQuery: the function expects at least 2 parameters: group and "
        "query.";
    errorCode = 1700;
    return;
  }
  groupId = ReadInt32(params[0]);
  sequential = ReadFlag(SourceParams::At(params, 3));
  std::string query = SourceParams::Expand(engine, params[1]);
  // Three parameters or fewer use the engine's link; a fourth names a data source, opened only for
  // this constructor.
  if (params.size() < 4) {
    if (link.QueryTable(query, columns) != 0) {
      errorText = link.error;
      errorCode = 1701;
    }
    ready = !columns.empty();
    return;
  }
  std::string_view password = SourceParams::At(params, 6);
  OwnedLink own;
  if (!CDB::isOK(
          own->ConnectSource(params[3], SourceParams::At(params, 5), password))) {
    errorText = "GroupByQuery: could not connect to custom data source.";
    errorCode = 1704;
    return;
  }
  if (own->QueryTable(query, columns) != 0) {
    errorText = ScrubSecret(own->error, password);
    errorCode = 1701;
  }
  // Readiness depends on the columns received, not on the error code, which is reported
  // separately.
  ready = !columns.empty();
}

} // namespace bm
