#include "datagen/SourceFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bm {
namespace {

// Reads the whole of a regular file. Opening without blocking and checking
// the opened object keeps a FIFO, device or directory from hanging or
// feeding the reader without end.
bool ReadRegularFile(const std::string &path, std::string &bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  bytes.clear();
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0)
      break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

} // namespace

bool SourceFile::ReadLines(const std::string &path,
                           std::vector<std::string> &lines) {
  lines.clear();
  std::string bytes;
  if (!ReadRegularFile(path, bytes))
    return false;
  if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr)
    return false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos)
      end = bytes.size();
    else if (end > start && bytes[end - 1] == '\r')
      --end; // the CR of a CR LF belongs to the line end
    lines.emplace_back(bytes, start, end - start);
    start = next;
  }
  return true;
}

} // namespace bm
