// Depth reached in a fixed time: searches each bench position as "st
// SECONDS" then "go" would (no book, no time control) and prints the last
// iteration completed, the nodes and the time. Build and run with
// tools/depth-in-time.sh.
//
// Usage: depth-in-time [SECONDS]
#include <cstdio>
#include <cstdlib>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/records/epd.h"
#include "engine/search/bench.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "tools/st_search.h"

int main(int argc, char** argv) {
    const float seconds = argc > 1 ? static_cast<float>(std::atof(argv[1])) : 1.0f;
    zarnikchess_init();
    bookmode = BOOK_OFF;
    int sum = 0, counted = 0;
    for (int i = 0; i < BenchPositionCount; i++) {
        if (ParseEPD(BenchPositions[i]) != 0) continue;
        SearchAsSt(seconds);
        // A search stopped by the clock has not finished its last iteration.
        const int done = (flags & FLAG_TIME_UP) ? Idepth - 1 : Idepth;
        std::printf("Position %2d: depth %2d  %9ld nodes  %.2f s\n", i + 1, done,
                    NodeCnt + QuiesCnt, ElapsedTime);
        sum += done;
        counted++;
    }
    if (counted) std::printf("Mean depth %.2f over %d positions\n", double(sum) / counted, counted);
    return 0;
}
