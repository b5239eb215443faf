// DLLData ($DLL): values from a user-supplied plug-in, a shared object that
// exports "GetValue" (and optionally "Install") with C linkage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ValueGenerator.h"

namespace bm {

class DLLData final : public ValueGenerator {
public:
  using InstallEntry = void (*)(const char *libraryName);
  using GetValueEntry = const char *(*)(int32_t);

  // Parameter 1: the plug-in's path or name; further parameters are unused.
  DLLData(const std::vector<std::string> &params, std::string &errorText,
          int32_t &errorCode);

  void NextValue(std::string &out) override;

  // The path a plug-in name resolves to: as written when that is a readable
  // file, else beside the program's executable; "" when neither is.
  static std::string ResolvePath(const std::string &name);

private:
  bool ready = false;
  void *handle = nullptr; // kept loaded for the rest of the process
  InstallEntry install = nullptr;
  GetValueEntry getValue = nullptr;
};

} // namespace bm
