/*
 * Picks the path of the library file from the folder of the running program, read through Linux's
 * /proc/self/exe link, and a share folder fixed at compile time.
 */
#include "GenTmpl/LibraryPath.h"

#include <filesystem>
#include <system_error>

namespace bm {
namespace {

#ifndef BRINDLEMARK_SHARE_DIR
#define BRINDLEMARK_SHARE_DIR ""
#endif

std::string ProgramDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    return {};
  return exe.parent_path().string();
}

} // namespace

std::string FindLibraryPath(std::string_view programDir,
                            std::string_view shareDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path beside = fs::path(programDir) / kLibraryFileName;
  // An empty folder would make the path relative and match a file in the working directory; ec
  // turns lookup errors into a miss instead of an exception.
  if (!programDir.empty() && fs::is_regular_file(beside, ec))
    return beside.string();
  if (!shareDir.empty()) {
    fs::path shared = fs::path(shareDir) / kLibraryFileName;
    if (fs::is_regular_file(shared, ec))
      return shared.string();
  }
  return beside.string();
}

std::string FindLibraryPath() {
  return FindLibraryPath(ProgramDir(), BRINDLEMARK_SHARE_DIR);
}

} // namespace bm
