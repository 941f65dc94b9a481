// Solving a suite: how a played move is judged, and what the count holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/records/epd.h"
#include "engine/search/solve.h"
#include "tests/support/engine_check.h"

namespace {

TEST(SolutionHasMove, WholeWordsWithoutMarks) {
    struct Case {
        const char* solution;
        const char* san;
        int expected;
    };
    // Check and mate marks do not count on either side, so Qxf7# matches Qxf7+. What remains must
    // equal a whole word: O-O is not found inside O-O-O. An empty solution or move matches
    // nothing.
    const Case cases[] = {
        {"Qg6", "Qg6", 1},     {"Rg3 Qg6", "Qg6", 1}, {"Qxf7+", "Qxf7", 1}, {"Qxf7", "Qxf7+", 1},
        {"Qxf7#", "Qxf7+", 1}, {"O-O-O", "O-O", 0},   {"O-O", "O-O-O", 0},  {"Nf3!", "Nf3", 1},
        {"Nf3", "Nf", 0},      {"", "e4", 0},         {"e4", "", 0},        {"  e4   d4 ", "d4", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SolutionHasMove(c.solution, c.san), c.expected) << c.solution << " / " << c.san;
}

TEST(Solve, CountsRefusedRecordsAndJudgesEachSearchAlone) {
    enginetest::StartEngineOnce();
    // These globals are shared by the whole process, so the test sets what it relies on. With the
    // book off, moves come from the search.
    flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
    InitVars();
    NewPosition();
    bookmode = BOOK_OFF;
    SearchDepth = 3;
    xboard_sink = nullptr;
    const std::string suite =
        testing::TempDir() + "zarnik-solve-" + std::to_string(getpid()) + ".epd";
    // The temporary stream closes when this statement ends, so the file is complete before LoadEPD
    // opens it.
    std::ofstream(suite) << "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"mate\";\n"
                            "not a position\n"
                            // Stalemated: nothing is played, so nothing is judged correct.
                            "7k/5Q2/6K1/8/8/8/8/8 b - - bm Kg8; id \"stalemate\";\n"
                            "r3k3/8/8/8/8/8/8/4K2R w Kq - bm O-O-O; id \"castle\";\n";
    // A file left open by "load" is not read on.
    testing::internal::CaptureStdout();
    ASSERT_EQ(LoadEPD((suite + " 3").c_str()), 0);
    Solve(suite.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    std::remove(suite.c_str());
    // The played move stands before the solution. Total=1 here shows Solve starting at the first
    // record although LoadEPD was given 3.
    EXPECT_NE(out.find("\"mate\" : Correct:  Ra8# Ra8#\nCorrect=1 Total=1\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Record 2 refused: not a valid EPD position\nCorrect=1 Total=2\n"),
              std::string::npos);
    // Nothing stands where the played move would, so Ra8# from the first record was not carried
    // over.
    EXPECT_NE(out.find("\"stalemate\" : Incorrect:   Kg8\nCorrect=1 Total=3\n"), std::string::npos);
    // White holds only the king-side right, so O-O-O cannot be played, and O-O must not pass for
    // it.
    EXPECT_NE(out.find("\"castle\" : Incorrect:  "), std::string::npos);
    EXPECT_NE(out.find("Correct=1 Total=4\n\nTotal nodes = "), std::string::npos);
    EXPECT_FALSE(flags & FLAG_SOLVING);
    SearchDepth = 0;
    ReadEPDFile("/dev/null", 1);
}

}  // namespace
