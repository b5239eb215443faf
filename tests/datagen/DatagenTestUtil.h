// Small fixtures for the outside-data generator tests: a scratch folder and
// calls through the function table.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FunctionTable.h"
#include "engine/PatternEngine.h"

namespace bm::testing {

class ScratchDir {
public:
  ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bm-datagen-XXXXXX").string();
    char *made = mkdtemp(pattern.data());
    if (made)
      path = made;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty())
      std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  // Writes bytes to a file in the folder and returns its path.
  std::string Write(const std::string &name, const std::string &bytes) const {
    std::string file = (std::filesystem::path(path) / name).string();
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
  }
  std::string Path(const std::string &name) const {
    return (std::filesystem::path(path) / name).string();
  }

  std::string path;
};

// Runs one generator-backed call through the function table, as the
// scanner does for $Name(params).
inline std::string Call(PatternEngine &engine, const char *name,
                        const std::vector<std::string> &params) {
  std::string out;
  const FunctionEntry *entry = FindFunction(name);
  if (entry && entry->factory)
    engine.CallGenerator(*entry, params, "", out);
  return out;
}

// A fresh engine with a fixed seed.
inline void InitEngine(PatternEngine &engine, uint32_t seed = 7) {
  engine.Initialize(EngineInit{"", seed});
}

// Draws `count` values from generator 0 of the engine after its creation.
inline std::vector<std::string> Values(PatternEngine &engine, int count) {
  std::vector<std::string> values;
  for (int i = 0; i < count; ++i) {
    std::string out;
    engine.GensValue(out, 0);
    values.push_back(out);
  }
  return values;
}

} // namespace bm::testing
