// Precomputed tables: bit tables, lines and rays, move tables, the rotated
// board layouts with their slider attack tables, pawn masks, distances and
// evaluation masks. Built once at start-up (Initialize, in the order given
// there), read-only afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "engine/board/board.h"

// lzArray, BitCount, BitPosArray and NotBitPosArray are declared in board.h.

// --- Lines and rays
extern BitBoard RankBit[8];              // rank r, RankBit[0] = 0xFF00000000000000
extern BitBoard FileBit[8];              // file f, FileBit[0] = 0x8080808080808080
extern BitBoard Ray[64][8];              // from sq (exclusive) to the edge in direction k
extern std::int16_t directions[64][64];  // direction k from sq to t, or -1
extern BitBoard FromToRay[64][64];       // sq (exclusive) to t (inclusive) on a line, else empty
extern BitBoard MoveArray[8][64];        // empty-board moves by move-table row (1..7)

// The squares strictly between a and b when one line runs through both,
// else empty.
inline BitBoard Between(int a, int b) { return FromToRay[a][b] & NotBitPosArray[b]; }

// Mailbox used to build the move tables: 12 rows x 10 columns, -1 off board.
extern const int map[120];
// Steps per move-table row, their counts (range, in board.h, says which repeat).
extern const int dir[8][8];
extern const int ndir[8];

// --- Rotated layouts. Each follows from a rule on file f and rank r.
namespace rotated {
constexpr int Diag45Start(int d) {
    return d >= 0 ? (7 - d) * (8 - d) / 2 : 64 - (8 + d) * (9 + d) / 2;
}
constexpr int Diag45Len(int sq) {
    int d = (sq & 7) - (sq >> 3);
    return 8 - (d < 0 ? -d : d);
}
constexpr int Diag315Start(int s) {
    return s <= 7 ? s * (s + 1) / 2 : 64 - (15 - s) * (16 - s) / 2;
}
constexpr int Diag315Len(int sq) {
    int s = (sq & 7) + (sq >> 3);
    return s <= 7 ? s + 1 : 15 - s;
}

template <typename T, typename F>
constexpr std::array<T, 64> Build(F rule) {
    std::array<T, 64> a{};
    for (int sq = 0; sq < 64; sq++) a[sq] = static_cast<T>(rule(sq));
    return a;
}
}  // namespace rotated

// Square sq's bit position in the 90-degree layout: 8 * (7 - f) + r.
inline constexpr std::array<int, 64> r90 =
    rotated::Build<int>([](int sq) { return 8 * (7 - (sq & 7)) + (sq >> 3); });
// Shift bringing sq's rank / file down to the low byte.
inline constexpr std::array<std::int16_t, 64> Shift00 =
    rotated::Build<std::int16_t>([](int sq) { return 56 - 8 * (sq >> 3); });
inline constexpr std::array<std::int16_t, 64> Shift90 =
    rotated::Build<std::int16_t>([](int sq) { return 8 * (sq & 7); });

// a1-h8 diagonals, from the one holding only h1 (0) to a8 (63).
inline constexpr std::array<int, 64> r45 = rotated::Build<int>([](int sq) {
    int f = sq & 7, r = sq >> 3;
    return rotated::Diag45Start(f - r) + (f < r ? f : r);
});
inline constexpr std::array<std::int16_t, 64> Shift45 = rotated::Build<std::int16_t>([](int sq) {
    return 64 - rotated::Diag45Start((sq & 7) - (sq >> 3)) - rotated::Diag45Len(sq);
});
inline constexpr std::array<int, 64> Mask45 =
    rotated::Build<int>([](int sq) { return (1 << rotated::Diag45Len(sq)) - 1; });

// a8-h1 diagonals, from a1 (0) to h8 (63), each from its a-file end.
inline constexpr std::array<int, 64> r315 = rotated::Build<int>([](int sq) {
    int f = sq & 7, s = (sq & 7) + (sq >> 3);
    return rotated::Diag315Start(s) + f - (s > 7 ? s - 7 : 0);
});
inline constexpr std::array<std::int16_t, 64> Shift315 = rotated::Build<std::int16_t>([](int sq) {
    return 64 - rotated::Diag315Start((sq & 7) + (sq >> 3)) - rotated::Diag315Len(sq);
});
inline constexpr std::array<int, 64> Mask315 =
    rotated::Build<int>([](int sq) { return (1 << rotated::Diag315Len(sq)) - 1; });

// Each square's four line lookups in one 6-byte entry of bytes: the byte of
// the occupancy board holding its rank, that of the 90-degree board holding
// its file, and each diagonal's shift and mask. Bytes need no sign extension
// or scaling, and the four share one address.
struct LineIndex {
    std::uint8_t rankByte, fileByte, shift45, mask45, shift315, mask315;
};
inline constexpr std::array<LineIndex, 64> LINE_INDEX = rotated::Build<LineIndex>([](int sq) {
    return LineIndex{
        static_cast<std::uint8_t>(Shift00[sq] >> 3), static_cast<std::uint8_t>(Shift90[sq] >> 3),
        static_cast<std::uint8_t>(Shift45[sq]),      static_cast<std::uint8_t>(Mask45[sq]),
        static_cast<std::uint8_t>(Shift315[sq]),     static_cast<std::uint8_t>(Mask315[sq])};
});

// --- Slider attacks along one line, by square and 8-bit line occupancy.
extern BitBoard Rook00Atak[64][256];     // rank; index (occupied >> Shift00) & 255
extern BitBoard Rook90Atak[64][256];     // file; index (occupied90 >> Shift90) & 255
extern BitBoard Bishop45Atak[64][256];   // a1-h8 diagonal; (occupied45 >> Shift45) & Mask45
extern BitBoard Bishop315Atak[64][256];  // a8-h1 diagonal; (occupied315 >> Shift315) & Mask315

// --- Pawn masks
extern BitBoard PassedPawnMask[2][64];  // squares ahead on the file and both neighbours
extern BitBoard IsolaniMask[8];         // the neighbouring files
extern BitBoard SquarePawnMask[2][64];  // rule-of-the-square region

// --- Distances
extern std::int16_t distance[64][64];  // king distance
extern std::int16_t taxicab[64][64];   // |df| + |dr|
extern BitBoard DistMap[64][8];        // squares within king distance d

// --- Evaluation masks
extern BitBoard mask_kr_trapped_w[3];
extern BitBoard mask_qr_trapped_w[3];
extern BitBoard mask_kr_trapped_b[3];
extern BitBoard mask_qr_trapped_b[3];
// Set by InitVars (InitEvalMasks) each time it runs.
extern BitBoard stonewall[2];
extern BitBoard rings[4];
extern BitBoard boxes[2];
extern BitBoard boardhalf[2];
extern BitBoard boardside[2];

// --- Builders. InitBitPosArray runs before all but InitLzArray and
// InitBitCount; InitRay before InitPassedPawnMask; InitRankFileBit before
// InitIsolaniMask; InitFromToRay before InitSquarePawnMask and InitRotAtak.
void InitLzArray();
void InitBitPosArray();  // BitPosArray, NotBitPosArray
void InitMoveArray();
void InitRay();  // Ray, directions
void InitFromToRay();
void InitRankFileBit();
void InitPassedPawnMask();
void InitIsolaniMask();
void InitSquarePawnMask();
void InitBitCount();
void InitRotAtak();      // the four slider attack tables
void InitRandomMasks();  // trapped-rook masks
void InitDistance();     // distance, taxicab, DistMap
// stonewall, rings, boxes, boardhalf, boardside (called by InitVars).
void InitEvalMasks();
