// The console engine: command lines from standard input, or a subcommand.
#include <cstring>

#include "apps/zarnik/subcommands.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "perft") == 0) return PerftMain(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return BenchMain(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "uci") == 0) return UciMain(argc - 2, argv + 2);
    return CommandLoopMain(argc - 1, argv + 1);
}
