#include "shared/CLog.h"

#include <cstdio>

namespace bm {

// Minimal log until the full one lands: entries go to stderr.
void CLog::Begin(int, const char *, _Settings *, std::string_view) {}
void CLog::State(const char *, int) {}
void CLog::State(const char *, const std::string *, const std::string *,
                 const std::string *) {}
void CLog::Bug(std::string_view message, const char *context, const char *,
               int) {
  Bug(message, std::string_view(context ? context : ""), nullptr, 0);
}
void CLog::Bug(std::string_view message, std::string_view context,
               const char *, int) {
  std::fprintf(stderr, "log: %.*s [%.*s]\n", static_cast<int>(message.size()),
               message.data(), static_cast<int>(context.size()),
               context.data());
}
void CLog::TruncateLog(int, int) {}
std::string CLog::LogPath() { return {}; }

} // namespace bm
