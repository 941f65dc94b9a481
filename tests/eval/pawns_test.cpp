// Pawn structure scores of hand-worked positions, and the pawn table.
#include "tests/eval/eval_fixture.h"

using namespace evaltest;

namespace {

struct PawnCase {
    const char* name;
    const char* fen;
    int side;
    int score;
    BitBoard passedSet;
    BitBoard weakSet;
};

// Working, per pawn: placement + passed bonus (Passed x phase / 12) -
// backward (phase + 8) - 18 (attacks enemy and own pawn); per file doubled
// (phase + 8) and isolated (per pawn, the larger penalty on a file without
// enemy pawns); then the never-cached terms.
const PawnCase kPawnCases[] = {
    // Phase 1: the second rank sums to 6 x 5 - 2 x 10; nothing else.
    {"StartWhite", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", SIDE_WHITE, 10, 0, 0},
    {"StartBlack", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", SIDE_BLACK, 10, 0, 0},
    // A bishop on d3 in front of the d2 pawn: 10 - 48.
    {"BlockedCentre", "rnbqkbnr/pppppppp/8/8/8/3B4/PPPPPPPP/RNBQK1NR w KQkq -", SIDE_WHITE, -38, 0,
     0},
    // Phase 4 (4850 points): e6 16 + 192 x 4 / 12 = 64, isolated on a file
    // without black pawns 28: 52.
    {"PassedE6Phase4", "r1bq1rk1/8/4P3/8/8/8/8/R2Q1RK1 w - -", SIDE_WHITE, 52, Set({"e6"}),
     Set({"e6"})},
    // Phase 8: c2 5, c3 -2, doubled -16, isolated with a black c-pawn 2 x -12.
    {"DoubledIsolated", "6k1/8/2p5/8/8/2P5/2P5/6K1 w - -", SIDE_WHITE, -37, 0, Set({"c2", "c3"})},
    // Phase 8, a knight keeps the king from being bare: a2 5, a3 -2, h2 5;
    // a4 passed 120 x 8 / 12 = 80, h2 48 x 8 / 12 = 32; three on a file
    // doubled once -16; the a- and h-pawns isolated at the board's edges
    // 3 x -22 and -22.
    {"TripledAndEdgeFiles", "1n4k1/8/8/8/P7/P7/P6P/6K1 w - -", SIDE_WHITE, 16, Set({"a4", "h2"}),
     Set({"a2", "a3", "a4", "h2"})},
    // The black c6 pawn: -2, isolated with white c-pawns -12.
    {"IsolatedBlack", "6k1/8/2p5/8/8/2P5/2P5/6K1 w - -", SIDE_BLACK, -14, 0, Set({"c6"})},
    // Phase 8: d3 6 and backward (its stop square d4 hit by e5, guarded by
    // no pawn) -16; e4 25.
    {"Backward", "6k1/8/8/4p3/4P3/3P4/8/6K1 w - -", SIDE_WHITE, 15, 0, Set({"d3"})},
    // e5 25, isolated with a white e-pawn -14; not backward (e4 is taken).
    {"BlockedNotBackward", "6k1/8/8/4p3/4P3/3P4/8/6K1 w - -", SIDE_BLACK, 11, 0, Set({"e5"})},
    // d2 -10; d3 is safe but d4 is hit by e5 and the pawn is on its second
    // rank: backward -16; isolated on a file without black pawns -28.
    {"BackwardFromHome", "6k1/8/8/4p3/8/8/3P4/6K1 w - -", SIDE_WHITE, -54, 0, Set({"d2"})},
    // Phase 3: b5 2 + 144 x 3 / 12 = 36, isolated -24; storm against the
    // king on b8 (files 5 apart): (5 - 3) x 10.
    {"Storm", "1k1qrr2/2b5/2n5/1P6/8/8/3N4/R1BQ1RK1 w - -", SIDE_WHITE, 34, Set({"b5"}),
     Set({"b5"})},
    // Phase 8: h5 2 + 144 x 8 / 12 = 96, isolated -22 = 76; the bare king on
    // a8 is outside the pawn's square: + 2 x 144.
    {"UnstoppableOwnMove", "k7/8/8/7P/8/8/8/1N2K3 w - -", SIDE_WHITE, 364, Set({"h5"}),
     Set({"h5"})},
    {"UnstoppableTheirMove", "k7/8/8/7P/8/8/8/1N2K3 b - -", SIDE_WHITE, 364, Set({"h5"}),
     Set({"h5"})},
    // The king on d8 is outside the square but steps into it (e7, e8) when
    // it is to move; with white to move it is too late.
    {"CaughtTheirMove", "3k4/8/8/7P/8/8/8/1N2K3 b - -", SIDE_WHITE, 76, Set({"h5"}), Set({"h5"})},
    {"NotCaughtOwnMove", "3k4/8/8/7P/8/8/8/1N2K3 w - -", SIDE_WHITE, 364, Set({"h5"}), Set({"h5"})},
    // Phase 7: e6 16 + 112, f6 12 + 112 = 252; f6 beside the king with a
    // queen +40; connected passers on the 6th against a lone rook, the king
    // on g8 off their files +50.
    {"MatingPawnAndConnected", "r5k1/8/4PP2/8/8/8/8/3Q2K1 w - -", SIDE_WHITE, 342,
     Set({"e6", "f6"}), 0},
    // The king on f8 stands beside the pair: no +50, still +40.
    {"ConnectedBlockedByKing", "r4k2/8/4PP2/8/8/8/8/3Q2K1 w - -", SIDE_WHITE, 292,
     Set({"e6", "f6"}), 0},
    // No pawns: nothing, and the sets are emptied.
    {"NoPawns", "4k3/8/8/8/8/8/8/4K3 w - -", SIDE_WHITE, 0, 0, 0},
};

class PawnScore : public testing::TestWithParam<PawnCase> {};

TEST_P(PawnScore, MatchesHandWorkedValue) {
    const PawnCase& c = GetParam();
    Position(c.fen);
    passed[c.side] = weaked[c.side] = ~BitBoard{0};  // must be overwritten
    Prepare();
    EXPECT_EQ(ScoreP(c.side), c.score);
    EXPECT_EQ(passed[c.side], c.passedSet);
    EXPECT_EQ(weaked[c.side], c.weakSet);
}

INSTANTIATE_TEST_SUITE_P(Cases, PawnScore, testing::ValuesIn(kPawnCases), CaseName());

TEST(PawnScore, EngineSidePatterns) {
    // All eight pawns: -10 for the side the engine moves for only.
    Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", SIDE_WHITE);
    Prepare();
    EXPECT_EQ(ScoreP(SIDE_WHITE), 0);
    EXPECT_EQ(ScoreP(SIDE_BLACK), 10);

    // Black's stonewall d5 e6 f5 (-10) and two white pawns rammed inside
    // b2-g7 (-20) count only against the engine's side.
    const char* stonewall = "4k3/8/4p3/3p1p2/3P1P2/8/8/4K3 w - -";
    Position(stonewall);
    Prepare();
    const int plain = ScoreP(SIDE_WHITE);
    Position(stonewall, SIDE_WHITE);
    Prepare();
    EXPECT_EQ(ScoreP(SIDE_WHITE), plain - 10 - 20);
}

TEST(PawnTable, HitGivesTheComputedScoreAndSets) {
    Position("6k1/8/8/4p3/4P3/3P4/8/6K1 w - -");
    Prepare();  // the first probes miss and fill the table
    const int total = TotalPawnHashCnt;
    const int good = GoodPawnHashCnt;
    passed[SIDE_WHITE] = weaked[SIDE_WHITE] = 0;
    EXPECT_EQ(ScoreP(SIDE_WHITE), 15);
    EXPECT_EQ(weaked[SIDE_WHITE], Set({"d3"}));
    EXPECT_EQ(TotalPawnHashCnt, total + 1);
    EXPECT_EQ(GoodPawnHashCnt, good + 1);

    // Another phase misses: the entry is rewritten for it.
    phase = 7;
    ScoreP(SIDE_WHITE);
    EXPECT_EQ(GoodPawnHashCnt, good + 1);
}

TEST(PawnTable, CachedAndFreshScoresAgreeOverTheSuite) {
    const auto positions = SuitePositions();
    ASSERT_FALSE(positions.empty());
    struct Result {
        int score[2];
        BitBoard passedSet[2], weakSet[2];
    };
    std::vector<Result> fresh;
    for (const auto& fen : positions) {
        Position(fen, SIDE_WHITE);  // engine-side terms are cached too
        Prepare();
        Result r{};
        for (int c = 0; c < 2; c++) {
            PTClear();
            r.score[c] = ScoreP(c);
            r.passedSet[c] = passed[c];
            r.weakSet[c] = weaked[c];
        }
        fresh.push_back(r);
    }
    // Second pass on a table full of other positions' entries.
    for (size_t i = 0; i < positions.size(); i++) {
        StartEngine();
        ASSERT_EQ(ParseEPD(positions[i].c_str()), 0);
        computerplays = computer = SIDE_WHITE;
        EvalSetUpMen();
        for (int pass = 0; pass < 2; pass++) {
            for (int c = 0; c < 2; c++) {
                EXPECT_EQ(ScoreP(c), fresh[i].score[c]) << positions[i];
                EXPECT_EQ(passed[c], fresh[i].passedSet[c]) << positions[i];
                EXPECT_EQ(weaked[c], fresh[i].weakSet[c]) << positions[i];
            }
        }
    }
}

}  // namespace
