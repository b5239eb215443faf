// Helpers shared by the fuzz targets: a private scratch folder and a way to
// put the fuzzer's bytes into a file there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace bm::fuzz {

// One scratch folder per process, made on first use; the settings and the
// log go there too, so a run never touches a real home.
inline const std::string &ScratchDir() {
  static const std::string dir = [] {
    char name[] = "/tmp/brindlemark-fuzz-XXXXXX";
    const char *made = mkdtemp(name);
    std::string path = made ? made : ".";
    setenv("BRINDLEMARK_HOME", path.c_str(), 1);
    return path;
  }();
  return dir;
}

inline std::string WriteInput(const char *fileName, const uint8_t *data,
                              size_t size) {
  std::string path = ScratchDir() + "/" + fileName;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data),
            static_cast<std::streamsize>(size));
  return path;
}

} // namespace bm::fuzz
