/*
 * Holds the storage behind the position model: constant tables indexed by square, piece code or
 * side, and the single set of globals that describes the current position, game and move tree.
 * Since there is only one position, code that wants another saves this one with TakeBoardSnapshot
 * and later puts it back with RestoreBoardSnapshot.
 */
#include "engine/board/board.h"

#include <cstring>

// Indexed by square number, each entry ending in a null character: e4 is 3 * 8 + 4 = 28, so
// algbr[28] is "e4".
const char algbr[64][3] = {
    "a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1", "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2",
    "a3", "b3", "c3", "d3", "e3", "f3", "g3", "h3", "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4",
    "a5", "b5", "c5", "d5", "e5", "f5", "g5", "h5", "a6", "b6", "c6", "d6", "e6", "f6", "g6", "h6",
    "a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8",
};
const char algbrfile[9] = "abcdefgh";
const char algbrrank[9] = "12345678";
const char notation[8] = " PNBRQK";
const char lnotation[8] = " pnbrqk";
const int Value[7] = {0, 100, 350, 350, 550, 1100, 2000};
// Eight entries, so that PIECE_BLACK_PAWN (7) is a valid index too.
const int slider[8] = {0, 0, 0, 1, 1, 1, 0, 0};
const int range[8] = {0, 0, 0, 1, 1, 1, 0, 0};
const int ptype[2] = {PIECE_PAWN, PIECE_BLACK_PAWN};
// Indexed by side and counted from 0, as RANK() does: black's sixth rank is the board's third,
// hence 2.
const int rank6[2] = {5, 2};
const int rank7[2] = {6, 1};
const int rank8[2] = {7, 0};

Board board;
int cboard[64];
int Mvboard[64];
GameEntry Game[MAXGAMEDEPTH];
int GameCnt;
int Game50;
HashType HashKey;
HashType PawnHashKey;
int computer;
int RealGameCnt;
std::int16_t RealSide;
int ExchCnt[2];
int phase;
BitBoard pieces[2];
int computerplays;
int RootPV;

TreeLeaf Tree[MAXTREEDEPTH];
TreeLeaf* TreePtr[MAXPLYDEPTH + 1];
int GenCnt;

volatile unsigned int flags;

const char RECORD_FULL_REFUSAL[] = "Illegal move (game record is full): ";
const char GAME_RECORD_FULL[] = "Game record is full";

BoardSnapshot TakeBoardSnapshot() {
    BoardSnapshot s;
    // Padding too, so that two snapshots of one position compare equal bytewise.
    std::memset(&s, 0, sizeof s);
    std::memcpy(&s.b, &board, sizeof board);
    std::memcpy(s.cboard, cboard, sizeof cboard);
    std::memcpy(s.Mvboard, Mvboard, sizeof Mvboard);
    s.hashKey = HashKey;
    s.pawnHashKey = PawnHashKey;
    s.phase = phase;
    return s;
}

// Puts back the position only: Game, GameCnt, Game50 and the tree stay as they are. The keys are
// copied, not recomputed, so they must belong to the board in s.
void RestoreBoardSnapshot(const BoardSnapshot& s) {
    board = s.b;
    std::memcpy(cboard, s.cboard, sizeof cboard);
    std::memcpy(Mvboard, s.Mvboard, sizeof Mvboard);
    HashKey = s.hashKey;
    PawnHashKey = s.pawnHashKey;
    phase = s.phase;
}
