// Desktop integration through the freedesktop.org files: the project file
// type and the desktop's list of recently used files. All of them live
// below DataHomeDir(). Failures are not reported to the user; the results
// say only whether the files are now as wanted.
#pragma once

#include <string_view>

namespace bm {

// Installs the MIME type application/x-brindlemark-project for the
// extension (blanks around it and a missing dot are tolerated) in
// mime/packages/brindlemark.xml and the desktop entry
// applications/brindlemark.desktop that opens such files with programPath.
// Files are rewritten only when missing or different.
bool RegisterShellFileType(std::string_view programPath,
                           std::string_view description,
                           std::string_view extension);

// Records the file (made absolute) in recently-used.xbel, updating its
// bookmark when it is already listed.
bool AddToRecentDocuments(std::string_view path);

} // namespace bm
