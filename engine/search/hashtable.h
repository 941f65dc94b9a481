// Transposition and pawn tables: layouts, sizing, allocation, clearing, and
// the store and probe rules. One table of each kind per side.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/board/board.h"
#include "engine/board/init.h"  // HashSize

// Bound types stored in HashSlot::flag and the results of TTGet.
constexpr int TT_EMPTY = 0;    // slot never written / no entry for this key
constexpr int TT_EXACT = 1;    // alpha < score < beta
constexpr int TT_LOWER = 2;    // score >= beta
constexpr int TT_UPPER = 3;    // score <= alpha
constexpr int TT_SHALLOW = 4;  // found but too shallow; only the move is usable
constexpr int TT_QUIESCE = 5;  // quiescence entry (depth 0)

// Entries are packed to 20 and 28 bytes, the sizes the size messages report.
#pragma pack(push, 4)
struct HashSlot {
    HashType key;
    int move;
    int score;
    std::uint8_t flag;
    std::uint8_t depth;
};

struct PawnSlot {
    std::uint32_t key_high;
    BitBoard passed;
    BitBoard weaked;
    int score;
    int phase;
};
#pragma pack(pop)
static_assert(sizeof(HashSlot) == 20);
static_assert(sizeof(PawnSlot) == 28);

constexpr int PAWN_TABLE_ENTRIES = 512;

// HashTab[side] holds HashSize entries; PawnTab[side] PAWN_TABLE_ENTRIES.
extern HashSlot* HashTab[2];
extern PawnSlot* PawnTab[2];
extern int TTHashMask;  // HashSize - 1
extern int PHashMask;   // 511

// Statistics, zeroed at each search start.
extern int TotalGetHashCnt;
extern int GoodGetHashCnt;
extern int TotalPutHashCnt;
extern int CollHashCnt;
extern int TotalPawnHashCnt;
extern int GoodPawnHashCnt;

// The two transposition tables together take at most HASH_MAX_BYTES: 512 MB
// on a desktop, 16 MB of the GP2X console's 64 MB in the console build. The
// largest HashSize is the largest power of two whose two tables fit.
constexpr std::size_t HASH_MAX_BYTES_DESKTOP = std::size_t{512} << 20;
constexpr std::size_t HASH_MAX_BYTES_CONSOLE = std::size_t{16} << 20;
#if defined(ZARNIK_GP2X_CONSOLE) && ZARNIK_GP2X_CONSOLE
constexpr std::size_t HASH_MAX_BYTES = HASH_MAX_BYTES_CONSOLE;
#else
constexpr std::size_t HASH_MAX_BYTES = HASH_MAX_BYTES_DESKTOP;
#endif
constexpr int HashEntriesWithin(std::size_t bytes) {
    int entries = 1024;
    while (2 * static_cast<std::size_t>(entries) * 2 * sizeof(HashSlot) <= bytes) entries *= 2;
    return entries;
}
constexpr int HASH_MAX_ENTRIES =
    HashEntriesWithin(HASH_MAX_BYTES);  // 8388608 (320 MB); console 262144 (10 MB)
static_assert(HashEntriesWithin(HASH_MAX_BYTES_DESKTOP) == 8388608);
static_assert(HashEntriesWithin(HASH_MAX_BYTES_CONSOLE) == 262144);

// Sets HashSize to the largest power of two not above n, at least 1024 and
// at most HASH_MAX_ENTRIES. Sets the masks. Does not allocate.
// Example: CalcHashSize(100000) gives 65536.
void CalcHashSize(int n);

// (Re)allocates both transposition tables with HashSize entries, halving the
// size on failure down to 1024 (then exits with status 1), and both pawn
// tables. Contents are undefined until TTClear / PTClear.
void InitHashTable();

// Zeroes both transposition tables / both pawn tables.
void TTClear();
void PTClear();

// Sizes the tables for n slots per side (CalcHashSize), allocates and clears
// them: fresh tables hold garbage until cleared.
void ResizeHashTables(int n);

// Hash memory as GUIs count it: megabytes of both transposition tables.
constexpr long long HASH_BYTES_PER_ENTRY = 2 * sizeof(HashSlot);
constexpr int HASH_MAX_MB = static_cast<int>(HASH_MAX_ENTRIES * HASH_BYTES_PER_ENTRY >> 20);
// Resizes the tables to the most entries that fit mb megabytes (at least
// the smallest table; above HASH_MAX_MB counts as that).
void ResizeHashMegabytes(long long mb);

// Stores the search result of the current position (HashKey) for side to
// move: depth remaining (0 for quiescence), ply from the root, the window,
// score and best move. Mate scores are stored relative to this position.
void TTPut(int side, int depth, int ply, int alpha, int beta, int score, int move);

// Probes the current position needing depth. Returns a TT_* code; on any hit
// writes *move and *score (mate scores adjusted to ply, except TT_QUIESCE).
int TTGet(int side, int depth, int ply, int* score, int* move);

// 1 and *move if an entry of the current position carries the PV score
// (score at odd ply, -score at even ply), else 0.
int TTGetPV(int side, int ply, int score, int* move);
