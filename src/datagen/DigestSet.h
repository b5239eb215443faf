// DigestSet: remembers values by their CRC-32 digest so that a generator can
// refuse repeats without keeping the values themselves. Two texts with the
// same digest count as one value.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace bm {

class DigestSet {
public:
  static constexpr uint32_t kBuckets = 40009;

  // The standard reflected CRC-32 (polynomial 0xEDB88320).
  static uint32_t Crc32(std::string_view text);

  // True when the text's digest was new and has been added.
  bool Insert(std::string_view text);

  size_t Size() const { return size; }

private:
  // Buckets are allocated on first use; most sets stay small.
  std::vector<std::unique_ptr<std::vector<uint32_t>>> buckets;
  size_t size = 0;
};

} // namespace bm
