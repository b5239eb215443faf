/*
 * Runs a query once, in the constructor, and keeps its first column in memory, from which values
 * are taken in order or at random. With fewer than three parameters the query runs on the link
 * passed in; otherwise it runs on a link that lives only as long as the constructor.
 */
#include "datagen/ByQuery.h"

#include "datagen/OwnedLink.h"
#include "datagen/SourceParams.h"
#include "shared/NumberText.h"
#include "engine/Random.h"

namespace bm {

ByQuery::ByQuery(const std::vector<std::string> &params, PatternEngine &engine,
                 DBLink &link, std::string &errorText, int32_t &errorCode) {
  if (params.empty()) {
    errorText = "ByQuery: no query present.";
    errorCode = 1100;
    return;
  }
  sequential = ReadFlag(SourceParams::At(params, 2));
  std::string query = SourceParams::Expand(engine, params[0]);
  if (params.size() < 3) {
    if (link.QueryColumn(query, &values) != 0) {
      errorText = link.error;
      errorCode = 1103;
    }
    return;
  }
  std::string_view password = SourceParams::At(params, 5);
  OwnedLink own;
  if (!CDB::isOK(
          own->ConnectSource(params[2], SourceParams::At(params, 4), password))) {
    errorText = "ByQuery: could not connect to custom data source.";
    errorCode = 1101;
    return;
  }
  if (own->QueryColumn(query, &values) != 0) {
    errorText = ScrubSecret(own->error, password);
    errorCode = 1103;
  }
}

void ByQuery::NextValue(std::string &out) {
  out.clear();
  if (values.empty())
    return;
  const uint32_t count = static_cast<uint32_t>(values.size());
  uint32_t index = sequential
                       ? position
                       : static_cast<uint32_t>(
                             RandomBelow(static_cast<int32_t>(count)));
  // Also advances in random mode, where it is not used as the index. The remainder wraps it round:
  // three values are read as 0, 1, 2, 0.
  position = (position + 1) % count;
  out = values[index];
}

} // namespace bm
