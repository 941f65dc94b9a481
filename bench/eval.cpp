// Evaluations per second over the test suite's positions, with the full
// window and with narrow windows as the search uses them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/eval/eval.h"
#include "engine/records/epd.h"
#include "engine/search/hashtable.h"

namespace {

// One suite position as the globals hold it, to switch positions cheaply.
struct Saved {
    BoardSnapshot pos;
    int fullScore;
};

std::vector<Saved>& Suite() {
    static std::vector<Saved> positions = [] {
        zarnikchess_init();
        std::vector<Saved> out;
        std::ifstream in(std::string(ZARNIK_SOURCE_DIR) + "/tests/data/wac.epd");
        for (std::string line; std::getline(in, line);) {
            if (ParseEPD(line.c_str()) != 0) continue;
            NewPosition();
            Saved s;
            s.pos = TakeBoardSnapshot();
            s.fullScore = Evaluate(-32767, 32767);
            out.push_back(s);
        }
        return out;
    }();
    return positions;
}

void Load(const Saved& s) { RestoreBoardSnapshot(s.pos); }

// As a search starts: margins 150, no engine-side terms for either colour
// beyond those of the side the engine plays.
void StartSearch() {
    computer = computerplays = SIDE_WHITE;
    lazyscore[0] = lazyscore[1] = maxposnscore[0] = maxposnscore[1] = 150;
    RootPieces = 16;
    RootPawns = 16;
    EvalCall = EvalCnt = 0;
    TotalPawnHashCnt = GoodPawnHashCnt = 0;
    PTClear();
}

// offset: where the window lies from the position's full score;
// width: half its width. A full window when width is 0. missPawnTable:
// every pawn score is computed afresh.
void Run(benchmark::State& state, int offset, int width, bool missPawnTable) {
    auto& suite = Suite();
    StartSearch();
    size_t i = 0;
    for (auto _ : state) {
        const Saved& s = suite[i];
        Load(s);
        if (missPawnTable) {
            // Spoil just the two entries this position would hit.
            for (int c = 0; c < 2; c++)
                PawnTab[c][static_cast<std::uint32_t>(PawnHashKey) & PHashMask].phase = -100;
        }
        const int alpha = width ? s.fullScore + offset - width : -32767;
        const int beta = width ? s.fullScore + offset + width : 32767;
        benchmark::DoNotOptimize(Evaluate(alpha, beta));
        if (++i == suite.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["secondStage%"] = EvalCall ? 100.0 * EvalCnt / EvalCall : 0;
    state.counters["pawnHit%"] = TotalPawnHashCnt ? 100.0 * GoodPawnHashCnt / TotalPawnHashCnt : 0;
}

void BM_EvaluateFullWindow(benchmark::State& state) { Run(state, 0, 0, false); }
void BM_EvaluateNullWindowAtScore(benchmark::State& state) { Run(state, 0, 1, false); }
void BM_EvaluateNarrowWindowAbove(benchmark::State& state) { Run(state, 300, 25, false); }
void BM_EvaluateNarrowWindowFarBelow(benchmark::State& state) { Run(state, -1000, 25, false); }
void BM_EvaluateFullWindowPawnTableMiss(benchmark::State& state) { Run(state, 0, 0, true); }

// Copying a position in costs this much of each figure above.
void BM_LoadPositionOnly(benchmark::State& state) {
    auto& suite = Suite();
    size_t i = 0;
    for (auto _ : state) {
        Load(suite[i]);
        benchmark::ClobberMemory();
        if (++i == suite.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_EvaluateFullWindow);
BENCHMARK(BM_EvaluateNullWindowAtScore);
BENCHMARK(BM_EvaluateNarrowWindowAbove);
BENCHMARK(BM_EvaluateNarrowWindowFarBelow);
BENCHMARK(BM_EvaluateFullWindowPawnTableMiss);
BENCHMARK(BM_LoadPositionOnly);

}  // namespace

BENCHMARK_MAIN();
