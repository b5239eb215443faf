// OwnedLink: a database link that a generator opens for its own statement
// and closes again when it goes out of scope.
#pragma once

#include "datagen/DBLink.h"

namespace bm {

class OwnedLink {
public:
  OwnedLink() = default;
  ~OwnedLink() { link.Close(); }
  OwnedLink(const OwnedLink &) = delete;
  OwnedLink &operator=(const OwnedLink &) = delete;

  DBLink &operator*() { return link; }
  DBLink *operator->() { return &link; }

private:
  DBLink link;
};

} // namespace bm
