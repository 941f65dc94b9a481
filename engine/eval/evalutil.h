// Helpers shared by the evaluation's source files.
#pragma once

#include "engine/board/board.h"
#include "engine/board/tables.h"

namespace evalutil {

// All squares whose rank index lies in [r0, r1].
constexpr BitBoard Ranks(int r0, int r1) {
    BitBoard b = 0;
    for (int sq = r0 * 8; sq < (r1 + 1) * 8; sq++) b |= SquareBit(sq);
    return b;
}

// Calls f(sq) for each square of b, in an order of the processor's choosing
// (for sums and unions). Without a bit-scan instruction the two 32-bit
// halves are walked apart: no 64-bit borrow and no test of which half a
// square is in.
template <class F>
inline void ForEachSquareByHalves(BitBoard b, F f) {
    for (auto w = static_cast<std::uint32_t>(b); w; w &= w - 1) f(63 - bitscan::TrailingZeros(w));
    for (auto w = static_cast<std::uint32_t>(b >> 32); w; w &= w - 1)
        f(31 - bitscan::TrailingZeros(w));
}
template <class F>
inline void ForEachSquare(BitBoard b, F f) {
#ifdef ZARNIK_SOFT_BITSCAN
    ForEachSquareByHalves(b, f);
#else
    for (; b; b = WithoutAnySquare(b)) f(AnySquare(b));
#endif
}

// Counting for sets of a few squares at most: one step per member, unless
// the processor counts in one instruction.
inline int FewCount(BitBoard b) {
#if defined(__POPCNT__) || defined(__aarch64__)
    return PopCount(b);
#else
    int n = 0;
    for (; b; b &= b - 1) n++;
    return n;
#endif
}

// Two or more squares / exactly one square.
inline bool Several(BitBoard b) { return (b & (b - 1)) != 0; }
inline bool Single(BitBoard b) { return b && !Several(b); }

// Activity of a man attacking the set X: 4 points per square, one more for
// each of the centre block, the squares near the enemy king and those near
// its own king that hold the square. The per-square weight 1..4 is kept as
// three bit planes, so a set costs three counts instead of four.
struct ActivityWeights {
    BitBoard w1, w2, w4;
};

inline ActivityWeights Weights(BitBoard nearEnemyKing, BitBoard nearOwnKing) {
    const BitBoard a = boxes[0], b = nearEnemyKing, c = nearOwnKing;
    const BitBoard odd = a ^ b ^ c;                    // low bit of a + b + c
    const BitBoard two = (a & b) | (a & c) | (b & c);  // high bit
    return {~odd, two ^ odd, two & odd};               // bits of 1 + a + b + c
}

inline int Activity(BitBoard X, const ActivityWeights& w) {
    return 4 * (PopCount(X & w.w1) + 2 * PopCount(X & w.w2) + 4 * PopCount(X & w.w4));
}

}  // namespace evalutil
