/*
 * Reduces each text to a CRC-32 digest and looks for it in the one bucket chosen by the remainder.
 */
#include "datagen/DigestSet.h"

#include <algorithm>

namespace bm {
namespace {

const std::array<uint32_t, 256> &CrcTable() {
  // Built on the first call, and only once even if several threads arrive together.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

} // namespace

uint32_t DigestSet::Crc32(std::string_view text) {
  const auto &table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : text)
    c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
  // Empty text gives 0, as the two inversions cancel out.
  return c ^ 0xFFFFFFFFu;
}

bool DigestSet::Insert(std::string_view text) {
  uint32_t d = Crc32(text);
  if (buckets.empty())
    buckets.resize(kBuckets);
  auto &bucket = buckets[d % kBuckets];
  if (!bucket)
    bucket = std::make_unique<std::vector<uint32_t>>();
  // Whole digests are compared because different ones share a bucket: 1 and 40010 both fall in
  // bucket 1.
  if (std::find(bucket->begin(), bucket->end(), d) != bucket->end())
    return false;
  bucket->push_back(d);
  ++size;
  return true;
}

} // namespace bm
