/*
 * Builds the per-user folder paths from environment variables and does the small file jobs that
 * callers need around them. MovedHome is asked first by the three folder functions and overrides
 * the XDG lookup; they only join strings and cache nothing. The private temporary folder is the
 * one piece of kept state, held in a function-local static. Failures come back as false or an
 * empty string, and AtomicWriteFile can also hand out a text made from errno.
 */
#include "shared/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bm {
namespace {

std::string EnvText(const char *name) {
  const char *value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// An unset or empty HOME falls back to the password entry of the real user id, and without such an
// entry to the root folder.
std::string HomeDir() {
  std::string home = EnvText("HOME");
  if (!home.empty())
    return home;
  if (const passwd *pw = getpwuid(getuid()))
    if (pw->pw_dir)
      return pw->pw_dir;
  return "/";
}

// The XDG rules ignore unset, empty and relative values.
std::string XdgDir(const char *variable, const char *fallbackBelowHome) {
  std::string value = EnvText(variable);
  if (!value.empty() && value[0] == '/')
    return value;
  return JoinPath(HomeDir(), fallbackBelowHome);
}

std::string MovedHome() { return EnvText("BRINDLEMARK_HOME"); }

struct PrivateTemp {
  std::string path;
  pid_t owner = 0;
  PrivateTemp() {
    std::string base = EnvText("TMPDIR");
    if (base.empty() || base[0] != '/' || !IsDirectory(base))
      base = "/tmp";
    std::string pattern = JoinPath(base, "brindlemark-XXXXXX");
    // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
    // On failure path stays empty, which callers see as "no folder" and the destructor as nothing
    // to remove.
    if (mkdtemp(pattern.data())) {
      path = pattern;
      owner = getpid();
    }
  }
  ~PrivateTemp() {
    // A forked child must not remove its parent's folder.
    if (!path.empty() && getpid() == owner) {
      // The error_code overload keeps file-system errors from being thrown out of a destructor,
      // which would end the program.
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  }
};

void SetError(std::string *error, std::string text) {
  if (error)
    *error = std::move(text);
}

// Call this right after the failing call, since later library calls may overwrite errno.
std::string ErrnoText(const char *what, const std::string &path) {
  return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped: if 4 of 10
// bytes are taken, p moves by 4 and left is 6. On false, errno still tells the reason.
bool WriteAll(int fd, std::string_view bytes) {
  const char *p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

} // namespace

std::string ConfigDir() {
  std::string home = MovedHome();
  if (!home.empty())
    return JoinPath(home, "config");
  return JoinPath(XdgDir("XDG_CONFIG_HOME", ".config"), "brindlemark");
}

std::string StateDir() {
  std::string home = MovedHome();
  if (!home.empty())
    return JoinPath(home, "state");
  return JoinPath(XdgDir("XDG_STATE_HOME", ".local/state"), "brindlemark");
}

std::string DataHomeDir() {
  std::string home = MovedHome();
  if (!home.empty())
    return JoinPath(home, "data");
  return XdgDir("XDG_DATA_HOME", ".local/share");
}

std::string ProgramPath() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink adds no terminator and cuts long names silently, so a result that fills all 4096
  // bytes counts as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size())
    return {};
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

std::string ProgramDir() {
  std::string path = ProgramPath();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return {};
  // A program directly below the root, such as "/app", has its only slash at 0 and yields "/"
  // instead of an empty text.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

const std::string &PrivateTempDir() {
  // Initialized once, so a failed creation is not tried again and the path stays empty for the
  // rest of the run.
  static PrivateTemp temp;
  return temp.path;
}

bool FileExists(std::string_view path) {
  struct stat st;
  // stat follows symbolic links, so a link counts as what it points to and a dangling one as
  // absent.
  return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

bool IsDirectory(std::string_view path) {
  struct stat st;
  return !path.empty() && ::stat(std::string(path).c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

bool MakeDirectories(std::string_view path) {
  if (path.empty())
    return false;
  std::string partial;
  partial.reserve(path.size());
  size_t pos = 0;
  // Each pass tests a longer prefix: "/a/b" gives "" (skipped), "/a" and "/a/b". The bound
  // includes path.size() so that a trailing slash just repeats the last folder.
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos)
      slash = path.size();
    partial.assign(path.substr(0, slash));
    if (!partial.empty() && !IsDirectory(partial)) {
      // EEXIST is accepted because another process may create the folder between the check and
      // mkdir. If a plain file has the name, the final IsDirectory gives false.
      if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    }
    pos = slash + 1;
  }
  return IsDirectory(path);
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty())
    return std::string(b);
  std::string out(a);
  if (out.back() != '/')
    out += '/';
  // Leading slashes of b are dropped, so "/x" and "/y" give "/x/y"; only an empty a lets b through
  // unchanged.
  while (!b.empty() && b.front() == '/')
    b.remove_prefix(1);
  out.append(b);
  return out;
}

bool ReadWholeFile(const std::string &path, std::string *out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out->clear();
  // The size is just a hint for the reservation, as files under /proc report 0; the loop reads
  // until end of file.
  if (st.st_size > 0)
    out->reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ::close(fd);
      return false;
    }
    if (n == 0)
      break;
    out->append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool AtomicWriteFile(const std::string &path, std::string_view bytes,
                     std::string *error) {
  if (path.empty()) {
    SetError(error, "empty file name");
    return false;
  }
  if (IsDirectory(path)) {
    SetError(error, "'" + path + "' is a folder");
    return false;
  }
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0               ? std::string("/")
                                                  : path.substr(0, slash);
  std::string name =
      slash == std::string::npos ? path : path.substr(slash + 1);
  // rename works only within one file system, hence the temporary name in the target's own folder.
  std::string temp = JoinPath(folder, "." + name + ".tmp-XXXXXX");
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    SetError(error, ErrnoText("cannot create a temporary file beside", path));
    return false;
  }
  // Keep the mode of the file being replaced; a new one gets 0644 less the
  // umask (mkstemp alone would leave 0600).
  struct stat old;
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // umask reports the old mask only while setting a new one, so it is put back at once. A mask
    // of 077 turns 0644 into 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0644 & ~mask;
  }
  bool ok = WriteAll(fd, bytes);
  if (!ok)
    SetError(error, ErrnoText("cannot write", temp));
  if (ok && ::fchmod(fd, mode) != 0) {
    // Not fatal: the content is what matters.
  }
  // Syncing before the rename keeps a crash from leaving the new name on content that had not
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    SetError(error, ErrnoText("cannot sync", temp));
    ok = false;
  }
  // close stands first in the condition so that the descriptor is released after an earlier
  // failure too, without replacing that error's text.
  if (::close(fd) != 0 && ok) {
    SetError(error, ErrnoText("cannot close", temp));
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, ErrnoText("cannot replace", path));
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place here, so a folder that cannot be opened or synced does not
  // turn the result into a failure.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

} // namespace bm
