#include <cstdio>

#include "apps/zarnik/subcommands.h"

int CommandLoopMain(int, char**) {
    std::fprintf(stderr, "command loop: not built yet\n");
    return 2;
}
