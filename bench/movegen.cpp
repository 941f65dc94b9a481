// Move generation, legality filtering, make/unmake and exchange evaluation
// on a busy middlegame position; perft gives the nodes per second.
#include <benchmark/benchmark.h>

#include "engine/board/init.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/legal_count.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/movegen/perft.h"
#include "engine/movegen/swap.h"
#include "engine/records/epd.h"

namespace {

// White is to move, all four castling rights are present and the squares between kings and rooks
// are empty, so castling is part of the work measured.
const char kKiwipete[] = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Ply 1's list starts at Tree[0] and ply 0's is empty. TreePtr[2], the end of ply 1's list, is
// left to the callers, who must set it to TreePtr[1] before generating.
void Setup(const char* fen) {
    zarnikchess_init();
    ParseEPD(fen);
    NewPosition();
    TreePtr[1] = TreePtr[0] = Tree;
}

void BM_GenMoves(benchmark::State& state) {
    Setup(kKiwipete);
    for (auto _ : state) {
        // Empties the list. GenMoves(1) moves TreePtr[2] past what it adds, so without this each
        // pass would append to the last and in time run off the end of Tree.
        TreePtr[2] = TreePtr[1];
        GenMoves(1);
        benchmark::DoNotOptimize(TreePtr[2]);
    }
    state.SetItemsProcessed(state.iterations() * (TreePtr[2] - TreePtr[1]));
}
BENCHMARK(BM_GenMoves);

// The time beyond BM_GenMoves is the cost of the legality filter, which drops moves by shortening
// the same list.
void BM_GenMovesAndFilter(benchmark::State& state) {
    Setup(kKiwipete);
    for (auto _ : state) {
        TreePtr[2] = TreePtr[1];
        GenMoves(1);
        FilterIllegalMoves(1);
        benchmark::DoNotOptimize(TreePtr[2]);
    }
}
BENCHMARK(BM_GenMovesAndFilter);

// The same number as BM_GenMovesAndFilter's list, counted without one.
void BM_CountLegalMoves(benchmark::State& state) {
    Setup(kKiwipete);
    int n = 0;
    // The assignment keeps the last count for use after the loop, where it is the number of items
    // in one pass.
    for (auto _ : state) benchmark::DoNotOptimize(n = CountLegalMoves());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CountLegalMoves);

// The list is built once, untimed, and stays valid because each move is taken back before the next
// is made.
void BM_MakeUnmake(benchmark::State& state) {
    Setup(kKiwipete);
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    int s = board.sideToMove;
    for (auto _ : state) {
        for (TreeLeaf* p = TreePtr[1]; p < TreePtr[2]; p++) {
            // UnmakeMove is given the side to move after the move, hence s ^ 1: for white's moves
            // the pair is MakeMove(0, ...) and UnmakeMove(1, ...).
            MakeMove(s, &p->move);
            UnmakeMove(s ^ 1, &p->move);
        }
    }
    state.SetItemsProcessed(state.iterations() * (TreePtr[2] - TreePtr[1]));
}
BENCHMARK(BM_MakeUnmake);

void BM_SqAtakd(benchmark::State& state) {
    Setup(kKiwipete);
    for (auto _ : state)
        for (int sq = 0; sq < 64; sq++) benchmark::DoNotOptimize(SqAtakd(sq, SIDE_BLACK));
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_SqAtakd);

// The captures are generated once, untimed, and are not filtered for legality; no move is made
// here before SwapOff is called.
void BM_SwapOffCaptures(benchmark::State& state) {
    Setup(kKiwipete);
    TreePtr[2] = TreePtr[1];
    GenCaptures(1);
    for (auto _ : state)
        for (TreeLeaf* p = TreePtr[1]; p < TreePtr[2]; p++)
            benchmark::DoNotOptimize(SwapOff(p->move));
    state.SetItemsProcessed(state.iterations() * (TreePtr[2] - TreePtr[1]));
}
BENCHMARK(BM_SwapOffCaptures);

void BM_Perft(benchmark::State& state) {
    Setup(kKiwipete);
    std::uint64_t nodes = 0;
    // nodes sums every pass, and the rate counter then divides that sum by the elapsed time.
    for (auto _ : state) nodes += Perft(static_cast<int>(state.range(0)));
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Perft)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
