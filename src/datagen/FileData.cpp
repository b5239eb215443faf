/*
 * Serves the lines of a text file as values, either in order or at random. The constructor loads
 * the whole file once, and NextValue then works from memory, passing each line through a private
 * sub-engine when evaluation was requested. After a failed load, values are simply empty.
 */
#include "datagen/FileData.h"

#include "datagen/SourceFile.h"
#include "datagen/SourceParams.h"
#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {

FileData::FileData(const std::vector<std::string> &params,
                   PatternEngine &engine, std::string &errorText,
                   int32_t &errorCode) {
  if (params.empty()) {
    errorText = "FileData: the function expects at least one parameter.";
    errorCode = 1200;
    return;
  }
  sequential = ReadFlag(SourceParams::At(params, 2));
  evaluate = ReadFlag(SourceParams::At(params, 3));
  const std::string &path = params[0];
  if (!SourceFile::ReadLines(path, lines)) {
    errorText =
        "FileData: could not access or open source file '" + path + "'.";
    errorCode = 1201;
    return;
  }
  if (evaluate)
    subEngine = engine.MakeSubEngine();
  // An empty file sets no error, yet leaves the generator unready.
  ready = !lines.empty();
}

FileData::~FileData() = default;

void FileData::NextValue(std::string &out) {
  out.clear();
  if (!ready)
    return;
  const uint32_t count = static_cast<uint32_t>(lines.size());
  uint32_t index = sequential
                       ? position
                       : static_cast<uint32_t>(
                             RandomBelow(static_cast<int32_t>(count)));
  // Advances in random mode too, where it has no effect; three lines in order give 0, 1, 2, 0.
  position = (position + 1) % count;
  if (!subEngine) {
    out = lines[index];
    return;
  }
  // Generators made by the first evaluated line serve the calls of every
  // later line by position.
  subEngine->Evaluate(out, -1, lines[index], nullptr);
  subEngine->StartValuePass();
}

} // namespace bm
