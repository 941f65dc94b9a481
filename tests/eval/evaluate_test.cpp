// The evaluation driver: the early exits, the lazy stages and their margins,
// the corrections after them, the "show" command's breakdown, properties
// over the test suite's positions, and the evaluation's set walk.
#include "tests/eval/eval_fixture.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/commands/commands.h"
#include "engine/commands/info_commands.h"
#include "engine/eval/endgame.h"
#include "engine/eval/evalutil.h"
#include "engine/movegen/movegen.h"
#include "engine/records/display.h"

using namespace evaltest;

namespace {

constexpr int kInf = 32767;

// Runs "show" with the given sub-words and returns what it printed.
std::string Show(const char* words) {
    static char line[128];
    std::snprintf(line, sizeof line, "%s", words);
    token[1] = line;
    testing::internal::CaptureStdout();
    cmd_show();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The "show eval" breakdown, parsed back.
struct Breakdown {
    int pieceMat[2], mat[2], P[2], N[2], B[2], R[2], Q[2], K[2], Dev[2], h[2], x[2];
    int phase, score;
    bool ok;

    // The first and second stage sums for the side to move, with the two
    // first-stage terms the breakdown does not print.
    int Stage1(int s) const {
        const int o = s ^ 1;
        return P[s] - P[o] + K[s] - K[o] + Dev[s] - Dev[o] + BishopTrapped(s) - BishopTrapped(o) +
               DoubleQR7(s) - DoubleQR7(o);
    }
    int Stage2(int s) const {
        const int o = s ^ 1;
        return N[s] - N[o] + B[s] - B[o] + R[s] - R[o] + Q[s] - Q[o] - 20 * (h[s] - h[o]);
    }
};

Breakdown ShowEval() {
    const std::string out = Show("eval");
    Breakdown b{};
    const char* p = out.c_str();
    int n = 0;
    for (int c = 0; c < 2; c++) {
        const char* fmt =
            c == 0
                ? "White:  Mat:%4d/%4d  P:%d  N:%d  B:%d  R:%d  Q:%d  K:%d  Dev:%d  h:%d x:%d\n%n"
                : "Black:  Mat:%4d/%4d  P:%d  N:%d  B:%d  R:%d  Q:%d  K:%d  Dev:%d  h:%d x:%d\n%n";
        int used = 0;
        n += std::sscanf(p, fmt, &b.pieceMat[c], &b.mat[c], &b.P[c], &b.N[c], &b.B[c], &b.R[c],
                         &b.Q[c], &b.K[c], &b.Dev[c], &b.h[c], &b.x[c], &used);
        p += used;
    }
    n += std::sscanf(p, "Phase: %d\tscore = %d\n", &b.phase, &b.score);
    b.ok = n == 24;
    return b;
}

// Positions where no correction after the stages can apply once the root
// counts equal the current ones: both sides keep pawns and a piece that is
// not a bishop, so only the two stages make the score.
bool PlainPosition() {
    for (int c = 0; c < 2; c++) {
        const BitBoard* p = board.byPiece[c];
        if (!p[PIECE_PAWN] || !(p[PIECE_KNIGHT] | p[PIECE_ROOK] | p[PIECE_QUEEN])) return false;
    }
    return true;
}

void NoTradesSinceRoot() {
    RootPieces = static_cast<std::int16_t>(MenCount() - 2);
    RootPawns = static_cast<std::int16_t>(PawnCount());
}

struct DriverCase {
    const char* name;
    const char* fen;
    int score;
};

// Endings scored by material alone (worked out in the comments).
const DriverCase kDriverCases[] = {
    // K+R v K: 550 + 150 - 6 x taxicab(e1, e8) 7 - EndingKing[e8] 18.
    {"RookMates", "4k3/8/8/8/8/8/8/R3K3 w - -", 640},
    {"RookMatesBareKingToMove", "4k3/8/8/8/8/8/8/R3K3 b - -", -640},
    // K+B+N v K, light bishop c4: the king on h1 is looked up as a1 (0):
    // 300 - 6 x 4 - 0 - 0 - taxicab(h1, d4) 7 - taxicab(h1, c4) 8 + 20 (Kf3
    // in c3-f6) = 281, plus 700.
    {"KBNKLightBishop", "8/8/8/8/2BN4/5K2/8/7k w - -", 981},
    {"KBNKLightBishopLoserToMove", "8/8/8/8/2BN4/5K2/8/7k b - -", -981},
    // Dark bishop e3: h1 is a wrong corner (70): 300 - 24 - 70 - 7 - 5 + 20.
    {"KBNKDarkBishop", "8/8/8/8/3N4/4BK2/8/7k w - -", 914},
    // Two knights: 700 + 150 - 42 - 18; one knight likewise.
    {"TwoKnights", "4k3/8/8/8/8/8/8/1N2K1N1 w - -", 790},
    {"OneKnight", "4k3/8/8/8/8/8/8/1N2K3 w - -", 440},
    {"OneKnightBareKingToMove", "4k3/8/8/8/8/8/8/1N2K3 b - -", -440},
    // Ahead without pawns on a lone minor piece or on knights only: 0.
    {"LoneKnightAgainstPawn", "8/7p/8/8/3NK3/8/8/k7 w - -", 0},
    {"LoneKnightAgainstPawnOtherToMove", "8/7p/8/8/3NK3/8/8/k7 b - -", 0},
    {"TwoKnightsAgainstPawn", "8/7p/8/8/3NK3/8/3N4/k7 w - -", 0},
};

class Driver : public testing::TestWithParam<DriverCase> {};

TEST_P(Driver, MatchesHandWorkedValue) {
    Position(GetParam().fen);
    EXPECT_EQ(Evaluate(-kInf, kInf), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(Cases, Driver, testing::ValuesIn(kDriverCases), CaseName());

TEST(Evaluate, RookAgainstPawnStillWins) {
    Position("8/7p/8/8/4K3/8/3R4/k7 w - -");
    EXPECT_GT(Evaluate(-kInf, kInf), 300);
}

TEST(Evaluate, MateWindowReturnsMaterialOnly) {
    Position("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -");
    const int m = board.material[0] - board.material[1];
    phase = -99;
    EXPECT_EQ(Evaluate(32513, kInf), m);
    EXPECT_EQ(Evaluate(-kInf, -32513), m);
    EXPECT_EQ(phase, -99);
    EXPECT_EQ(EvalCall, 0);
    // 32512 itself is not a mate bound: the general case runs.
    Evaluate(32512, kInf);
    EXPECT_EQ(EvalCall, 1);
    EXPECT_EQ(phase, GamePhase());
}

// The phase formula: 1 with all the men (8500 / 1150 = 7), 8 with bare kings.
TEST(Evaluate, GamePhaseRunsFromAllMenToBareKings) {
    Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(GamePhase(), 1);
    Position("4k3/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(GamePhase(), 8);
    Position("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -");
    EXPECT_EQ(GamePhase(), 8 - (board.material[0] + board.material[1]) / 1150);
}

TEST(Evaluate, OnePawnEndingIsKPK) {
    for (const char* fen : {"8/3k4/8/3K4/3P4/8/8/8 w - -", "8/3k4/8/3K4/3P4/8/8/8 b - -",
                            "8/2k5/8/8/8/8/6p1/K7 w - -"}) {
        Position(fen);
        EXPECT_EQ(Evaluate(-kInf, kInf), KPK(board.sideToMove)) << fen;
        EXPECT_EQ(EvalCall, 0);
    }
}

TEST(Evaluate, TradeDownSinceTheRoot) {
    // White is a rook up. With no trades since the root the kings still
    // count in RootPieces and the side ahead gets 4 x 2.
    const char* fen = "4k3/pppp1ppp/8/8/8/8/PPPP1PPP/R3K3 %c - -";
    char text[80];
    struct {
        char side;
        int pieceTrade;  // effect of the two kings in RootPieces
        int pawnTrade;   // effect of one pawn traded since the root
    } cases[] = {{'w', 8, -8}, {'b', -8, 8}};
    for (const auto& c : cases) {
        std::snprintf(text, sizeof text, fen, c.side);
        Position(text);
        NoTradesSinceRoot();
        const int base = Evaluate(-kInf, kInf);
        RootPieces = static_cast<std::int16_t>(RootPieces + 2);
        EXPECT_EQ(Evaluate(-kInf, kInf), base + c.pieceTrade) << text;
        RootPieces = static_cast<std::int16_t>(RootPieces - 2);
        RootPawns = static_cast<std::int16_t>(RootPawns + 1);
        EXPECT_EQ(Evaluate(-kInf, kInf), base + c.pawnTrade) << text;
    }
    // Level material: no correction.
    Position("r3k3/pppp1ppp/8/8/8/8/PPPP1PPP/R3K3 w - -");
    NoTradesSinceRoot();
    const int base = Evaluate(-kInf, kInf);
    RootPieces = static_cast<std::int16_t>(RootPieces + 2);
    RootPawns = static_cast<std::int16_t>(RootPawns + 1);
    EXPECT_EQ(Evaluate(-kInf, kInf), base);
}

TEST(Evaluate, OppositeBishopsHalveTheScore) {
    // Light d3 against dark e7: halved toward zero. Light d3 against light
    // d7: not.
    struct {
        const char* fen;
        bool halved;
    } cases[] = {{"4k3/pp2b3/8/8/8/3B4/PP3P2/4K3 w - -", true},
                 {"4k3/pp2b3/8/8/8/3B4/PP3P2/4K3 b - -", true},
                 {"4k3/pp1b4/8/8/8/3B4/PP3P2/4K3 w - -", false}};
    for (const auto& c : cases) {
        Position(c.fen);
        NoTradesSinceRoot();
        const Breakdown b = ShowEval();
        ASSERT_TRUE(b.ok);
        const int s = board.sideToMove;
        const int sum = b.mat[s] - b.mat[s ^ 1] + b.Stage1(s) + b.Stage2(s);
        ASSERT_NE(sum / 2, sum) << c.fen;
        EXPECT_EQ(Evaluate(-kInf, kInf), c.halved ? sum / 2 : sum) << c.fen;
    }
}

TEST(Evaluate, LateEndgameAlwaysRunsTheFirstStage) {
    // Pawns only, phase 8, level material: far above the window the first
    // stage still runs, the second does not.
    Position("6k1/5pp1/7p/8/8/8/5PPP/6K1 w - -");
    NoTradesSinceRoot();
    const Breakdown b = ShowEval();
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.phase, 8);
    ASSERT_NE(b.Stage1(SIDE_WHITE), 0);
    const int calls = EvalCall;
    const int seconds = EvalCnt;
    EXPECT_EQ(Evaluate(5000, 5001), b.Stage1(SIDE_WHITE));
    EXPECT_EQ(EvalCall, calls + 1);
    EXPECT_EQ(EvalCnt, seconds);

    // In the middlegame the same window stops at the material count.
    Position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
    EXPECT_EQ(Evaluate(5000, 5001), 0);
    EXPECT_EQ(EvalCall, 1);
    EXPECT_EQ(EvalCnt, 0);
}

TEST(Evaluate, MarginsGrowFromTheSideToMovesScores) {
    for (const char* fen : {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -",
                            "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - -"}) {
        for (char side : {'w', 'b'}) {
            std::string text(fen);
            text[text.size() - 5] = side;
            Position(text);
            NoTradesSinceRoot();
            const Breakdown b = ShowEval();
            ASSERT_TRUE(b.ok);
            const int s = board.sideToMove;
            lazyscore[0] = lazyscore[1] = maxposnscore[0] = maxposnscore[1] = 0;
            Evaluate(-kInf, kInf);
            EXPECT_EQ(lazyscore[s], std::max(0, b.Stage2(s))) << text;
            EXPECT_EQ(maxposnscore[s], std::max(0, b.Stage1(s) + b.Stage2(s))) << text;
            EXPECT_EQ(lazyscore[s ^ 1], 0);
            EXPECT_EQ(maxposnscore[s ^ 1], 0);
        }
    }
}

TEST(Evaluate, DoubledHeavyPiecesOnTheSeventh) {
    struct {
        const char* fen;
        int side, score;
    } cases[] = {
        {"7k/RR6/8/8/8/8/8/4K3 w - -", SIDE_WHITE, 30},    // king on the 8th
        {"8/RR6/6k1/8/8/8/8/4K3 w - -", SIDE_WHITE, 0},    // king off it, no pawn on the 7th
        {"8/RR5p/6k1/8/8/8/8/4K3 w - -", SIDE_WHITE, 30},  // a pawn on the 7th
        {"8/R7/6k1/8/8/8/8/4K3 w - -", SIDE_WHITE, 0},     // one rook
        {"4k3/8/8/8/8/8/qr6/6K1 b - -", SIDE_BLACK, 30},   // queen and rook on the 2nd
    };
    for (const auto& c : cases) {
        Position(c.fen);
        EXPECT_EQ(DoubleQR7(c.side), c.score) << c.fen;
    }
}

// --- "show"

TEST(Show, EvalBreakdownOfTheStartPosition) {
    // Knights: activity 24, edge -13, twice. Bishops 12 + 16 + pair 18.
    // Rooks 8 + 12. Queen 40. King (16 x 5 + 18) / 6 + 5 + castling cover 5.
    Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    EXPECT_EQ(Show("eval"),
              "White:  Mat:3600/4400  P:10  N:22  B:46  R:20  Q:40  K:26  Dev:-40  h:0 x:0\n"
              "Black:  Mat:3600/4400  P:10  N:22  B:46  R:20  Q:40  K:26  Dev:-40  h:0 x:0\n"
              "Phase: 1\tscore = 0\n\n");
    EXPECT_EQ(Show("score"), Show("eval"));
}

TEST(Show, EvalOfBareKings) {
    // Only kings: the lone-king rule, 150 - 6 x 7 - 18, from white's view.
    Position("4k3/8/8/8/8/8/8/4K3 w - -");
    const std::string out = Show("eval");
    EXPECT_NE(out.find("White:  Mat:   0/   0  P:0  N:0  B:0  R:0  Q:0"), std::string::npos) << out;
    EXPECT_NE(out.find("Phase: 8\tscore = 90\n\n"), std::string::npos) << out;

    Position("4k3/8/8/8/8/8/8/R3K3 b - -");
    EXPECT_NE(Show("eval").find("score = -640\n\n"), std::string::npos);
}

TEST(Show, SubWords) {
    Position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    // An unknown sub-word is reported (issue 9 item 5); whole words only.
    EXPECT_EQ(Show("evaluation").rfind("Unknown show option \"evaluation\"", 0), 0u);
    EXPECT_EQ(Show("time"), "");

    myrating = 2100;
    opprating = 1850;
    EXPECT_EQ(Show("rating"), "My rating = 2100\nOpponent rating = 1850\n");

    const std::string moves = Show("moves");
    EXPECT_NE(moves.find("No. of moves generated = 20\n"), std::string::npos) << moves;
    EXPECT_NE(Show("capture").find("No. of moves generated = 0\n"), std::string::npos);
    EXPECT_NE(Show("noncapture").find("No. of moves generated = 20\n"), std::string::npos);

    testing::internal::CaptureStdout();
    ShowBoard();
    std::fflush(stdout);
    const std::string boardPicture = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Show("board"), boardPicture);
}

TEST(Show, PinnedMen) {
    Position("k3r3/8/8/5p2/8/4N3/8/4K3 w - -");
    testing::internal::CaptureStdout();
    ShowBitBoard(Set({"e3"}));
    std::fflush(stdout);
    const std::string expected = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Show("pin"), expected);
}

// --- Properties over the test suite

TEST(EvaluateSuite, FullScoreIsTheSumOfTheBreakdown) {
    int checked = 0;
    for (const auto& fen : SuitePositions()) {
        Position(fen);
        if (!PlainPosition()) continue;
        NoTradesSinceRoot();
        const int fresh = Evaluate(-kInf, kInf);
        const Breakdown b = ShowEval();
        ASSERT_TRUE(b.ok) << fen;
        const int s = board.sideToMove;
        EXPECT_EQ(fresh, b.mat[s] - b.mat[s ^ 1] + b.Stage1(s) + b.Stage2(s)) << fen;
        EXPECT_EQ(b.score, fresh) << fen;
        checked++;
    }
    EXPECT_GT(checked, 200);
}

TEST(EvaluateSuite, LazyScoreIsExactInsideTheWindow) {
    // With margins that just cover each position's swings, a lazy result
    // inside the window is the full score, and one outside lies on the same
    // side of the window as the full score. Each margin covers only the
    // direction its bound needs, so a bound read from the wrong entry shows.
    int lazyCuts = 0;
    for (const auto& fen : SuitePositions()) {
        Position(fen);
        if (!PlainPosition()) continue;
        NoTradesSinceRoot();
        const Breakdown b = ShowEval();
        const int s = board.sideToMove;
        const int p1 = b.Stage1(s);
        const int p2 = b.Stage2(s);
        const int full = b.score;
        for (int d : {-700, -300, -120, -40, -5, 0, 5, 40, 120, 300, 700}) {
            for (int width : {1, 30}) {
                lazyscore[s] = std::abs(p2);
                lazyscore[s ^ 1] = 0;
                maxposnscore[s] = std::max(p1 + p2, 0);         // the score's rise above material
                maxposnscore[s ^ 1] = std::max(-(p1 + p2), 0);  // and its fall below it
                const int alpha = full + d - width;
                const int beta = full + d + width;
                const int before = EvalCnt;
                const int r = Evaluate(alpha, beta);
                if (EvalCnt == before) lazyCuts++;
                if (alpha < full && full < beta) {
                    EXPECT_EQ(r, full) << fen << " window " << alpha << " " << beta;
                } else {
                    EXPECT_EQ(r <= alpha, full <= alpha)
                        << fen << " window " << alpha << " " << beta;
                    EXPECT_EQ(r >= beta, full >= beta) << fen << " window " << alpha << " " << beta;
                }
            }
        }
    }
    EXPECT_GT(lazyCuts, 1000);  // the windows do cut, so the check means something
}

// The board and the move tree as Evaluate found them.
struct Unchanged {
    enginetest::Snapshot pos;
    TreeLeaf* ptr[3];
    std::vector<int> list;

    static Unchanged Take() {
        Unchanged s;
        s.pos = enginetest::Take();
        for (int i = 0; i < 3; i++) s.ptr[i] = TreePtr[i];
        for (TreeLeaf* p = TreePtr[1]; p < TreePtr[2]; p++) s.list.push_back(p->move);
        return s;
    }
    // Empty when the same, else what differs.
    std::string Diff(const Unchanged& o) const {
        std::string d = enginetest::Diff(pos, o.pos);
        if (std::memcmp(ptr, o.ptr, sizeof ptr) != 0 || list != o.list) d += "move tree ";
        return d;
    }
};

TEST(EvaluateSuite, LeavesThePositionAndMoveListsAlone) {
    for (const auto& fen : SuitePositions()) {
        Position(fen);
        TreePtr[2] = TreePtr[1];
        GenMoves(1);
        const Unchanged before = Unchanged::Take();
        for (int w : {0, 50, 400}) {
            Evaluate(-kInf, kInf);
            Evaluate(-w, w);
            Evaluate(w, w + 1);
        }
        EXPECT_EQ(Unchanged::Take().Diff(before), "") << fen;
    }
}

// Terms that are not colour-symmetric on purpose: the endgame king counts
// white pawns by their stop squares and black pawns by their own squares,
// and a rook's passed-pawn bonus treats white passers only late in the game.
bool SymmetricTerms() {
    if (phase > 5) return false;
    const BitBoard rooks = board.byPiece[0][PIECE_ROOK] | board.byPiece[1][PIECE_ROOK];
    for (int f = 0; f < 8; f++)
        if ((rooks & FileBit[f]) && ((passed[0] | passed[1]) & FileBit[f])) return false;
    return true;
}

TEST(EvaluateSuite, ColourFlippedPositionScoresTheSame) {
    int checked = 0;
    for (const auto& fen : SuitePositions()) {
        // Nobody, then the side to move as the engine's side.
        const int mover = fen.find(" w ") != std::string::npos ? SIDE_WHITE : SIDE_BLACK;
        for (int engine : {NOBODY, mover}) {
            Position(fen, engine);
            const int score = Evaluate(-kInf, kInf);
            if (!SymmetricTerms()) break;
            const std::string flipped = ColourFlipped(fen);
            Position(flipped, engine == NOBODY ? NOBODY : engine ^ 1);
            EXPECT_EQ(Evaluate(-kInf, kInf), score) << fen << "\n" << flipped;
            checked++;
        }
    }
    EXPECT_GT(checked, 300);
}

}  // namespace

namespace {

TEST(Evaluate, HandMadePositionsStayWithinTheTables) {
    // Pawns on the first and last ranks, and five queens a side (a negative
    // phase): the set-up accepts them, so the terms must cope.
    for (const char* fen :
         {"P3k3/8/8/8/8/8/8/4K2p w - -", "1P2k3/pppppppp/8/8/8/8/PPPPPPPP/p3K3 b - -",
          "k7/pp6/8/QQQQQ3/qqqqq3/8/PP6/K7 w - -"}) {
        Position(fen);
        NoTradesSinceRoot();
        const Breakdown b = ShowEval();
        ASSERT_TRUE(b.ok) << fen;
        const int s = board.sideToMove;
        EXPECT_EQ(b.score, b.mat[s] - b.mat[s ^ 1] + b.Stage1(s) + b.Stage2(s)) << fen;
    }
    EXPECT_LT(phase, 0);
}

}  // namespace

// The walk by halves is the one the handheld runs; here it is checked
// against the set on both halves, their edges and the empty set.
TEST(EvalUtil, WalkByHalvesVisitsEachSquareOnce) {
    const BitBoard sets[] = {0, ~BitBoard{0}, SquareBit(A1) | SquareBit(H8),
                             SquareBit(H4) | SquareBit(A5), 0x00FF00000000FF01ULL};
    for (const BitBoard b : sets) {
        BitBoard seen = 0;
        int n = 0;
        evalutil::ForEachSquareByHalves(b, [&](int sq) {
            seen |= SquareBit(sq);
            n++;
        });
        EXPECT_EQ(seen, b);
        EXPECT_EQ(n, PopCount(b));
    }
}
