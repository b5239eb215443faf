/*
 * Loads the distinct non-null values of one column during construction and then serves random
 * entries from memory. The link is local to the constructor, so drawing values needs no database.
 * Failures are reported through the caller's text and code.
 */
#include "datagen/AccessData.h"

#include "datagen/SourceParams.h"

#include "datagen/OwnedLink.h"
#include "engine/Random.h"

namespace bm {

std::string AccessData::Bracketed(const std::string &name) {
  if (name.empty() || name[0] == '[')
    return name;
  // Doubling keeps an inner bracket from ending the name: a]b becomes [a]]b].
  std::string out = "[";
  for (char c : name) {
    out += c;
    if (c == ']')
      out += ']';
  }
  out += ']';
  return out;
}

AccessData::AccessData(const std::vector<std::string> &params,
                       std::string &errorText, int32_t &errorCode) {
  if (params.size() < 3) {
    errorText = "AccessData: the function expects at least 3 parameters.";
    errorCode = 1400;
    return;
  }
  const std::string &file = params[0];
  OwnedLink own;
  if (!own.Open("AccessData", file, 0, true, errorText, errorCode, 1401))
    return;
  if (own->SelectDistinct(Bracketed(params[1]), Bracketed(params[2]), "",
                          values) != 0) {
    errorText = own->error;
    errorCode = 1;
  }
}

void AccessData::NextValue(std::string &out) { RandomEntry(values, out); }

} // namespace bm
