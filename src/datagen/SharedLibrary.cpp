/*
 * Keeps one open library in a function-local static, built on first request and rebuilt on the
 * next request after a release.
 */
#include "datagen/SharedLibrary.h"

#include <memory>

#include "GenTmpl/LibraryPath.h"
#include "GenTmpl/VLibrary.h"

namespace bm {
namespace {

std::unique_ptr<VLibrary> &Shared() {
  static std::unique_ptr<VLibrary> library;
  return library;
}

} // namespace

VLibrary *SharedLibrary::Get(std::string_view path, std::string &opened) {
  std::unique_ptr<VLibrary> &shared = Shared();
  // While a library is open, path is ignored and the existing object is returned.
  if (shared) {
    opened = shared->Path();
    return shared.get();
  }
  opened = path.empty() ? FindLibraryPath() : std::string(path);
  auto made = std::make_unique<VLibrary>();
  if (made->Open(opened) != 0)
    return nullptr; // the half-made object goes with `made`
  shared = std::move(made);
  return shared.get();
}

// Pointers obtained from Get dangle after this call.
void SharedLibrary::Release() {
  std::unique_ptr<VLibrary> &shared = Shared();
  if (shared)
    shared->Close();
  shared.reset();
}

bool SharedLibrary::IsOpen() { return Shared() != nullptr; }

} // namespace bm
