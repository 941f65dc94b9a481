// Search, SearchRoot, Quiesce and Repeat on small positions.
#include <sys/time.h>

#include "engine/eval/eval.h"
#include "engine/movegen/attacks.h"
#include "engine/search/hashtable.h"
#include "tests/search/search_fixture.h"

namespace {

// The plain rule, for comparison: can the side to move force mate within n
// of its moves? Generates into the tree from ply on.
bool ForcesMate(int n, int ply);

bool NoLegalMove(int ply) {
    TreePtr[ply + 1] = TreePtr[ply];
    GenMoves(ply);
    FilterIllegalMoves(ply);
    return TreePtr[ply + 1] == TreePtr[ply];
}

bool InCheck() { return SqAtakd(board.kingSquare[board.sideToMove], board.sideToMove ^ 1); }

bool ForcesMate(int n, int ply) {
    if (n == 0 || NoLegalMove(ply)) return false;
    int s = board.sideToMove;
    for (TreeLeaf* t = TreePtr[ply]; t < TreePtr[ply + 1]; t++) {
        int m = t->move;
        MakeMove(s, &m);
        bool forced;
        if (NoLegalMove(ply + 1)) {
            forced = InCheck();
        } else {
            forced = true;
            for (TreeLeaf* r = TreePtr[ply + 1]; forced && r < TreePtr[ply + 2]; r++) {
                int rm = r->move;
                MakeMove(s ^ 1, &rm);
                forced = ForcesMate(n - 1, ply + 2);
                UnmakeMove(s, &rm);
            }
        }
        UnmakeMove(s ^ 1, &m);
        if (forced) return true;
    }
    return false;
}

}  // namespace

// Mate scores count plies from the root: the side mated at ply p scores
// p - 32769, so mate in one is 32767 and mate in two 32765.
TEST_F(SearchTest, MateScoresCountPliesFromTheRoot) {
    struct Case {
        const char* fen;
        int mateIn;  // reference check: moves to mate for the side to move, 0 none
        int score;
    } cases[] = {
        {"k7/8/1K6/8/8/8/8/2R5 w - - 0 1", 1, 32767},  // Rc8#
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 2, 32765},   // Kc7 Ka7 Ra1#
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 0, -32766},  // Kb8 Rh8#
    };
    for (const Case& c : cases) {
        SetUp();
        SetPosition(c.fen);
        if (c.mateIn > 0) {
            EXPECT_FALSE(ForcesMate(c.mateIn - 1, 1)) << c.fen;
            EXPECT_TRUE(ForcesMate(c.mateIn, 1)) << c.fen;
        }
        enginetest::Snapshot before = enginetest::Take();
        PrepareSearch(4);
        int score = SearchRoot(4, -INF_SCORE, INF_SCORE);
        EXPECT_EQ(score, c.score) << c.fen;
        EXPECT_EQ(enginetest::Diff(before, enginetest::Take()), "") << c.fen;
        EXPECT_EQ(enginetest::CheckConsistency(), "") << c.fen;
    }
}

TEST_F(SearchTest, IterateFindsTheMateInTwoAndStopsDeepening) {
    SetPosition("k7/8/2K5/8/8/8/8/7R w - - 0 1");
    SearchDepth = 10;
    Iterate();
    EXPECT_EQ(lastrootscore, 32765);
    EXPECT_LT(Idepth, 10) << "a mate within the depth ends the deepening";
    std::string m = AlgbrMove(Game[GameCnt].move);
    EXPECT_TRUE(m == "c6c7" || m == "c6b6") << m;
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}

// A position met again inside the tree is a draw, however good it looks.
TEST_F(SearchTest, RepetitionInsideTheTreeIsADraw) {
    SetPosition("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(Repeat(), 0);
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) Play(m);
    EXPECT_EQ(Repeat(), 1);
    Play("b1c3");
    EXPECT_EQ(Repeat(), 0);
    for (const char* m : {"b8c6", "c3b1", "c6b8"}) Play(m);
    EXPECT_EQ(Repeat(), 2) << "the starting position a third time";

    PrepareSearch(3);
    EXPECT_EQ(Search(2, 3, -INF_SCORE, INF_SCORE, PV_NODE), 0);
    EXPECT_EQ(RepeatCnt, 1);

    // An irreversible move ends the count.
    Play("e2e4");
    EXPECT_EQ(Repeat(), 0);
}

// Black's d7-d5 mates: the one capture of the checker, exd6 en passant, is
// illegal (the e5 pawn is pinned on the e-file), so white has no move. Mate,
// not a draw, in Search, in Quiesce (also with the stand pat above beta) and
// at the root.
TEST_F(SearchTest, CheckWithAnEnPassantPinnedAwayIsMate) {
    const char* before = "4r2k/3p4/2p5/4P3/4K3/8/6n1/3r1r2 b - - 0 1";
    SetPosition(before);
    Play("d7d5");
    EXPECT_EQ(board.epSquare, 43);
    EXPECT_EQ(LegalMoves(), "");

    PrepareSearch(2);
    EXPECT_EQ(Search(2, 2, -INF_SCORE, INF_SCORE, PV_NODE), 2 - 32769);
    for (int beta : {INF_SCORE, -30000}) EXPECT_EQ(Quiesce(2, -INF_SCORE, beta), 2 - 32769) << beta;
    EXPECT_EQ(enginetest::CheckConsistency(), "");

    SetPosition(before);
    SearchDepth = 4;
    Iterate();
    EXPECT_STREQ(AlgbrMove(Game[GameCnt].move), "d7d5");
    EXPECT_EQ(lastrootscore, 32767);
    EXPECT_STREQ(xboard_buffer, "Computer wins");
    EXPECT_TRUE(flags & FLAG_GAME_ENDED);

    SetPosition("4r2k/8/2p5/3pP3/4K3/8/6n1/3r1r2 w - d6 0 1");
    Iterate();
    EXPECT_STREQ(xboard_buffer, "Computer loses");
    EXPECT_EQ(GameCnt, -1) << "no move played";
}

// Stalemate scores 0; a node whose every move is futility-pruned scores its
// static evaluation instead.
TEST_F(SearchTest, StalemateAgainstAFutilityPrunedNode) {
    SetPosition("k7/8/8/1Q6/8/8/8/7K w - - 0 1");
    Play("b5b6");
    PrepareSearch(2);
    EXPECT_EQ(Search(2, 2, -100, 100, CUT_NODE), 0);
    EXPECT_EQ(FutlCutCnt, 0);

    // Black, a queen and a rook down with only king moves, at the frontier
    // of a zero-window node far above its material: every move is pruned.
    SetPosition("7k/8/8/8/8/8/8/R2QK3 w - - 0 1");
    Play("e1e2");
    PrepareSearch(2);
    int alpha = -300, beta = -299;
    int v = Search(2, 1, alpha, beta, CUT_NODE);
    EXPECT_EQ(v, Evaluate(alpha, beta));
    EXPECT_NE(v, 0);
    EXPECT_GT(NodeCnt, 0) << "moves pruned before any search are counted";
    EXPECT_EQ(FutlCutCnt, 0) << "only moves pruned after a searched one are";
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}

TEST_F(SearchTest, QuiesceStandsPatAndStoresOnlyWhatItSearched) {
    // No capture for the side to move: the evaluation, nothing stored.
    SetPosition("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    PrepareSearch(1);
    TotalPutHashCnt = 0;
    int eval = Evaluate(-INF_SCORE, INF_SCORE);
    EXPECT_EQ(Quiesce(2, -INF_SCORE, INF_SCORE), eval);
    EXPECT_EQ(TotalPutHashCnt, 0);
    EXPECT_EQ(QuiesCnt, 0);

    // A free queen is taken and the result stored as a quiescence entry.
    SetPosition("4k3/8/8/3q4/4P3/8/8/R3K3 w - - 0 1");
    PrepareSearch(1);
    TotalPutHashCnt = 0;
    int standPat = Evaluate(-INF_SCORE, INF_SCORE);
    int v = Quiesce(2, -INF_SCORE, INF_SCORE);
    EXPECT_GT(v, standPat + 900);
    EXPECT_EQ(TotalPutHashCnt, 1);
    int score = 0, move = 0;
    EXPECT_EQ(TTGet(SIDE_WHITE, 3, 2, &score, &move), TT_QUIESCE);
    EXPECT_STREQ(AlgbrMove(move), "e4d5");

    // Fifty-move draw first of all.
    SetPosition("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
    Game50 = GameCnt - 101;
    EXPECT_EQ(Quiesce(2, -INF_SCORE, INF_SCORE), 0);
}

TEST_F(SearchTest, CheckmatedInQuiesceWhateverTheWindow) {
    SetPosition("k7/8/1K6/8/8/8/8/2R5 w - - 0 1");
    Play("c1c8");
    PrepareSearch(1);
    for (int beta : {INF_SCORE, 0, -32000}) EXPECT_EQ(Quiesce(2, -INF_SCORE, beta), 2 - 32769);
}

// The clock is read every 1024 nodes, only when the move is played on time;
// the console's poll is asked at the same points whatever the depth.
TEST_F(SearchTest, ClockCheckStopsOnTimeOnlyWithoutAFixedDepth) {
    static int polls;
    polls = 0;
    struct Case {
        int depth;
        long nodes;
        bool pollSays;
        bool stops;
        int polled;
    } cases[] = {
        {0, 2048, false, true, 1},   // out of time
        {3, 2048, false, false, 1},  // fixed depth: the clock is never read
        {0, 2049, false, false, 0},  // not at a 1024 boundary
        {3, 1024, true, true, 1},    // the console wants to stop
    };
    for (const Case& c : cases) {
        polls = 0;
        SearchPollHook = c.pollSays ? +[] { return ++polls, 1; } : +[] { return ++polls, 0; };
        SearchDepth = c.depth;
        flags = flags & ~FLAG_TIME_UP;
        gettimeofday(&StartTime, nullptr);
        StartTime.tv_sec -= 100;
        SearchTime = 1;
        maxtime = 4;
        NodeCnt = c.nodes;
        CheckClock();
        EXPECT_EQ((flags & FLAG_TIME_UP) != 0, c.stops) << c.depth << " " << c.nodes;
        EXPECT_EQ(polls, c.polled);
    }
}

TEST_F(SearchTest, FallingRootMoveMayRunOnToMaxtime) {
    SearchDepth = 0;
    gettimeofday(&StartTime, nullptr);
    StartTime.tv_sec -= 2;  // past SearchTime, before maxtime
    SearchTime = 1;
    maxtime = 10;
    NodeCnt = 1024;
    rootscore = 40;
    lastrootscore = 50;
    for (int ply1 : {26, 25}) {  // lastrootscore - 25 = 25
        flags = flags & ~FLAG_TIME_UP;
        ply1score = ply1;
        CheckClock();
        EXPECT_EQ((flags & FLAG_TIME_UP) != 0, ply1 == 26) << ply1;
    }
    flags = (flags & ~FLAG_TIME_UP) | FLAG_SOLVING;
    CheckClock();
    EXPECT_TRUE(flags & FLAG_TIME_UP) << "solving never runs on";
}

// Deep plies are clamped: a node past the per-ply arrays is never searched.
TEST_F(SearchTest, PlyBeyondThePerPlyArraysTakesTheStaticScore) {
    SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    Play("e1f1");
    PrepareSearch(3);
    int eval = Evaluate(-INF_SCORE, INF_SCORE);
    EXPECT_EQ(Search(MAX_SEARCH_PLY, 5, -INF_SCORE, INF_SCORE, PV_NODE), eval);
    EXPECT_EQ(Quiesce(MAX_SEARCH_PLY + 1, -INF_SCORE, INF_SCORE), eval);
    EXPECT_EQ(NodeCnt + QuiesCnt, 0);
}

// Searches of busy positions leave the board as they found it.
TEST_F(SearchTest, SearchRootRestoresTheBoard) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                            "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"}) {
        SetUp();
        SetPosition(fen);
        enginetest::Snapshot before = enginetest::Take();
        for (int d = 1; d <= 4; d++) {
            PrepareSearch(d);
            SearchRoot(d, -INF_SCORE, INF_SCORE);
        }
        EXPECT_EQ(enginetest::Diff(before, enginetest::Take()), "") << fen;
        EXPECT_EQ(enginetest::CheckConsistency(), "") << fen;
    }
}
