// Where the value-library file is looked for.
#pragma once

#include <string>
#include <string_view>

namespace bm {

// The library file name the build places beside the program.
inline constexpr std::string_view kLibraryFileName = "library.db";

// library.db in the program's folder when it is there (a build tree, or a
// copy kept with the program), else the one in the install's share folder,
// else the program-folder path, so that a failure names the first place
// looked at.
std::string FindLibraryPath();

// The same rule for a given program folder and share folder.
std::string FindLibraryPath(std::string_view programDir,
                            std::string_view shareDir);

} // namespace bm
