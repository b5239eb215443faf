// $FileGroup over any file and any delimiter text, evaluated or not.
// Input: delimiter parameter, "\n", then the file's bytes; the first byte's
// low bits pick the flags and the value column.
#include "FuzzSupport.h"

#include "datagen/FileGroupData.h"
#include "engine/PatternEngine.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
  size_t cut = rest.find('\n');
  std::string delimiter(rest.substr(0, cut));
  std::string_view content =
      cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  std::string path = bm::fuzz::WriteInput(
      "in.txt", reinterpret_cast<const uint8_t *>(content.data()),
      content.size());

  bm::PatternEngine engine;
  engine.Initialize(bm::EngineInit{"", 7});
  std::string errorText;
  int32_t errorCode = 0;
  std::vector<std::string> params = {
      "1", std::to_string((control >> 2) % 6), path,
      (control & 1) ? "1" : "0", (control & 2) ? "1" : "0", delimiter};
  bm::FileGroupData group(params, engine, errorText, errorCode);
  std::string stripped = bm::FileGroupData::DelimiterText(delimiter);
  if (stripped.size() > delimiter.size())
    std::abort();
  std::string out;
  for (int i = 0; i < 4; ++i) {
    group.NextValue(out);
    for (int32_t column = -1; column < 6; ++column)
      group.GetGroupValue(out, column);
  }
  return 0;
}
