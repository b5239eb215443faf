// OwnedLink: a database link that a generator opens for its own statement
// and closes again when it goes out of scope.
#pragma once

#include <cstdint>
#include <string>

#include "datagen/DBLink.h"

namespace bm {

class OwnedLink {
public:
  OwnedLink() = default;
  ~OwnedLink() { link.Close(); }
  OwnedLink(const OwnedLink &) = delete;
  OwnedLink &operator=(const OwnedLink &) = delete;

  // Opens file (DBLink::OpenFile kind and flag); on failure sets the
  // "<who>: could not open '<file>' file [<reason>]." message and code.
  bool Open(const char *who, const std::string &file, int kind, bool readOnly,
            std::string &errorText, int32_t &errorCode, int32_t code) {
    if (link.OpenFile(file, kind, readOnly))
      return true;
    errorText = std::string(who) + ": could not open '" + file + "' file [" +
                link.error + "].";
    errorCode = code;
    return false;
  }

  DBLink &operator*() { return link; }
  DBLink *operator->() { return &link; }

private:
  DBLink link;
};

} // namespace bm
