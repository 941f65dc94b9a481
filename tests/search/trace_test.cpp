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

// What the log stream receives while run() prints.
template <typename F>
std::string Logged(F run) {
    std::FILE* log = std::tmpfile();
    ofp = log;
    run();
    ofp = stdout;
    std::string text;
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) text += static_cast<char>(c);
    std::fclose(log);
    return text;
}

// Each form, 1.25 s into the search: the message buffer's head in whole
// seconds, the GUI's line in centiseconds with 100000 + N for mates, and
// the long form in the log and, outside xboard mode, on standard output.
TEST_F(SearchTest, ShowLineForms) {
    SetPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    struct Case {
        unsigned mode;
        int score;
        char marker;
        const char* buffer;   // "" when none
        const char* printed;  // regexes, R for the root move's SAN
        const char* logged;
    } cases[] = {
        {FLAG_XBOARD, 32767, '.', "3. Mat1 1 1234\t", "3 100001 12[5-9] 1234 R\n",
         " 3\\.   1\\.2[5-9]  Mat01      1234\t R\n"},
        {FLAG_XBOARD, -32766, '.', "3. -Mat 1 1 1234\t", "3 -100001 12[5-9] 1234 R\n",
         " 3\\.   1\\.2[5-9] -Mat01      1234\t R\n"},
        {FLAG_XBOARD, 57, '+', "3+ 57 1 1234\t", "3 57 12[5-9] 1234 R!\n",
         " 3\\+   1\\.2[5-9]     57      1234\t R\n"},
        {FLAG_XBOARD, -80, '-', "3- -80 1 1234\t", "3 -80 12[5-9] 1234 R\\?\n",
         " 3-   1\\.2[5-9]    -80      1234\t\n"},
        {0, 32767, '.', "", "\r 3\\.   1\\.2[5-9]  Mat01      1234\t R\n",
         "\r 3\\.   1\\.2[5-9]  Mat01      1234\t R\n"},
        {0, -32766, '+', "", "\r 3\\+   1\\.2[5-9] -Mat01      1234\t R\n",
         "\r 3\\+   1\\.2[5-9] -Mat01      1234\t R\n"},
        {0, -57, '-', "", "\r 3-   1\\.2[5-9]    -57      1234\t\n",
         "\r 3-   1\\.2[5-9]    -57      1234\t\n"},
    };
    for (const Case& c : cases) {
        flags = c.mode | FLAG_POST;  // no hash: the variation is the root move alone
        Prepare(3, 1000, 234);
        StartTime.tv_sec -= 1;
        StartTime.tv_usec -= 250000;
        if (StartTime.tv_usec < 0) {
            StartTime.tv_sec -= 1;
            StartTime.tv_usec += 1000000;
        }
        SANMove(RootPV, 1);
        const std::string san = SANmv;
        auto pattern = [&](std::string text) {
            for (size_t at; (at = text.find('R')) != std::string::npos;) text.replace(at, 1, san);
            return std::regex(text);
        };
        xboard_buffer[0] = '\0';
        std::string out;
        std::string log =
            Logged([&] { out = Printed([&] { ShowLine(RootPV, c.score, c.marker); }); });
        EXPECT_STREQ(xboard_buffer, c.buffer) << c.score;
        EXPECT_TRUE(std::regex_match(out, pattern(c.printed))) << c.score << " [" << out << "]";
        EXPECT_TRUE(std::regex_match(log, pattern(c.logged))) << c.score << " [" << log << "]";
    }
}

// Once the search is stopped, an unfinished iteration or a position the GUI
// has left: the GUI gets nothing, the buffer and the log still the line.
TEST_F(SearchTest, ShowLineTellsTheGuiNothingOnceStopped) {
    SetPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    Prepare(3, 1000, 234);
    flags = FLAG_XBOARD | FLAG_POST | FLAG_TIME_UP;
    xboard_buffer[0] = '\0';
    std::string out;
    std::string log = Logged([&] { out = Printed([] { ShowLine(RootPV, 57, '.'); }); });
    EXPECT_EQ(out, "");
    EXPECT_STREQ(xboard_buffer, "3. 57 0 1234\t");
    EXPECT_NE(log.find("     57      1234\t "), std::string::npos) << log;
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
    // A GUI gets the same moves on one line.
    flags = FLAG_XBOARD | FLAG_POST | FLAG_USE_HASH;
    std::string gui = Printed([&] { ShowLine(RootPV, score, '.'); });
    std::string sameMoves = std::regex_replace(pv, std::regex("\n\t\t\t\t"), "");
    EXPECT_TRUE(std::regex_match(gui, std::regex("7 -?[0-9]+ [0-9]+ [0-9]+ [^\n\t]+\n"))) << gui;
    EXPECT_EQ(gui.substr(gui.size() - sameMoves.size()), sameMoves) << gui;
    EXPECT_EQ(enginetest::CheckConsistency(), "");
}
