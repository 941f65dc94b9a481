// Pawn structure: placement, passed, backward, doubled and isolated pawns,
// cached per colour in the pawn table, plus the terms that depend on pieces
// and kings and so are never cached.
#include <cstdlib>

#include "engine/board/tables.h"
#include "engine/eval/eval.h"
#include "engine/eval/evalutil.h"
#include "engine/movegen/attacks.h"
#include "engine/search/hashtable.h"

using evalutil::FewCount;
using evalutil::ForEachSquare;
using evalutil::Ranks;

BitBoard passed[2];
BitBoard weaked[2];

const int Passed[2][8] = {{0, 48, 48, 120, 144, 192, 240, 0}, {0, 240, 192, 144, 120, 48, 48, 0}};

namespace {

// White's placement table, rank 1 first; black's is the same with the ranks
// mirrored.
constexpr int PawnSqWhite[64] = {
    0,  0,  0,  0,   0,   0,  0,  0,   // rank 1
    5,  5,  5,  -10, -10, 5,  5,  5,   // rank 2
    -2, -2, -2, 6,   6,   -2, -2, -2,  // rank 3
    0,  0,  0,  25,  25,  0,  0,  0,   // rank 4
    2,  2,  12, 16,  16,  12, 2,  2,   // rank 5
    4,  8,  12, 16,  16,  12, 4,  4,   // rank 6
    4,  8,  12, 16,  16,  12, 4,  4,   // rank 7
    0,  0,  0,  0,   0,   0,  0,  0,   // rank 8
};

struct PawnSqTable {
    int v[2][64];
};
constexpr PawnSqTable MakePawnSq() {
    PawnSqTable t{};
    for (int sq = 0; sq < 64; sq++) {
        t.v[SIDE_WHITE][sq] = PawnSqWhite[sq];
        t.v[SIDE_BLACK][sq] = PawnSqWhite[sq ^ 56];
    }
    return t;
}
constexpr PawnSqTable PawnSq = MakePawnSq();

// Isolated-pawn penalty per pawn by file: without / with an enemy pawn on
// the same file.
constexpr int IsolaniOpen[8] = {22, 24, 26, 28, 28, 26, 24, 22};
constexpr int IsolaniClosed[8] = {8, 10, 12, 14, 14, 12, 10, 8};

// Ranks 6-7 for white, 3-2 for black: where connected passers are close.
constexpr BitBoard brank67[2] = {Ranks(5, 6), Ranks(1, 2)};

// The files holding a man of b as one byte, file a the top bit (a rank's own
// bit order), and the bit of file f in it.
inline unsigned FilesOf(BitBoard b) {
    auto w = static_cast<std::uint32_t>(b | (b >> 32));
    w |= w >> 16;
    return (w | (w >> 8)) & 0xFFu;
}
constexpr unsigned FileOfSet(int f) { return 0x80u >> f; }

// Own pawns guarding t, and enemy pawns hitting it (two at most each).
inline int Defenders(BitBoard own, int t, int x) { return FewCount(own & MoveArray[ptype[x]][t]); }
inline int Attackers(BitBoard enemy, int t, int s) {
    return FewCount(enemy & MoveArray[ptype[s]][t]);
}

// The cached part: placement, passed, backward, doubled and isolated pawns
// and the patterns against the side the engine moves for.
int PawnStructure(int s, BitBoard* passOut, BitBoard* weakOut) {
    const int x = s ^ 1;
    const BitBoard P = board.byPiece[s][PIECE_PAWN];
    const BitBoard E = board.byPiece[x][PIECE_PAWN];
    const BitBoard allPawns = P | E;
    const int up = s == SIDE_WHITE ? 8 : -8;
    const int ahead = s == SIDE_WHITE ? 7 : 4;  // Ray direction toward promotion
    int score = 0;
    BitBoard pass = 0;
    BitBoard weak = 0;

    ForEachSquare(P, [&](int sq) {
        const int f = ROW(sq);
        score += PawnSq.v[s][sq];

        if (!(E & PassedPawnMask[s][sq]) && !(P & Ray[sq][ahead])) {
            pass |= BitPosArray[sq];
            score += Passed[s][RANK(sq)] * phase / 12;
        }

        // A pawn on its last rank (only in a hand-made position) has no stop square.
        if (RANK(sq) != rank8[s]) {
            const BitBoard sideFiles = ~FileBit[f];
            const int t = sq + up;
            bool backward = !(P & PassedPawnMask[x][t] & sideFiles) &&
                            !(allPawns & BitPosArray[t]) && Defenders(P, t, x) < Attackers(E, t, s);
            if (!backward && (brank7[x] & BitPosArray[sq])) {
                const int t2 = t + up;
                backward = !(P & PassedPawnMask[x][t2] & sideFiles) &&
                           Defenders(P, t2, x) < Attackers(E, t2, s);
            }
            if (backward) {
                weak |= BitPosArray[sq];
                score -= phase + 8;
            }
        }
    });

    // Pawns hitting an enemy pawn while guarding one of their own.
    score -= 18 * FewCount(P & PawnAttacks(x, E) & PawnAttacks(x, P));

    // Doubled: one penalty a file holding two or more, found as the files of
    // the pawns with another one behind them.
    BitBoard behind = P >> 8;
    behind |= behind >> 8;
    behind |= behind >> 16;
    behind |= behind >> 32;
    for (unsigned d = FilesOf(P & behind); d; d &= d - 1) score -= phase + 8;

    // Isolated: files with pawns and none beside them (rare, so a plain walk).
    const unsigned files = FilesOf(P);
    if (const unsigned iso = files & ~((files << 1) | (files >> 1))) {
        for (int f = 0; f < 8; f++) {
            if (!(iso & FileOfSet(f))) continue;
            const BitBoard onFile = P & FileBit[f];
            const int k = FewCount(onFile);
            score -= k * ((E & FileBit[f]) ? IsolaniClosed[f] : IsolaniOpen[f]);
            weak |= onFile;
        }
    }

    if (s == computerplays) {
        if (PopCount(P) == 8) score -= 10;
        if ((E & stonewall[x]) == stonewall[x]) score -= 10;
        const BitBoard stops = s == SIDE_WHITE ? (P >> 8) : (P << 8);
        const int rams = FewCount(stops & E & boxes[1]);
        if (rams >= 2) score -= 10 * rams;
    }

    *passOut = pass;
    *weakOut = weak;
    return score;
}

// Terms that depend on more than the pawns, recomputed on every call.
int PawnExtras(int s, BitBoard pass) {
    const int x = s ^ 1;
    const BitBoard P = board.byPiece[s][PIECE_PAWN];
    const int kx = board.kingSquare[x];
    int score = 0;

    // A pawn on f6/c6 (f3/c3) beside the enemy king, with a queen to mate.
    if (board.byPiece[s][PIECE_QUEEN]) {
        if (s == SIDE_WHITE) {
            if (RANK(kx) >= 6) {
                if ((P & SquareBit(F6)) && distance[kx][G7] == 1) score += 40;
                if ((P & SquareBit(C6)) && distance[kx][B7] == 1) score += 40;
            }
        } else if (RANK(kx) <= 1) {
            if ((P & SquareBit(F3)) && distance[kx][G2] == 1) score += 40;
            if ((P & SquareBit(C3)) && distance[kx][B2] == 1) score += 40;
        }
    }

    // Connected passers near promotion against a lone rook or knight.
    const BitBoard close = pass & brank67[s];
    if (close && (board.pieceMaterial[x] == 550 ||
                  (board.pieceMaterial[x] == 350 && board.byPiece[x][PIECE_KNIGHT]))) {
        const bool kingAhead = (boardhalf[x] & BitPosArray[kx]) != 0;
        const int kf = ROW(kx);
        for (int f = 0; f < 7; f++) {
            if ((close & FileBit[f]) && (close & FileBit[f + 1]) &&
                (!kingAhead || kf < f - 1 || kf > f + 1))
                score += 50;
        }
    }

    // A d- or e-pawn at home with its way blocked.
    if (s == SIDE_WHITE) {
        if (((P & SquareBit(D2)) && (board.occupied & SquareBit(D3))) ||
            ((P & SquareBit(E2)) && (board.occupied & SquareBit(E3))))
            score -= 48;
    } else if (((P & SquareBit(D7)) && (board.occupied & SquareBit(D6))) ||
               ((P & SquareBit(E7)) && (board.occupied & SquareBit(E6)))) {
        score -= 48;
    }

    // Passers the bare enemy king cannot catch.
    if (board.pieceMaterial[x] == 0) {
        const bool ownMove = board.sideToMove == s;
        for (BitBoard b = pass; b; b = WithoutAnySquare(b)) {
            const int sq = AnySquare(b);
            const BitBoard square = SquarePawnMask[s][sq];
            const bool caught = ownMove ? (square & BitPosArray[kx]) != 0
                                        : (MoveArray[PIECE_KING][kx] & square) != 0;
            if (!caught) score += 2 * Passed[s][RANK(sq)];
        }
    }

    // Pawn storm against a king castled on the other wing.
    const int ks = board.kingSquare[s];
    if (std::abs(ROW(ks) - ROW(kx)) > 3 && phase < 6) {
        const int kf = ROW(kx);
        for (BitBoard b = P & (FileBit[kf] | IsolaniMask[kf]); b; b = WithoutAnySquare(b)) {
            const int sq = AnySquare(b);
            score += (5 - distance[sq][kx]) * 10;
        }
    }
    return score;
}

}  // namespace

int ScoreP(int side) {
    if (!board.byPiece[side][PIECE_PAWN]) {
        passed[side] = 0;
        weaked[side] = 0;
        return 0;
    }

    TotalPawnHashCnt++;
    PawnSlot& slot = PawnTab[side][static_cast<std::uint32_t>(PawnHashKey) & PHashMask];
    const auto keyHigh = static_cast<std::uint32_t>(PawnHashKey >> 32);
    int score;
    if (slot.phase == phase && slot.key_high == keyHigh) {
        passed[side] = slot.passed;
        weaked[side] = slot.weaked;
        score = slot.score;
        GoodPawnHashCnt++;
    } else {
        score = PawnStructure(side, &passed[side], &weaked[side]);
        slot.key_high = keyHigh;
        slot.passed = passed[side];
        slot.weaked = weaked[side];
        slot.score = score;
        slot.phase = phase;
    }
    return score + PawnExtras(side, passed[side]);
}
