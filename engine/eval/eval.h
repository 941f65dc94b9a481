// Static evaluation: the score of `board` for the side to move, in pawn
// units of 100, with a two-stage lazy evaluation and a cached pawn score.
#pragma once

#include "engine/board/board.h"

// Lazy margins, indexed by the side to move at the evaluated node. The search
// sets both entries to 150 when it starts; Evaluate only raises them.
extern int lazyscore[2];     // largest second-stage score seen
extern int maxposnscore[2];  // largest first- plus second-stage score seen

extern int EvalCall;  // evaluations that reached the general case
extern int EvalCnt;   // evaluations that reached the second stage

// Men other than pawns (kings included) and pawns at the root of the search;
// set by the search, read by the trade-down rule.
extern std::int16_t RootPieces;
extern std::int16_t RootPawns;

// Per colour: passed and weak (backward or isolated) pawns as the last
// ScoreP of that colour found them.
extern BitBoard passed[2];
extern BitBoard weaked[2];

// Value of a passed pawn by colour and rank index (0 = rank 1).
extern const int Passed[2][8];
// Centralisation of a king, by square.
inline constexpr int EndingKing[64] = {
    0,  6,  12, 18, 18, 12, 6,  0,   // rank 1
    6,  12, 18, 24, 24, 18, 12, 6,   // rank 2
    12, 18, 24, 32, 32, 24, 18, 12,  // rank 3
    18, 24, 32, 48, 48, 32, 24, 18,  // rank 4
    18, 24, 32, 48, 48, 32, 24, 18,  // rank 5
    12, 18, 24, 32, 32, 24, 18, 12,  // rank 6
    6,  12, 18, 24, 24, 18, 12, 6,   // rank 7
    0,  6,  12, 18, 18, 12, 6,  0,   // rank 8
};

// Square sets seen from each colour.
extern const BitBoard brank7[2];     // rank 7 for white, rank 2 for black
extern const BitBoard brank8[2];     // rank 8 for white, rank 1 for black
extern const BitBoard WHITESQUARES;  // light squares (rank + file odd: b1, a2, ...)
extern const BitBoard BLACKSQUARES;  // dark squares (a1, h8, ...)

// The evaluation's set-up before its term scorers, in the order they need
// it, in one place for Evaluate, "show eval" and the tests:
//   EvalSetUpMen     pieces[] of both colours and phase;
//   EvalSetUpPawns   both colours' pawn scores, before any other term (the
//                    king and piece terms read the other colour's weak pawns);
//   EvalSetUpAttacks the attack tables, both colours' hung men and the pins
//                    the piece scorers read.
// Evaluate runs the last two only when its lazy margins let it.
struct EvalTerms {
    int pawn[2];  // ScoreP of each colour
    int hung[2];  // EvalHung of each colour
};
void EvalSetUpMen();
void EvalSetUpPawns(EvalTerms* t);
void EvalSetUpAttacks(EvalTerms* t);
// All three in order.
EvalTerms EvalSetUp();

// Score of the current position for the side to move, searched with the
// window (alpha, beta). Outside the window it may return a bound only
// (material, or material plus the first stage). Writes phase and pieces
// when it reaches the general case, the margins, counters, pinned, Ataks and
// the pawn table. Needs the tables of start-up and a valid board.
int Evaluate(int alpha, int beta);

// Pawn score of colour side, in its favour. Writes passed[side],
// weaked[side], the pawn table and its counters. Reads phase (set it first,
// as Evaluate does) and computerplays; the cached part depends on both.
int ScoreP(int side);

// Piece scorers of the second stage, in favour of side. Need GenAtaks (they
// read its SliderAtaks), FindPins(&pinned) and both ScoreP calls to have run
// on this position.
int ScoreN(int side);
int ScoreB(int side);
int ScoreR(int side);
int ScoreQ(int side);
// The four above summed, with what they share worked out once.
int ScorePieces(int side);
// ScorePieces(side) - ScorePieces(other side), in one call.
int PiecesLead(int side);

// King placement and safety of side. Reads phase, pieces[side] and
// weaked[other side], so both ScoreP calls come first.
int ScoreK(int side);
// ScoreK(side) - ScoreK(other side), in one call.
int KingLead(int side);

// Development and early moves of side (0 or below).
int ScoreDev(int side);
// ScoreDev(side) - ScoreDev(other side), in one call.
int DevelopmentLead(int side);

// -250 for each bishop of side shut in on a7/h7 (a2/h2 for black) that
// would lose material taking its way out; 0, -250 or -500. Inline: almost
// always no bishop stands there, and a call would cost more than the test.
inline constexpr BitBoard BISHOP_TRAP_CORNERS[2] = {SquareBit(A7) | SquareBit(H7),
                                                    SquareBit(A2) | SquareBit(H2)};
int BishopTrappedOnCorner(int side);
inline int BishopTrapped(int side) {
    return (board.byPiece[side][PIECE_BISHOP] & BISHOP_TRAP_CORNERS[side])
               ? BishopTrappedOnCorner(side)
               : 0;
}

// Score from colour side's view of a position where colour loser has a bare
// king and the other colour no pawns: material plus a bonus for driving the
// bare king to the edge (ScoreKBNK for bishop and knight).
int LoneKing(int side, int loser);

// King, bishop and knight against king, from colour side's view.
int ScoreKBNK(int side, int loser);

// 30 when two rooks or queens of side stand on its 7th rank with the enemy
// king on its 8th or an enemy pawn on its 7th; else 0.
int DoubleQR7(int side);
