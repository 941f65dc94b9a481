/*
 * Searches a fixed list of positions to a given depth and returns the total number of nodes
 * visited, with an optional report of counts and speed. Each position is parsed onto the global
 * board, prepared and searched in turn, and its node counters are then added to the total. Because
 * the searches work on the engine's global state, Bench first copies the settings, board, game
 * record and message buffer, and writes them back after the last position. The total comes from
 * the counters alone; the clock affects only the printed speed.
 */
#include "engine/search/bench.h"

#include <sys/time.h>

#include <cstring>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/records/epd.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"

// Openings, middlegames, endgames, mates and promotions.
const char* const BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp2ppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR b KQkq - 3 4",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pp2ppbp/2p2np1/6B1/3PP1b1/Q1P2N2/P4PPP/3RKB1R b K - 0 13",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 12",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - - 0 1",
    "8/7p/5k2/5p2/p1p2P2/Pr1pPK2/1P1R3P/8 b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1",
    "8/pp3k2/8/3P4/8/8/PP3K2/8 w - - 0 1",
    "8/8/p1p5/1p5p/1P5p/8/PPP2K1p/4R1rk w - - 0 1",
    "8/5k2/3n4/8/3B4/5K2/6P1/8 w - - 0 1",
    "8/8/8/8/4k3/8/8/R3K3 w Q - 0 1",
    "8/8/3k4/8/8/3r4/3K4/7Q w - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
    "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/1p4k1/8/8/8/8/5K2/8 b - - 0 1",
};
// Taken from the array itself, so a position added to the list is searched without further
// changes, though it also alters the total.
const int BenchPositionCount = sizeof BenchPositions / sizeof BenchPositions[0];

namespace {

// Wall-clock seconds with a microsecond fraction: 12 s and 500000 us give 12.5. Only differences
// between two calls are used.
double Now() {
    timeval t;
    gettimeofday(&t, nullptr);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

}  // namespace

std::uint64_t Bench(int depth, std::FILE* out) {
    // What the searches change, put back at the end.
    const unsigned savedFlags = flags;
    const int savedDepth = SearchDepth;
    const float savedTime = SearchTime;
    const std::int16_t savedBook = bookmode;
    const int savedFromBook = nmovesfrombook;
    void (*savedSink)(const char*) = xboard_sink;
    char savedMessage[sizeof xboard_buffer];
    std::memcpy(savedMessage, xboard_buffer, sizeof savedMessage);
    const BoardSnapshot savedPosition = TakeBoardSnapshot();
    const int savedCnt = GameCnt, saved50 = Game50;
    // The searches play their moves into the record from its start.
    static GameEntry savedGame[MAXGAMEDEPTH];
    // The whole array is copied, not just the entries up to GameCnt. The static buffer is shared
    // by all calls, so Bench must not be nested or run in two threads at once.
    std::memcpy(savedGame, Game, sizeof savedGame);

    xboard_sink = nullptr;
    bookmode = BOOK_OFF;
    SearchDepth = depth;
    std::uint64_t total = 0;
    double start = Now();
    for (int i = 0; i < BenchPositionCount; i++) {
        // Assigned outright rather than or-ed in, so neither the caller's flags nor bits left by
        // the previous position carry over.
        flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
        // A position that fails to parse adds no nodes and the run goes on; without out the skip
        // is silent.
        if (ParseEPD(BenchPositions[i]) != 0) {
            if (out) std::fprintf(out, "Position %2d: does not parse\n", i + 1);
            continue;
        }
        NewPosition();
        Iterate();
        // The sum is added to total once per position, which relies on both counters starting
        // afresh for each search.
        std::uint64_t nodes = static_cast<std::uint64_t>(NodeCnt + QuiesCnt);
        total += nodes;
        if (out)
            std::fprintf(out, "Position %2d/%d: %llu nodes\n", i + 1, BenchPositionCount,
                         static_cast<unsigned long long>(nodes));
    }
    // Includes parsing, setup and printing as well as the searches.
    double seconds = Now() - start;
    if (out) {
        std::fprintf(out, "\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
        // The test avoids dividing by zero when the clock shows no progress; 3000000 nodes in 1.5
        // s print as 2000000.
        std::fprintf(out, "Nodes/second: %llu\n",
                     static_cast<unsigned long long>(seconds > 0 ? total / seconds : 0));
    }

    std::memcpy(Game, savedGame, sizeof savedGame);
    RestoreBoardSnapshot(savedPosition);
    GameCnt = savedCnt;
    Game50 = saved50;
    flags = savedFlags;
    SearchDepth = savedDepth;
    SearchTime = savedTime;
    bookmode = savedBook;
    nmovesfrombook = savedFromBook;
    xboard_sink = savedSink;
    std::memcpy(xboard_buffer, savedMessage, sizeof xboard_buffer);
    return total;
}
