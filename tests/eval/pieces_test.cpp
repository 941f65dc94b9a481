// Piece and king terms of hand-worked positions.
//
// Activity = 4 x (|X| + |X in c3-f6| + |X near the enemy king| + |X near the
// own king|), X the man's attacks seeing through its own sliders of the same
// line, "near" = within king distance 2.
#include "tests/eval/eval_fixture.h"

#include "engine/board/init.h"
#include "engine/movegen/makemove.h"

using namespace evaltest;

namespace {

struct TermCase {
    const char* name;
    const char* fen;
    int (*term)(int);
    int side;
    int score;
    int castled;  // hasCastled for the side (a FEN cannot say it)
};

const TermCase kTermCases[] = {
    // Knight a1: X = b3, c2, nothing else counts: 8, edge -13.
    {"KnightInCorner", "7k/8/8/8/7K/8/8/N7 w - -", ScoreN, SIDE_WHITE, -5, 0},
    // Knight e5: X 8, centre d3 f3 c4 c6, near g8 g6 f7, near b1 d3:
    // 4 x 15 = 60; outpost defended by d4 +20.
    {"KnightOutpostDefended", "6k1/8/8/4N3/3P4/8/8/1K6 w - -", ScoreN, SIDE_WHITE, 80, 0},
    // Knight e3 pinned by the e8 rook: X 8, centre c4 d5 f5, near e1 d1 f1
    // c2 g2: 4 x 15 = 60, pinned -30, reaches the isolated f5 pawn +2.
    {"KnightPinnedHitsWeak", "k3r3/8/8/5p2/8/4N3/8/4K3 w - -", ScoreN, SIDE_WHITE, 32, 0},
    // Bishop g2: X f1 h1 h3 f3..a8 = 9, centre 4, near a8 3, near g1 4: 80,
    // fianchetto +8. Bishop b2: X 9, centre 4: 52. Pair +18.
    {"BishopPairFianchetto", "k7/8/8/8/8/8/1B4B1/6K1 b - -", ScoreB, SIDE_WHITE, 158, 0},
    // Bishop d2 pinned by a5: X c1 e1 c3 b4 a5 e3 f4 g5 h6 = 9, centre c3
    // e3 f4, near h8 h6, near e1 c1 e1 c3 e3: 4 x 17 = 68, pinned -30.
    {"BishopPinned", "7k/8/8/b7/8/8/3B4/4K3 w - -", ScoreB, SIDE_WHITE, 38, 0},
    // Rook e4, phase 6: X 14, centre d4 c4 f4 e5 e6 e3: 80; open e-file +11.
    {"RookOpenFile", "1q5k/n7/8/8/4R3/8/B7/K7 w - -", ScoreR, SIDE_WHITE, 91, 0},
    // Rook f3, phase 6: X 13, centre 6, near g8 f6 f7, near a1 a3 b3 c3:
    // 96; f-file against a king-side king +40, black f-pawn +5; hits the
    // isolated f7 pawn +2.
    {"RookHalfOpenFFile", "1q4k1/n4p2/8/8/8/5R2/B7/K7 w - -", ScoreR, SIDE_WHITE, 143, 0},
    // Phase 7: rook d1 behind the passed d6 pawn: X 12, centre 4, near a1 3:
    // 76, +6.
    {"RookBehindPasser", "3r3k/8/3P4/8/8/8/8/K2R4 w - -", ScoreR, SIDE_WHITE, 82, 0},
    // Black rook d8 in front of it: X 9, centre d6, near h8 f8 g8 h8: 52,
    // -10, hits the weak d6 pawn +2.
    {"RookInFrontOfPasser", "3r3k/8/3P4/8/8/8/8/K2R4 w - -", ScoreR, SIDE_BLACK, 44, 0},
    // Rook b7, phase 8: X 14, near h8 f7 g7 h7, near a1 b1 b2 b3: 80; on
    // the seventh with the king on the eighth +30.
    {"RookOnSeventh", "7k/1R6/8/8/8/8/8/K7 b - -", ScoreR, SIDE_WHITE, 110, 0},
    // Rooks a1 b1 and queen c1 in a row: each rook sees through the next man
    // along the rank. Rook a1: X a2-a8, b1-h1 = 14, near h1 f1 g1 h1: 68;
    // rook b1: X b2-b8, a1, c1-h1 = 14, near h1 3: 68; too late in the game
    // for the open files to count.
    {"RookBatteryChain", "7k/8/8/8/8/8/8/RRQ4K b - -", ScoreR, SIDE_WHITE, 136, 0},
    // Queen e4: X 27, centre 11, near f6 12, near a1 b1 c2: 4 x 52 = 208;
    // king within distance 2 +12.
    {"QueenNearKing", "8/8/5k2/8/4Q3/8/8/K7 b - -", ScoreQ, SIDE_WHITE, 220, 0},
    // Four minor pieces at home, not castled, king unmoved.
    {"DevelopmentStart", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", ScoreDev,
     SIDE_WHITE, -40, 0},
    {"DevelopmentStartBlack", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", ScoreDev,
     SIDE_BLACK, -40, 0},
    // Castled: only the two minor pieces at home (b1, c1) count.
    {"DevelopmentCastled", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQ1RK1 w kq -", ScoreDev,
     SIDE_WHITE, -16, 1},
    // Ba7xb6 loses the bishop to c7xb6.
    {"BishopTrappedA7", "6k1/B1p5/1p6/8/8/8/8/6K1 w - -", BishopTrapped, SIDE_WHITE, -250, 0},
    {"BishopFreeA7", "6k1/B7/1p6/8/8/8/8/6K1 w - -", BishopTrapped, SIDE_WHITE, 0, 0},
    // Both black cases: Ba2xb3 and Bh2xg3, each pawn defended.
    {"BishopsTrappedBlack", "6k1/8/8/8/8/1P4P1/b1P2P1b/4K3 w - -", BishopTrapped, SIDE_BLACK, -500,
     0},
    // Middlegame king, phase 1: g1 castled behind f2 g2 h2:
    // (32 x 5 + 6 x 1) / 6 = 27, cover 3 pawns +5.
    {"KingCastledPhase1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1RK1 w kq -", ScoreK, SIDE_WHITE,
     32, 1},
    // Phase 4: (32 x 2 + 6 x 4) / 6 + 5 = 19, x 6/8 = 14, back rank -40.
    {"KingCastledPhase4", "r2qk3/pppppppp/8/8/8/8/PPPPPPPP/3Q1RK1 w q -", ScoreK, SIDE_WHITE, -26,
     1},
    // g-pawn on g3: cover 2 (0), broken chain -20: -6 x 6/8 = -4 (toward
    // zero); g2 is a flight square, so no back-rank penalty.
    {"KingChainBroken", "r2qk3/pppppppp/8/8/8/6P1/PPPPPP1P/3Q1RK1 w q -", ScoreK, SIDE_WHITE, -4,
     1},
    // Phase 3, king c1 castled long: (24 x 3 + 12 x 3) / 6 = 18, cover c2
    // only -30, b-file without black pawns -6, chain a2 b2 c2 broken -20,
    // b3 hook against a4 -13, two black men (a4, Nb4) in the quarter
    // against one rook -50: -101 x 7/8 = -88.
    {"KingQueenSide", "r2q1rk1/4bppp/8/2p5/pn6/1P6/P1P1QPPP/2KR1B1R w - -", ScoreK, SIDE_WHITE, -88,
     1},
    // Start position: (16 x 5 + 18) / 6 = 16, cover 3 +5, castling
    // prospects 3 pawns +5.
    {"KingStart", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", ScoreK, SIDE_WHITE, 26,
     0},
    // Phase 5, king e1 with both rooks at home: (16 + 18 x 5) / 6 = 17,
    // cover d2 e2 f2 +5; the queen side's two pawns replace the king side's
    // three as castling prospects (+0): 22 x 5/8 = 13, back rank -40.
    {"KingCastlingProspectsQueenSideLast", "r3k2r/pppppppp/8/8/8/8/PP1PPPPP/R3K2R w KQkq -", ScoreK,
     SIDE_WHITE, -27, 0},
    // Endgame: king a2: 6 + 4 x (5 + 5) = 46; b2's stop square at distance
    // 1: 5 - 10; h7 at distance 7: 5 - 7.
    {"KingEndgame", "7k/7p/8/8/8/8/KP6/8 w - -", ScoreK, SIDE_WHITE, 39, 0},
    // King h8: 0 + 4 x (3 + 3) = 24; b2's stop b3 at 6: 5 - 60; h7: 5 - 1.
    {"KingEndgameBlack", "7k/7p/8/8/8/8/KP6/8 w - -", ScoreK, SIDE_BLACK, -27, 0},
};

class Term : public testing::TestWithParam<TermCase> {};

TEST_P(Term, MatchesHandWorkedValue) {
    const TermCase& c = GetParam();
    Position(c.fen);
    board.hasCastled[c.side] = static_cast<std::int16_t>(c.castled);
    Prepare();
    EXPECT_EQ(c.term(c.side), c.score);
}

INSTANTIATE_TEST_SUITE_P(Cases, Term, testing::ValuesIn(kTermCases), CaseName());

TEST(PieceTerms, QueenlessEngineSide) {
    Position("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq -", SIDE_WHITE);
    Prepare();
    EXPECT_EQ(ScoreQ(SIDE_WHITE), -25);
    EXPECT_EQ(ScoreQ(SIDE_BLACK), 0);
}

TEST(KingTerms, EngineKingDangers) {
    // Phases 1 and 2 keep the whole middlegame score, so the differences are
    // not scaled.
    struct {
        const char* fen;
        int castled, delta;
    } cases[] = {
        // Castled on g1, no h-pawns, the opponent keeps queen and rook.
        {"rnbqkbnr/ppppppp1/8/8/8/8/PPPPPPP1/RNBQ1RK1 w kq -", 1, -600},
        // King g1 without a g-pawn but a pawn on f2 (-30), the h1 rook shut
        // in by it (-10).
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPP1P/RNBQ1BKR w kq -", 0, -40},
    };
    for (const auto& c : cases) {
        Position(c.fen);
        board.hasCastled[SIDE_WHITE] = static_cast<std::int16_t>(c.castled);
        Prepare();
        ASSERT_TRUE(phase == 1 || phase == 2) << c.fen;
        const int plain = ScoreK(SIDE_WHITE);
        computer = SIDE_WHITE;
        EXPECT_EQ(ScoreK(SIDE_WHITE), plain + c.delta) << c.fen;
    }
}

// Plays coordinate moves on the board as a game would.
void Play(std::initializer_list<std::pair<const char*, const char*>> moves) {
    for (const auto& [from, to] : moves) {
        int m = MOVE(Sq(from), Sq(to));
        MakeMove(board.sideToMove, &m);
    }
}

TEST(PieceTerms, DevelopmentCountsMovesMade) {
    Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    Play({{"h2", "h4"},
          {"a7", "a5"},
          {"h1", "h3"},
          {"a8", "a6"},
          {"h3", "h1"},
          {"a6", "a8"},
          {"e2", "e4"},
          {"e7", "e5"},
          {"e1", "e2"},
          {"e8", "e7"}});
    // Minor pieces at home -32, king moved -28, rook moved -20, wing pawn
    // moved -6; the e-pawn has moved only once.
    EXPECT_EQ(ScoreDev(SIDE_WHITE), -86);
    EXPECT_EQ(ScoreDev(SIDE_BLACK), -86);

    // A knight out and back and out again has moved three times: -7.
    Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    Play({{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}, {"g1", "f3"}});
    EXPECT_EQ(ScoreDev(SIDE_WHITE), -24 - 8 - 7);

    // From move 20 on only the pieces at home count.
    GameCnt = 38;
    EXPECT_EQ(ScoreDev(SIDE_WHITE), -24);
}

}  // namespace
