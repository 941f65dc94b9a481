// Test-suite runner: for each EPD record of a file, sets up the position,
// searches it as "st SECONDS" then "go" would (no book, no time control),
// and compares the move played with the record's bm moves. Prints the
// failures and the count solved. Build and run with tools/wac.sh.
//
// Usage: wac-solve FILE [SECONDS [FIRST [COUNT]]]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/records/epd.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "engine/search/solve.h"
#include "tools/st_search.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wac-solve FILE [SECONDS [FIRST [COUNT]]]\n");
        return 2;
    }
    const float seconds = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 1.0f;
    const int first = argc > 3 ? std::atoi(argv[3]) : 1;
    const int count = argc > 4 ? std::atoi(argv[4]) : 1000000;
    std::FILE* in = std::fopen(argv[1], "r");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    zarnikchess_init();
    bookmode = BOOK_OFF;
    char line[512];
    int n = 0, tried = 0, solved = 0;
    long long nodes = 0;
    double time = 0;
    while (std::fgets(line, sizeof line, in)) {
        if (line[0] == '\n' || line[0] == '#') continue;
        n++;
        if (n < first || n >= first + count) continue;
        if (ParseEPD(line) != 0) {
            std::printf("%d: does not parse\n", n);
            continue;
        }
        SearchAsSt(seconds);
        tried++;
        nodes += NodeCnt + QuiesCnt;
        time += ElapsedTime;
        if (SolutionHasMove(solution, Game[GameCnt].san)) {
            solved++;
        } else {
            std::printf("%d %s: played %s, bm %s\n", n, id, Game[GameCnt].san, solution);
        }
        std::fflush(stdout);
    }
    std::printf("Solved %d of %d (%.0f nodes/second)\n", solved, tried,
                time > 0 ? nodes / time : 0);
    return 0;
}
