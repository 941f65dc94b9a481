// zarnik bench [DEPTH]: fixed-depth searches over the built-in positions;
// prints each position's nodes, the node total and the speed.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "apps/zarnik/subcommands.h"
#include "engine/board/init.h"
#include "engine/search/bench.h"

int BenchMain(int argc, char** argv) {
    int depth = BENCH_DEFAULT_DEPTH;
    if (argc > 1) {
        std::fprintf(stderr, "usage: zarnik bench [DEPTH]\n");
        return 2;
    }
    if (argc == 1) {
        errno = 0;
        char* end = nullptr;
        long d = std::strtol(argv[0], &end, 10);
        if (argv[0][0] < '0' || argv[0][0] > '9' || errno != 0 || *end != '\0' || d < 1 ||
            d > BENCH_MAX_DEPTH) {
            std::fprintf(stderr, "zarnik bench: DEPTH must be a whole number from 1 to %d\n",
                         BENCH_MAX_DEPTH);
            return 2;
        }
        depth = static_cast<int>(d);
    }
    zarnikchess_init();
    Bench(depth, stdout);
    return 0;
}
