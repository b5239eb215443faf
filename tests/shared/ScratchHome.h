// A scratch folder for one test, also set as BRINDLEMARK_HOME so that
// nothing the test does reaches a real home. The previous value comes back
// and the folder is removed at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace bm::test {

class ScratchHome {
public:
  ScratchHome() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") +
                          "/bm-test-XXXXXX";
    if (mkdtemp(pattern.data()))
      path_ = pattern;
    if (const char *old = std::getenv("BRINDLEMARK_HOME"))
      old_ = old;
    setenv("BRINDLEMARK_HOME", path_.c_str(), 1);
  }
  ~ScratchHome() {
    if (old_)
      setenv("BRINDLEMARK_HOME", old_->c_str(), 1);
    else
      unsetenv("BRINDLEMARK_HOME");
    std::error_code ec;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ec);
  }
  ScratchHome(const ScratchHome &) = delete;
  ScratchHome &operator=(const ScratchHome &) = delete;

  const std::string &Path() const { return path_; }
  std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
  std::optional<std::string> old_;
};

// Sets an environment variable for one scope (unset when value is null).
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name))
      old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

private:
  std::string name_;
  std::optional<std::string> old_;
};

} // namespace bm::test
