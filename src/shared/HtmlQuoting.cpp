#include "shared/HtmlQuoting.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace bm::HTML {
namespace {

constexpr std::array<const char *, 256> MakeEntities() {
  std::array<const char *, 256> table{};
  table['&'] = "&amp;";
  table['<'] = "&lt;";
  table['>'] = "&gt;";
  table['"'] = "&quot;";
  table['\''] = "&#39;";
  return table;
}
constexpr std::array<const char *, 256> kEntities = MakeEntities();

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Nonzero when some byte of word equals the byte in pattern (kOnes * c).
inline uint64_t HasByte(uint64_t word, uint64_t pattern) {
  uint64_t v = word ^ pattern;
  return (v - kOnes) & ~v & kHighs;
}

// Position of the first character that needs an entity, or size. Eight
// bytes at a time while none of them does.
size_t FindSpecial(const char *data, size_t start, size_t size) {
  size_t i = start;
  while (i + 8 <= size) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    if (HasByte(word, kOnes * '&') | HasByte(word, kOnes * '<') |
        HasByte(word, kOnes * '>') | HasByte(word, kOnes * '"') |
        HasByte(word, kOnes * '\''))
      break;
    i += 8;
  }
  for (; i < size; ++i)
    if (kEntities[static_cast<unsigned char>(data[i])])
      return i;
  return size;
}

} // namespace

void Quoting(std::string_view value, std::string &out) {
  const char *data = value.data();
  size_t size = value.size();
  size_t pos = 0;
  while (pos < size) {
    size_t special = FindSpecial(data, pos, size);
    out.append(data + pos, special - pos);
    if (special == size)
      break;
    out.append(kEntities[static_cast<unsigned char>(data[special])]);
    pos = special + 1;
  }
}

} // namespace bm::HTML
