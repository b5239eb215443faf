// SourceFile: reads a text file that a generator takes its values from.
#pragma once

#include <string>
#include <vector>

namespace bm {

class SourceFile {
public:
  // Appends the lines of the file at `path` to lines, line ends removed
  // (LF, or CR LF) and nothing else changed; a last line without a line end
  // counts like the others. Returns false when the path is not a readable
  // regular file or the file holds NUL bytes (it is not text); lines is then
  // left empty.
  static bool ReadLines(const std::string &path,
                        std::vector<std::string> &lines);
};

} // namespace bm
