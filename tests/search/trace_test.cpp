// ShowLine: the gate, the head forms and the variation read back from the
// transposition table.
#include <sys/time.h>

#include <cstdio>
#include <regex>
#include <string>

#include "engine/search/hashtable.h"
#include "engine/search/trace.h"
#include "tests/search/search_fixture.h"

namespace {

std::string sunk;

// Root list, RootPV = the first move of it, counters as given.
void Prepare(int depth, long nodes, long qnodes) {
    PrepareSearch(depth);
    RootPV = TreePtr[1]->move;
    rootscore = 0;
    NodeCnt = nodes;
    QuiesCnt = qnodes;
    gettimeofday(&StartTime, nullptr);
}

}  // namespace

TEST_F(SearchTest, MateDistanceOfTheShownScore) {
    struct Case {
        int score, moves;
    } cases[] = {{32767, 1}, {32765, 2}, {32766, 1}, {-32766, 1}, {-32767, 1}, {-32764, 2}};
    for (const Case& c : cases) EXPECT_EQ(MateDistance(c.score), c.moves) << c.score;
}

TEST_F(SearchTest, ShowLineHeadForms) {
    SetPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    struct Case {
        unsigned mode;
        int score;
        const char* buffer;   // xboard head, "" when none
        const char* printed;  // regex over standard output
    } cases[] = {
        {FLAG_XBOARD, 32767, "3. Mat1 0 1234\t", "^ \\S+\n$"},
        {FLAG_XBOARD, -32766, "3. -Mat 1 0 1234\t", "^ \\S+\n$"},
        {FLAG_XBOARD, 57, "3. 57 0 1234\t", "^ \\S+\n$"},
        {0, 32767, "", "^\r 3\\.   0\\.0[0-9]  Mat01      1234\t \\S+\n$"},
        {0, -32766, "", "^\r 3\\.   0\\.0[0-9] -Mat01      1234\t \\S+\n$"},
        {0, -57, "", "^\r 3\\.   0\\.0[0-9]    -57      1234\t \\S+\n$"},
    };
    for (const Case& c : cases) {
        flags = c.mode | FLAG_POST;  // no hash: the variation is the root move alone
        Prepare(3, 1000, 234);
        xboard_buffer[0] = '\0';
        std::string out = Printed([&] { ShowLine(RootPV, c.score, '.'); });
        EXPECT_STREQ(xboard_buffer, c.buffer) << c.score;
        EXPECT_TRUE(std::regex_search(out, std::regex(c.printed))) << c.score << " [" << out << "]";
    }
}

TEST_F(SearchTest, ShowLineGateAndMarkers) {
    SetPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    struct Case {
        unsigned mode;
        int depth;
        long nodes;
        int rootScore;
        char marker;
        bool prints;
    } cases[] = {
        {0, 1, 10, 0, '&', false},  // no '&' at depth 1
        {0, 2, 10, 0, '&', true},
        {FLAG_XBOARD, 2, 10, 0, '&', false},       // nor in xboard mode
        {0, 2, 10, NO_ROOT_SCORE, '-', false},     // nothing scored yet
        {FLAG_SOLVING, 2, 499999, 0, '.', false},  // solving: quiet until
        {FLAG_SOLVING, 2, 500000, 0, '.', true},   // 500000 nodes
    };
    for (const Case& c : cases) {
        flags = c.mode | FLAG_POST;
        Prepare(c.depth, c.nodes, 0);
        rootscore = c.rootScore;
        ElapsedTime = -1;
        std::string out = Printed([&] { ShowLine(RootPV, 0, c.marker); });
        EXPECT_EQ(!out.empty(), c.prints) << c.depth << c.marker << " [" << out << "]";
        EXPECT_EQ(ElapsedTime != -1, c.prints) << "the clock is read only for a line";
    }
    flags = 0;
    Prepare(2, 10, 0);
    EXPECT_EQ(Printed([] { ShowLine(RootPV, 0, '.'); }), "") << "post off";

    flags = FLAG_POST;
    Prepare(2, 10, 0);
    std::string fail = Printed([] { ShowLine(RootPV, -80, '-'); });
    EXPECT_TRUE(std::regex_match(fail, std::regex("\r 2-   0\\.0[0-9]    -80        10\t\n")))
        << fail;
    std::string high = Printed([] { ShowLine(RootPV, 80, '+'); });
    SANMove(RootPV, 1);
    EXPECT_EQ(high.substr(high.find('\t')), std::string("\t ") + SANmv + "\n");
}

// After a search the variation comes back from the table, ends at the mate,
// wraps after 31 characters of moves, and leaves everything as it was.
TEST_F(SearchTest, ShowLineReadsTheVariationBackAndRestoresTheBoard) {
    SetPosition("k7/8/2K5/8/8/8/8/7R w - - 0 1");
    SearchDepth = 4;
    flags = FLAG_USE_HASH | FLAG_USE_NULL;
    Printed([] { Iterate(); });
    UnmakeMove(board.sideToMove, &Game[GameCnt].move);  // back to the root
    PrepareSearch(4);
    int score = SearchRoot(4, -INF_SCORE, INF_SCORE);
    ASSERT_EQ(score, 32765);
    flags = FLAG_POST | FLAG_USE_HASH;
    enginetest::Snapshot before = enginetest::Take();
    TreeLeaf* rootEnd = TreePtr[2];
    std::string out = Printed([&] { ShowLine(RootPV, score, '.'); });
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Mat02 +[0-9]+\t (.*)\n"))) << out;
    std::string line = m[1];
    // Three moves: the mating move is the last shown.
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 2) << line;
    EXPECT_EQ(line.back(), '#') << line;
    EXPECT_EQ(enginetest::Diff(before, enginetest::Take()), "");
    EXPECT_EQ(TreePtr[2], rootEnd);
    EXPECT_EQ(enginetest::CheckConsistency(), "");

    // The root move alone without the table.
    flags = FLAG_POST;
    out = Printed([&] { ShowLine(RootPV, score, '.'); });
    SANMove(RootPV, 1);
    EXPECT_EQ(out.substr(out.find('\t')), std::string("\t ") + SANmv + "\n");
}

TEST_F(SearchTest, ShowLineWrapsLongVariations) {
    SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    flags = FLAG_USE_HASH | FLAG_USE_NULL;
    for (int d = 1; d <= 7; d++) {
        PrepareSearch(d);
        SearchRoot(d, -INF_SCORE, INF_SCORE);
    }
    int score = rootscore;
    flags = FLAG_POST | FLAG_USE_HASH;
    std::string out = Printed([&] { ShowLine(RootPV, score, '.'); });
    size_t tab = out.find('\t');
    ASSERT_NE(tab, std::string::npos);
    std::string pv = out.substr(tab + 1);
    size_t wrap = pv.find("\n\t\t\t\t");
    int moves = static_cast<int>(std::count(pv.begin(), pv.end(), ' '));
    if (moves >= 8) {
        ASSERT_NE(wrap, std::string::npos) << out;
        std::string row = pv.substr(0, wrap);
        int chars = static_cast<int>(row.size() - std::count(row.begin(), row.end(), ' '));
        EXPECT_GT(chars, 31) << row;
    }
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}
