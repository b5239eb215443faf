#include "engine/Random.h"

#include <chrono>

namespace bm {
namespace {

// xorshift64* keeps a full 64-bit state and is cheap; its top bits are the
// best mixed, so draws take bits 33..47.
uint64_t state = 0x9E3779B97F4A7C15ULL;
bool seeded = false;

uint64_t Step() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1DULL;
}

} // namespace

void RandomSeed(uint32_t seed) {
  // Spread the 32-bit seed over the state with splitmix64 so that nearby
  // seeds give unrelated sequences and the state is never zero.
  uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  state = z ? z : 0x9E3779B97F4A7C15ULL;
  seeded = true;
}

bool RandomIsSeeded() { return seeded; }

int RandomDraw() { return static_cast<int>((Step() >> 33) & 0x7FFF); }

int32_t RandomBelow(int32_t n) {
  if (n <= 0)
    return 0;
  if (n < 32767)
    return RandomDraw() % n;
  uint64_t a = static_cast<uint64_t>(RandomDraw());
  uint64_t b = static_cast<uint64_t>(RandomDraw());
  return static_cast<int32_t>(((a * 65536) + b) % static_cast<uint64_t>(n));
}

int64_t RandomBelow64(int64_t n) {
  if (n == 0)
    return 0;
  int64_t r;
  if (n <= 32766) {
    r = RandomDraw();
  } else {
    int64_t a = RandomDraw();
    int64_t b = RandomDraw();
    r = a * 65536 + b;
    if (n > 2147483648LL)
      r += static_cast<int64_t>(RandomDraw()) * 4294967296LL;
  }
  return r % n;
}

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace bm
