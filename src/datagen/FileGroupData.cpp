/*
 * Splits a text file into columns once, then serves one column as the value. NextValue picks a row
 * and remembers it, so that later GetGroupValue calls read the row behind the current value; call
 * it first, or row 0 is used. Only the value goes through the sub-engine, while group fields are
 * handed on from the raw columns.
 */
#include "datagen/FileGroupData.h"

#include "datagen/SourceFile.h"
#include "datagen/SourceParams.h"
#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"
#include "datagen/GroupField.h"

namespace bm {

std::string FileGroupData::DelimiterText(const std::string &given) {
  size_t begin = 0, end = given.size();
  while (begin < end && (given[begin] == '(' || given[begin] == '"'))
    ++begin;
  while (end > begin && (given[end - 1] == ')' || given[end - 1] == '"'))
    --end;
  return given.substr(begin, end - begin);
}

FileGroupData::FileGroupData(const std::vector<std::string> &params,
                             PatternEngine &engine, std::string &errorText,
                             int32_t &errorCode) {
  if (params.size() < 3) {
    errorText = "FileGroupData: the function expects at least 3 parameters.";
    errorCode = 1300;
    return;
  }
  groupId = ReadInt32(params[0]);
  valueColumn = ReadInt32(params[1]);
  sequential = ReadFlag(SourceParams::At(params, 4));
  evaluate = ReadFlag(SourceParams::At(params, 5));
  std::string delimiter = "\t";
  if (params.size() >= 6)
    delimiter = DelimiterText(params[5]);
  const std::string &path = params[2];
  std::vector<std::string> lines;
  if (!SourceFile::ReadLines(path, lines)) {
    errorText = "FileGroupData: could not open source file '" + path + "'.";
    errorCode = 1301;
    return;
  }
  for (const std::string &line : lines) {
    // Blank lines take no row at all, so they never produce an empty value.
    if (line.empty())
      continue;
    // Columns are filled by position: a short line leaves the later
    // columns one entry short.
    size_t column = 0, start = 0;
    for (;;) {
      // An empty delimiter would match at every start without advancing and loop forever, so the
      // whole line becomes one field. With a tab, "a", tab, "b", tab gives three fields, the last
      // one empty.
      size_t at = delimiter.empty() ? std::string::npos
                                    : line.find(delimiter, start);
      if (column == columns.size())
        columns.emplace_back();
      columns[column++].push_back(
          line.substr(start, at == std::string::npos ? std::string::npos
                                                     : at - start));
      if (at == std::string::npos)
        break;
      start = at + delimiter.size();
    }
  }
  if (evaluate)
    subEngine = engine.MakeSubEngine();
  ready = !columns.empty() && !columns[0].empty();
}

FileGroupData::~FileGroupData() = default;

void FileGroupData::NextValue(std::string &out) {
  out.clear();
  // The value column counts from 1; a number outside the file's columns yields empty values
  // without an error.
  if (!ready || valueColumn < 1 ||
      static_cast<size_t>(valueColumn) > columns.size())
    return;
  const std::vector<std::string> &column =
      columns[static_cast<size_t>(valueColumn - 1)];
  // Counted on the chosen column, which may be shorter than the others, so the index always stays
  // inside it.
  const uint32_t count = static_cast<uint32_t>(column.size());
  if (count == 0)
    return;
  uint32_t index = sequential
                       ? position
                       : static_cast<uint32_t>(
                             RandomBelow(static_cast<int32_t>(count)));
  // Stored before position moves on, since position already points at the next row when group
  // fields are requested.
  currentRow = index;
  position = (position + 1) % count;
  if (!subEngine) {
    out = column[index];
    return;
  }
  subEngine->Evaluate(out, -1, column[index], nullptr);
  subEngine->StartValuePass();
}

void FileGroupData::GetGroupValue(std::string &out, int32_t index) {
  if (!ready) {
    out.clear();
    return;
  }
  GroupField(columns, currentRow, index, out);
}

} // namespace bm
