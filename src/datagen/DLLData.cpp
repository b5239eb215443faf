#include "datagen/DLLData.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/Paths.h"

namespace bm {
namespace {

bool IsReadableFile(const std::string &path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

template <class Entry> Entry LookUp(void *handle, const char *name) {
  void *address = dlsym(handle, name);
  return reinterpret_cast<Entry>(address);
}

} // namespace

std::string DLLData::ResolvePath(const std::string &name) {
  if (IsReadableFile(name))
    return name;
  std::string folder = ProgramDir();
  if (folder.empty())
    return {};
  std::string beside = folder + "/" + name;
  return IsReadableFile(beside) ? beside : std::string();
}

DLLData::DLLData(const std::vector<std::string> &params,
                 std::string &errorText, int32_t &errorCode) {
  if (params.empty()) {
    errorText = "DLLData: expects at least one paremeter";
    errorCode = 2600;
    return;
  }
  std::string path = ResolvePath(params[0]);
  if (path.empty()) {
    errorText = "DLLData: DLL not found or inaccesible";
    errorCode = 2601;
    return;
  }
  // A name without a slash would make the loader search its own path list
  // instead of the file found here.
  if (path.find('/') == std::string::npos)
    path = "./" + path;
  // Each construction loads again (the loader counts the loads) and the
  // library is never unloaded, so text it handed out stays valid.
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return; // not a shared object, or refused: silently no values
  install = LookUp<InstallEntry>(handle, "Install");
  getValue = LookUp<GetValueEntry>(handle, "GetValue");
  if (install)
    install(params[0].c_str());
  ready = getValue != nullptr;
}

void DLLData::NextValue(std::string &out) {
  out.clear();
  if (!ready)
    return;
  if (const char *text = getValue(0))
    out = text;
}

} // namespace bm
