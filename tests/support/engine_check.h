// Test support shared by the engine's test programs: starting the engine once
// per program, and checking that the board agrees with itself and that
// make/unmake pairs restore it.
#pragma once

#include <cstring>
#include <string>

#include "engine/board/board.h"
#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/board/tables.h"

namespace enginetest {

// Runs zarnikchess_init the first time it is called in a test program.
inline void StartEngineOnce() {
    static const bool started = [] {
        zarnikchess_init();
        return true;
    }();
    (void)started;
}

// Board state that make/unmake must restore, compared field by field: the
// engine's board snapshot and the game counters around it.
struct Snapshot {
    BoardSnapshot pos;
    int gameCnt, game50;
    int exch[2];
};

inline Snapshot Take() {
    Snapshot s;
    s.pos = TakeBoardSnapshot();
    s.gameCnt = GameCnt;
    s.game50 = Game50;
    s.exch[0] = ExchCnt[0];
    s.exch[1] = ExchCnt[1];
    return s;
}

// Empty when equal, else the names of the fields that differ.
// The phase is the evaluation's working value and is not compared.
inline std::string Diff(const Snapshot& sa, const Snapshot& sb) {
    const BoardSnapshot& a = sa.pos;
    const BoardSnapshot& b = sb.pos;
    std::string d;
    auto check = [&d](bool same, const char* name) {
        if (!same) d += std::string(name) + " ";
    };
    check(std::memcmp(a.b.byPiece, b.b.byPiece, sizeof a.b.byPiece) == 0, "byPiece");
    check(std::memcmp(a.b.bySide, b.b.bySide, sizeof a.b.bySide) == 0, "bySide");
    check(a.b.occupied == b.b.occupied, "occupied");
    check(a.b.occupied90 == b.b.occupied90, "occupied90");
    check(a.b.occupied45 == b.b.occupied45, "occupied45");
    check(a.b.occupied315 == b.b.occupied315, "occupied315");
    check(a.b.epSquare == b.b.epSquare, "epSquare");
    check(a.b.castleRights == b.b.castleRights, "castleRights");
    check(a.b.sideToMove == b.b.sideToMove, "sideToMove");
    for (int s = 0; s < 2; s++) {
        check(a.b.material[s] == b.b.material[s], "material");
        check(a.b.pieceMaterial[s] == b.b.pieceMaterial[s], "pieceMaterial");
        check(a.b.hasCastled[s] == b.b.hasCastled[s], "hasCastled");
        check(a.b.kingSquare[s] == b.b.kingSquare[s], "kingSquare");
        check(sa.exch[s] == sb.exch[s], "ExchCnt");
    }
    check(std::memcmp(a.cboard, b.cboard, sizeof a.cboard) == 0, "cboard");
    check(std::memcmp(a.Mvboard, b.Mvboard, sizeof a.Mvboard) == 0, "Mvboard");
    check(a.hashKey == b.hashKey, "HashKey");
    check(a.pawnHashKey == b.pawnHashKey, "PawnHashKey");
    check(sa.gameCnt == sb.gameCnt, "GameCnt");
    check(sa.game50 == sb.game50, "Game50");
    return d;
}

// Empty when the incrementally kept fields agree with a rebuild from
// byPiece (sides, occupancy, rotated boards, cboard, material, king
// squares, both hash keys), else what differs.
inline std::string CheckConsistency() {
    std::string d;
    auto check = [&d](bool same, const char* name) {
        if (!same) d += std::string(name) + " ";
    };
    BitBoard side[2] = {0, 0};
    int material[2] = {0, 0}, pieceMaterial[2] = {0, 0};
    int cb[64] = {};
    for (int s = 0; s < 2; s++) {
        for (int p = 1; p <= 6; p++) {
            BitBoard b = board.byPiece[s][p];
            check((side[s] & b) == 0 && (side[s ^ 1] & b) == 0, "overlapping men");
            side[s] |= b;
            int n = PopCount(b);
            if (p != PIECE_KING) material[s] += n * Value[p];
            if (p != PIECE_KING && p != PIECE_PAWN) pieceMaterial[s] += n * Value[p];
            for (; b; b &= NotBitPosArray[FirstSquare(b)]) cb[FirstSquare(b)] = p;
        }
        check(board.bySide[s] == side[s], "bySide");
        check(board.material[s] == material[s], "material");
        check(board.pieceMaterial[s] == pieceMaterial[s], "pieceMaterial");
        check(PopCount(board.byPiece[s][PIECE_KING]) == 1 &&
                  board.kingSquare[s] == FirstSquare(board.byPiece[s][PIECE_KING]),
              "kingSquare");
    }
    BitBoard occ = side[0] | side[1];
    check(board.occupied == occ, "occupied");
    BitBoard o90 = 0, o45 = 0, o315 = 0;
    for (BitBoard b = occ; b; b &= NotBitPosArray[FirstSquare(b)]) {
        int sq = FirstSquare(b);
        o90 |= BitPosArray[r90[sq]];
        o45 |= BitPosArray[r45[sq]];
        o315 |= BitPosArray[r315[sq]];
    }
    check(board.occupied90 == o90, "occupied90");
    check(board.occupied45 == o45, "occupied45");
    check(board.occupied315 == o315, "occupied315");
    check(std::memcmp(cb, cboard, sizeof cb) == 0, "cboard");
    HashType key = HashKey, pawnKey = PawnHashKey;
    CalcHashKey();
    check(key == HashKey, "HashKey");
    check(pawnKey == PawnHashKey, "PawnHashKey");
    HashKey = key;
    PawnHashKey = pawnKey;
    return d;
}

}  // namespace enginetest
