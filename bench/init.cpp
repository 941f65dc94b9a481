// Engine start-up time and the memory the tables take.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/board/tables.h"
#include "engine/movegen/makemove.h"
#include "engine/records/epd.h"
#include "engine/search/hashtable.h"

namespace {

// PrintFootprint has already run the start-up once before any benchmark begins, so these passes
// time repeat calls, not the first one in the process.
void BM_zarnikchess_init(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(zarnikchess_init());
}
BENCHMARK(BM_zarnikchess_init)->Unit(benchmark::kMillisecond);

// Unlike the two benchmarks that follow, this one makes no zarnikchess_init() call of its own; it
// runs after the one in PrintFootprint.
void BM_InitRotAtak(benchmark::State& state) {
    for (auto _ : state) InitRotAtak();
}
BENCHMARK(BM_InitRotAtak)->Unit(benchmark::kMillisecond);

// The start-up stays outside the timed loop, so the figure is the cost of resetting to a new game
// alone.
void BM_InitVarsNewPosition(benchmark::State& state) {
    zarnikchess_init();
    for (auto _ : state) {
        InitVars();
        NewPosition();
    }
}
BENCHMARK(BM_InitVarsNewPosition)->Unit(benchmark::kMicrosecond);

// The text is a whole suite record, with bm and id operations after the four position fields, not
// a bare position.
void BM_ParseEPD(benchmark::State& state) {
    zarnikchess_init();
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseEPD(
            "r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - bm Bxc6; id \"WAC.011\";"));
}
BENCHMARK(BM_ParseEPD);

struct Entry {
    const char* name;
    size_t bytes;
};

void PrintFootprint() {
    // sizeof counts a table only while its declaration is an array with full bounds; one turned
    // into a pointer would count as a mere pointer. The factors 4 and 5 let one array stand for
    // several of the same size, so they must follow any change in that number.
    const Entry static_tables[] = {
        {"lzArray", sizeof lzArray},
        {"BitCount", sizeof BitCount},
        {"BitPosArray + NotBitPosArray", sizeof BitPosArray + sizeof NotBitPosArray},
        {"RankBit + FileBit", sizeof RankBit + sizeof FileBit},
        {"Ray", sizeof Ray},
        {"directions", sizeof directions},
        {"FromToRay", sizeof FromToRay},
        {"MoveArray", sizeof MoveArray},
        {"rotated constants (9 x 64)", sizeof r90 + sizeof r45 + sizeof r315 + sizeof Shift00 +
                                           sizeof Shift90 + sizeof Shift45 + sizeof Shift315 +
                                           sizeof Mask45 + sizeof Mask315},
        {"Rook00Atak + Rook90Atak", sizeof Rook00Atak + sizeof Rook90Atak},
        {"Bishop45Atak + Bishop315Atak", sizeof Bishop45Atak + sizeof Bishop315Atak},
        {"PassedPawnMask + IsolaniMask + SquarePawnMask",
         sizeof PassedPawnMask + sizeof IsolaniMask + sizeof SquarePawnMask},
        {"distance + taxicab", sizeof distance + sizeof taxicab},
        {"DistMap", sizeof DistMap},
        {"evaluation masks", sizeof mask_kr_trapped_w * 4 + sizeof stonewall + sizeof rings +
                                 sizeof boxes + sizeof boardhalf + sizeof boardside},
        {"hash keys", sizeof hashcode + sizeof ephash + 5 * sizeof Sidehash},
        {"Game history", sizeof Game},
        {"position before each move (MoveBefore)", sizeof MoveBefore},
        {"Tree", sizeof Tree},
    };
    size_t total = 0;
    std::printf("%-48s %10s\n", "table", "bytes");
    for (const Entry& e : static_tables) {
        std::printf("%-48s %10zu\n", e.name, e.bytes);
        total += e.bytes;
    }
    // The rows above need no start-up, but HashSize is read at run time, so it is taken only once
    // the engine has set itself up.
    zarnikchess_init();
    size_t tt = 2 * static_cast<size_t>(HashSize) * sizeof(HashSlot);
    size_t pt = 2 * PAWN_TABLE_ENTRIES * sizeof(PawnSlot);
    // The sizes in the label are fixed text, while the figure follows HashSize and the slot type:
    // 1024 slots of 20 bytes give 2 * 1024 * 20 = 40960. The pawn line below works the same way.
    std::printf("%-48s %10zu\n", "transposition tables (2 x 1024 x 20, default)", tt);
    std::printf("%-48s %10zu\n", "pawn tables (2 x 512 x 28)", pt);
    std::printf("%-48s %10zu\n\n", "total", total + tt + pt);
}

}  // namespace

// Replaces BENCHMARK_MAIN() so that the footprint is printed first. Initialize takes the flags it
// knows out of argv, so whatever is left counts as unrecognized and ends the program with 1.
int main(int argc, char** argv) {
    PrintFootprint();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
