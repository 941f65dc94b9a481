#include <cstdio>

#include "apps/zarnik/subcommands.h"

int PerftMain(int, char**) {
    std::fprintf(stderr, "perft: not built yet\n");
    return 2;
}
