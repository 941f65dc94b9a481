// The self-tests: evaluation of a file of positions, timing of the
// evaluator and the generators, and the move lists of a file of positions.
#include <sys/time.h>

#include <cstdint>
#include <cstdio>

#include "engine/board/board.h"
#include "engine/eval/eval.h"
#include "engine/movegen/movegen.h"
#include "engine/records/display.h"
#include "engine/records/epd.h"
#include "engine/search/solve.h"

namespace {

// Time of day in seconds, with the microseconds as the fraction. The callers use only the
// difference of two readings.
double Now() {
    timeval t;
    gettimeofday(&t, nullptr);
    return t.tv_sec + t.tv_usec * 0.000001;
}

// The generators append at TreePtr[2], so pulling it back to TreePtr[1] empties ply 1's list
// before each run.
void StartPly1List() { TreePtr[2] = TreePtr[1]; }

// A file left open by "load" would be read on instead of the test's own.
void CloseOpenEPDFile() { ReadEPDFile("/dev/null", 1); }

// The closing lines of the file-reading timing tests.
void Report(const char* counted, unsigned long count, double elapsed) {
    // counted is itself the printf format and must hold exactly one %lu for count.
    std::printf(counted, count);
    std::printf("Time taken = %f\n", elapsed);
    // With no record read, elapsed stays 0 and the rate is left out rather than divided by zero.
    if (elapsed > 0) std::printf("Rate = %f\n", static_cast<std::uint32_t>(count) / elapsed);
}

void ListEach(void (*generate)(int)) {
    CloseOpenEPDFile();
    while (ReadEPDFile(SELFTEST_MOVES_FILE, 0)) {
        ShowBoard();
        GenCnt = 0;
        StartPly1List();
        generate(1);
        FilterIllegalMoves(1);
        ShowMoveList(1);
        std::printf("No. of moves generated = %lu\n\n", static_cast<unsigned long>(GenCnt));
    }
}

}  // namespace

void TestEval() {
    CloseOpenEPDFile();
    while (ReadEPDFile(SELFTEST_EVAL_FILE, 0)) {
        ShowBoard();
        // The widest window the search uses, -INF_SCORE to INF_SCORE.
        const int score = Evaluate(-32767, 32767);
        // The score is from the side to move's view, so the letter tells whose advantage a
        // positive number is.
        std::printf(board.sideToMove == SIDE_WHITE ? "W : " : "B : ");
        std::printf("score = %d\n\n", score);
    }
}

void TestEvalSpeed() {
    CloseOpenEPDFile();
    EvalCnt = 0;
    double total = 0;
    while (ReadEPDFile(SELFTEST_EVAL_FILE, 0)) {
        // The clock runs only around the loop, which keeps file reading and printing out of total.
        const double t0 = Now();
        for (int i = 0; i < 30000; ++i) Evaluate(-32767, 32767);
        total += Now() - t0;
        // A running total over the positions so far, not this position's own time.
        std::printf("Time = %f\n", total);
    }
    Report("No. of positions evaluated = %lu\n", static_cast<unsigned long>(EvalCnt), total);
}

void TestCaptureGenSpeed() {
    CloseOpenEPDFile();
    GenCnt = 0;
    double total = 0;
    while (ReadEPDFile(SELFTEST_EVAL_FILE, 0)) {
        const double t0 = Now();
        for (int i = 0; i < 200000; ++i) {
            // Needed on each pass: without it 200000 capture lists would pile up behind one
            // another in the tree.
            StartPly1List();
            GenCaptures(1);
        }
        total += Now() - t0;
        std::printf("Time = %f\n", total);
    }
    Report("No. of moves generated = %lu\n", static_cast<unsigned long>(GenCnt), total);
}

// Reads no file: it times the position already on the board, so rates compare only between runs
// from the same position.
void TestMoveGenSpeed() {
    GenCnt = 0;
    const double t0 = Now();
    for (int i = 0; i < 2000000; ++i) {
        StartPly1List();
        GenMoves(1);
    }
    const double elapsed = Now() - t0;
    std::printf("Time = %f\n", elapsed);
    std::printf("No. of moves generated = %lu\n", static_cast<unsigned long>(GenCnt));
    std::printf("Time taken = %f secs\n", elapsed);
    if (elapsed > 0)
        std::printf("Rate = %f moves/sec.\n", static_cast<std::uint32_t>(GenCnt) / elapsed);
}

void TestMoveList() { ListEach(GenMoves); }
void TestCaptureList() { ListEach(GenCaptures); }
