// SharedLibrary: the one value-library object that every library generator
// of the process reads through. It is made and opened by the first generator
// that needs it, closed whenever a group generator is destroyed, and opened
// again by the next user.
#pragma once

#include <string>
#include <string_view>

namespace bm {

class VLibrary;

class SharedLibrary {
public:
  // The open shared library, opening it on `path` when absent (an empty path
  // means the library found by FindLibraryPath). Null when it cannot be
  // opened; `opened` receives the path that was tried.
  static VLibrary *Get(std::string_view path, std::string &opened);
  // Closes and destroys the shared object when there is one.
  static void Release();
  static bool IsOpen();
};

} // namespace bm
