// Opening-book queries per second against the shipped book, and reading
// games per second through the PGN scanner.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/movegen/makemove.h"
#include "engine/records/notation.h"
#include "engine/records/pgn.h"

namespace {

void Start() {
    static const bool started = [] {
        zarnikchess_init();
        return true;
    }();
    (void)started;
}

// The start position (20 legal moves, 11 of them in the book) and the
// position after 1. e4 e5 2. Nf3 (a typical opening position).
void BM_BookQuery(benchmark::State& state) {
    Start();
    InitVars();
    NewPosition();
    if (state.range(0) == 1) {
        for (const char* m : {"e4", "e5", "Nf3"}) {
            TreeLeaf* leaf = ValidateMove(m);
            MakeMove(board.sideToMove, &leaf->move);
        }
    }
    bookmode = BOOK_BEST;
    if (BookQuery(0) != 0) state.SkipWithError("no book move: is the shipped book there?");
    for (auto _ : state) benchmark::DoNotOptimize(BookQuery(0));
    state.counters["queries/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BookQuery)->Arg(0)->Arg(1);

// All games of one shipped file read as loaded games (moves, SAN, tags).
void BM_ReadGames(benchmark::State& state) {
    Start();
    const std::string path = "/tmp/zarnik-bench-games.pgn";
    const std::string unpack =
        "gunzip -c '" ZARNIK_SOURCE_DIR "/book/masters/tournaments_01.pgn.gz' > " + path;
    if (std::system(unpack.c_str()) != 0) state.SkipWithError("cannot unpack the games");
    long games = 0;
    for (auto _ : state) {
        FILE* fp = std::fopen(path.c_str(), "r");
        PGNScanFrom(fp);
        for (;;) {
            InitVars();
            data_dest = DEST_GAME;
            if (yylex() != 0) break;
            ++games;
        }
        data_dest = DEST_NONE;
        PGNScanFrom(nullptr);
        std::fclose(fp);
    }
    std::remove(path.c_str());
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadGames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
