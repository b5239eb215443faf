// The process-wide random source. Every random decision of the program draws
// from here so that one seed reproduces a whole run.
#pragma once

#include <cstdint>

namespace bm {

// Reseeds the source.
void RandomSeed(uint32_t seed);

// True once the source has been seeded explicitly (by --seed or by the first
// engine); later engines leave it alone.
bool RandomIsSeeded();

// A 15-bit draw: 0 .. 32767.
int RandomDraw();

// A value in [0, n) for n >= 1 (n <= 0 gives 0).
int32_t RandomBelow(int32_t n);

// A value in [0, n) for a 64-bit bound; n == 0 gives 0, a negative bound gives
// a single draw reduced modulo n.
int64_t RandomBelow64(int64_t n);

// Milliseconds of a steady clock; used to seed when no seed is given.
uint32_t TickCount();

} // namespace bm
