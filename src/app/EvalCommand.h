// --eval: evaluates one pattern with a fresh engine and prints its values,
// for users and scripts trying patterns out.
#pragma once

#include <cstdio>
#include <string>

namespace bm {

class CDB;

// Prints `count` values of `pattern` (at least one), one per line and raw,
// to out; each evaluation's error goes to err as "error CODE: TEXT". The
// first value comes from a creating pass and each further one from a value
// pass, as the document writer makes a repeated element's values. The
// caller seeds the random source beforehand when a seed is wanted.
// Returns 1 when any evaluation reported an error, else 0.
// With a connection, database functions and counters of the pattern use it
// as their default link.
int RunEvalCommand(const std::string &pattern, long count, std::FILE *out,
                   std::FILE *err, CDB *connection = nullptr);

} // namespace bm
