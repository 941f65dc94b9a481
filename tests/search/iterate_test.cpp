// Iterate: set-up, time budget, deepening and its stop rules, the clock,
// the report and the end-of-game checks.
#include <algorithm>
#include <regex>
#include <string>

#include "engine/search/bench.h"
#include "engine/search/engine_turn.h"
#include "engine/search/trace.h"
#include "tests/search/search_fixture.h"

namespace {

void TimeControl(float left, int moves, int sudden = 0, float inc = 0) {
    flags = flags | FLAG_TIME_CONTROL;
    TimeLimit[board.sideToMove] = left;
    MoveLimit[board.sideToMove] = moves;
    suddendeath = sudden;
    TCinc = inc;
    TCMove = 40;
}

}  // namespace

TEST_F(SearchTest, BudgetFollowsTheClock) {
    struct Case {
        float left;
        int moves, sudden, fromBook, inc;
        float expected;
    } cases[] = {
        {100, 40, 0, 10, 0, 98.0f / 40 * 0.95f},          // 2.3275 s
        {100, 40, 0, 3, 0, 98.0f / 40 * 0.95f * 1.5f},    // just out of the book
        {100, 40, 1, 10, 0, 98.0f / 40 * 0.95f * 0.92f},  // sudden death
        {100, 40, 0, 10, 5, 5.0f},                        // the increment is more
        {20, 40, 0, 10, 5, 18.0f / 40 * 0.95f},           // ... but 30 s or less left
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BudgetSearchTime(c.left, c.moves, c.sudden, c.fromBook, c.inc), c.expected)
            << c.left << " " << c.moves;
}

// Near the control the budget never exceeds the time left less a margin,
// and its floor stays below the time left.
TEST_F(SearchTest, BudgetIsCappedByTheTimeLeft) {
    for (float left : {-5.0f, 0.0f, 0.01f, 0.06f, 0.3f, 1.0f, 1.5f, 2.0f, 3.0f, 10.0f, 60.0f}) {
        for (int moves : {0, 1, 2, 40}) {
            for (int inc : {0, 1, 30}) {
                float t = BudgetSearchTime(left, moves, 0, 0, inc);
                EXPECT_GE(t, 0.0f) << left << " " << moves;
                if (left > 0) {
                    EXPECT_LT(t, left) << left << " " << moves;
                    EXPECT_GE(t, std::min(MIN_SEARCH_TIME, left / 2)) << left << " " << moves;
                }
                if (left > 1) {
                    EXPECT_LT(t, left - 0.2f) << left << " " << moves << " " << inc;
                }
                EXPECT_LE(t, TimeCap(left) + 1e-6f) << left;
            }
        }
    }
}

TEST_F(SearchTest, IterateSetsTheBudgetsAndCapsMaxtime) {
    SearchDepth = 1;
    TimeControl(100, 40);
    nmovesfrombook = 10;
    Iterate();
    EXPECT_FLOAT_EQ(SearchTime, 2.3275f);
    EXPECT_FLOAT_EQ(maxtime, 4 * 2.3275f);
    EXPECT_EQ(MoveLimit[SIDE_WHITE], 39);
    EXPECT_LT(TimeLimit[SIDE_WHITE], 100.0f);

    // One move to the control with 10 s left: most of it (a tenth held
    // back), but maxtime would be 34.2 s.
    SetUp();
    SearchDepth = 1;
    TimeControl(10, 1);
    nmovesfrombook = 10;
    Iterate();
    EXPECT_FLOAT_EQ(SearchTime, 9.0f * 0.95f);
    EXPECT_FLOAT_EQ(maxtime, TimeCap(10));
    EXPECT_LT(maxtime, 10.0f);
    EXPECT_EQ(MoveLimit[SIDE_WHITE], 40) << "a new period";
}

TEST_F(SearchTest, SuddenDeathMoveLimit) {
    struct Case {
        float left;
        int limit;
    } cases[] = {{50, 60}, {60, 60}, {90, 35}, {0, 35}, {-3, 35}};
    for (const Case& c : cases) EXPECT_EQ(SuddenDeathMoveLimit(c.left), c.limit) << c.left;

    SearchDepth = 1;
    TimeControl(50, 1, 1, 2);
    Iterate();
    EXPECT_EQ(MoveLimit[SIDE_WHITE], 60);
    EXPECT_NEAR(TimeLimit[SIDE_WHITE], 52.0f - Game[GameCnt].elapsed, 0.01f)
        << "less the move's time, plus the increment";
}

TEST_F(SearchTest, SingleLegalMoveIsPlayedWithoutSearch) {
    SetPosition("7k/5Q1p/7P/8/p7/8/8/2K5 b - - 0 1");
    ASSERT_EQ(LegalMoves(), "a4a3 ");
    SearchDepth = 5;
    Iterate();
    EXPECT_EQ(NodeCnt + QuiesCnt, 0);
    EXPECT_EQ(Idepth, 0);
    EXPECT_STREQ(xboard_buffer, "My move is a4a3");
    EXPECT_STREQ(Game[GameCnt].san, "a3");
}

TEST_F(SearchTest, FixedDepthRunsExactlyThatManyIterations) {
    SearchDepth = 3;
    SearchTime = MIN_SEARCH_TIME;  // the clock is not read with a fixed depth
    Iterate();
    EXPECT_EQ(Idepth, 3);
    EXPECT_EQ(GameCnt, 0);
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}

TEST_F(SearchTest, KeyPressBetweenIterationsStopsTheDeepening) {
    SearchDepth = 6;
    KeyPressedHook = [] { return 1; };
    Iterate();
    EXPECT_EQ(Idepth, 1);
    EXPECT_EQ(GameCnt, 0) << "the move is still played";
}

// The console's poll stops a search inside its first root move: the move
// played must still be one of this position's, not an old RootPV.
TEST_F(SearchTest, SearchStoppedBeforeAnyRootMovePlaysALegalMove) {
    SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    std::string legal = LegalMoves();
    RootPV = MOVE(52, 36);  // e7e5 of some other game
    SearchPollHook = [] { return 1; };
    SearchTime = 100;
    Iterate();
    std::string played = AlgbrMove(Game[GameCnt].move);
    EXPECT_NE(legal.find(played + " "), std::string::npos) << played;
    EXPECT_EQ(GameCnt, 0);
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}

// With post on, each iteration prints at most one '+' or '-' line (the one
// re-search) before its '.' line.
TEST_F(SearchTest, AspirationFailureIsResearchedOnce) {
    // The knight can take a queen: depth 1 fails high from the static score.
    SetPosition("4k3/8/8/3q4/8/4N3/8/4K3 w - - 0 1");
    flags = FLAG_POST | FLAG_USE_HASH | FLAG_USE_NULL;
    SearchDepth = 4;
    std::string out = Printed([] { Iterate(); });
    std::regex head("\r ?(\\d+)([.+&-])");
    int lastDepth = 0, failures = 0, sawFail = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), head); it != std::sregex_iterator();
         ++it) {
        int d = std::stoi((*it)[1]);
        char marker = (*it)[2].str()[0];
        if (d != lastDepth) failures = 0;
        lastDepth = d;
        if (marker == '+' || marker == '-') {
            failures++;
            sawFail++;
        }
        EXPECT_LE(failures, 1) << out;
    }
    EXPECT_GE(sawFail, 1) << out;
    EXPECT_NE(out.find(" 1+"), std::string::npos) << out;
}

TEST_F(SearchTest, StatisticsBlockAndBoardOutsideXboardMode) {
    flags = FLAG_USE_HASH | FLAG_USE_NULL;
    SearchDepth = 3;
    std::string out = Printed([] { Iterate(); });
    const char* lines[] = {
        "\nTime = [0-9]+\\.[0-9] Rate=[0-9]+ Nodes=\\[[0-9]+/[0-9]+/[0-9]+\\] GenCnt=[0-9]+\n",
        "Eval=\\[[0-9]+/[0-9]+\\] RptCnt=[0-9]+ NullCut=[0-9]+ FutlCut=[0-9]+\n",
        "Ext: Chk=[0-9]+ Recap=[0-9]+ Pawn=[0-9]+ OneRep=[0-9]+ Horz=[0-9]+ Mate=[0-9]+ "
        "KThrt=[0-9]+\n",
        "Material=\\[3600/3600 : 4400/4400\\] Lazy=\\[[0-9]+/[0-9]+\\] "
        "MaxPosnScore=\\[[0-9]+/[0-9]+\\]\n",
        "Hash: Success=[0-9]+% Collision=[0-9]+% Pawn=[0-9]+%\n",
    };
    std::string all;
    for (const char* l : lines) all += l;
    EXPECT_TRUE(std::regex_search(out, std::regex(all))) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Nodes=\\[([0-9]+)/([0-9]+)/([0-9]+)\\]")));
    EXPECT_EQ(std::stol(m[1]) + std::stol(m[2]), std::stol(m[3]));
    EXPECT_EQ(std::stol(m[1]), NodeCnt);
    EXPECT_NE(out.find("\nblack  "), std::string::npos) << "then the board";
    EXPECT_EQ(std::string(xboard_buffer).find("My move"), std::string::npos);
}

TEST_F(SearchTest, GameEndsInADrawByRepetitionOrBareMaterial) {
    // Black's king can only step between a8 and a7: its forced move makes
    // the position's third occurrence.
    SetPosition("k7/2K5/7R/8/8/8/8/8 w - - 0 1");
    for (const char* m : {"h6g6", "a8a7", "g6h6", "a7a8", "h6g6", "a8a7", "g6h6"}) Play(m);
    Iterate();
    EXPECT_STREQ(AlgbrMove(Game[GameCnt].move), "a7a8");
    EXPECT_STREQ(xboard_buffer, "Draw");
    EXPECT_TRUE(flags & FLAG_GAME_ENDED);

    // King and bishop against king after more than four quiet half-moves.
    SetUp();
    SetPosition("4k3/8/8/8/8/8/8/4KB2 w - - 0 1");
    for (const char* m : {"e1d1", "e8d8", "d1e1", "d8e8", "e1d1"}) Play(m);
    SearchDepth = 2;
    Iterate();
    EXPECT_STREQ(xboard_buffer, "Draw");
    EXPECT_TRUE(flags & FLAG_GAME_ENDED);
}

// The one judge of a game's end both front ends word in their own way.
TEST_F(SearchTest, GameEndIsJudgedForTheSideToMove) {
    const struct {
        const char* fen;
        bool quietMoves;  // six half-moves without a capture or pawn move first
        int end;
    } cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", false, GAME_END_MATE},
        {"k7/8/1Q6/8/8/8/8/K7 b - - 0 1", false, GAME_END_STALEMATE},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, GAME_END_DRAW},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", false, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        SetPosition(c.fen);
        if (c.quietMoves)
            for (const char* m : {"e1d1", "e8d8", "d1e1", "d8e8", "e1d1", "e8d8"}) Play(m);
        EXPECT_EQ(EndGameIfOver(), c.end) << c.fen;
        EXPECT_EQ((flags & FLAG_GAME_ENDED) != 0, c.end != 0) << c.fen;
    }
}

TEST_F(SearchTest, BenchPositionsAreSoundAndTheNodeTotalIsPinned) {
    for (int i = 0; i < BenchPositionCount; i++) {
        ASSERT_EQ(ParseEPD(BenchPositions[i]), 0) << BenchPositions[i];
        NewPosition();
        EXPECT_NE(LegalMoves(), "") << BenchPositions[i];
    }
    SetUp();
    Play("e2e4");
    int played = Game[0].move;
    enginetest::Snapshot before = enginetest::Take();
    unsigned savedFlags = flags;
    std::uint64_t total = Bench(4, nullptr);
    EXPECT_EQ(enginetest::Diff(before, enginetest::Take()), "");
    EXPECT_EQ(Game[0].move, played) << "the game record is given back";
    EXPECT_EQ(flags, savedFlags);
    // The search's signature: a change to this number is a change to what
    // the search does, and its commit says why.
    EXPECT_EQ(total, 205300u);
    EXPECT_EQ(Bench(4, nullptr), total) << "each position starts from a clean state";
}

// Short self-play games at a small depth: every move the engine plays is
// legal, the board stays sound, and the game record holds what was played.
TEST_F(SearchTest, SelfPlayGamesStayLegalAndSound) {
    for (int i = 0; i < BenchPositionCount; i += 3) {
        SetUp();
        SetPosition(BenchPositions[i]);
        SearchDepth = 2;
        for (int half = 0; half < 60 && !(flags & FLAG_GAME_ENDED); half++) {
            std::string legal = LegalMoves();
            int before = GameCnt;
            Iterate();
            if (GameCnt == before) break;  // no move: mate or stalemate on the board
            std::string played = AlgbrMove(Game[GameCnt].move);
            ASSERT_NE(legal.find(played + " "), std::string::npos)
                << BenchPositions[i] << " half-move " << half << ": " << played;
            ASSERT_EQ(enginetest::CheckConsistency(), "") << BenchPositions[i] << " " << half;
            ASSERT_NE(Game[GameCnt].san[0], '\0');
        }
    }
}

// "st N" gives N seconds a move: the search may not run on past them.
TEST_F(SearchTest, FixedTimePerMoveCapsMaxtime) {
    flags = flags & ~FLAG_TIME_CONTROL;
    SearchDepth = 1;
    struct Case {
        int st;
        float searchTime, maxtime;
    } cases[] = {
        {1, 0.9f, 0.9f},          // the cap (0.7 s) is below the budget: no run-on
        {10, 9.0f, TimeCap(10)},  // 9.25 s rather than 36 s
        {0, 5.0f, 20.0f},         // no st: the plain rule
    };
    for (const Case& c : cases) {
        SetUp();
        SearchDepth = 1;
        TCinc = c.st;
        SearchTime = c.st ? 0.9f * static_cast<float>(c.st) : 5.0f;
        Iterate();
        EXPECT_FLOAT_EQ(SearchTime, c.searchTime) << c.st;
        EXPECT_FLOAT_EQ(maxtime, c.maxtime) << c.st;
    }
    TCinc = 0;
}
