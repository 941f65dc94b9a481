// The engine's benchmark: fixed-depth searches over a built-in set of
// positions. Its node total is the search's signature: any change to the
// search's results changes it.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int BENCH_DEFAULT_DEPTH = 7;
constexpr int BENCH_MAX_DEPTH = 30;

// The built-in positions (FEN) and their number.
extern const char* const BenchPositions[];
extern const int BenchPositionCount;

// Searches every built-in position to depth, each from a clean state (new
// tables, no book, no clock), and returns the summed nodes (NodeCnt +
// QuiesCnt). Writes one line per position and the totals to out when it is
// not null. The engine's modes, depth, book mode, position and game record
// are restored afterwards; the hash tables are left cleared.
std::uint64_t Bench(int depth, std::FILE* out);
