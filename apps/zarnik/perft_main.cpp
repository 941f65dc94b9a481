// zarnik perft DEPTH [FEN]: counts the leaf nodes of the legal move tree,
// per root move, with the engine's own generator and make/unmake.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/zarnik/subcommands.h"
#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/movegen/perft.h"
#include "engine/records/epd.h"

namespace {

const char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

void Usage() { std::fprintf(stderr, "usage: zarnik perft DEPTH [FEN]\n"); }

// DEPTH as a whole decimal number in 0..PERFT_MAX_DEPTH, or -1.
int ParseDepth(const char* text) {
    if (text[0] < '0' || text[0] > '9') return -1;
    errno = 0;
    char* end = nullptr;
    long d = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || d > PERFT_MAX_DEPTH) return -1;
    return static_cast<int>(d);
}

// 1 when text has the four FEN fields, or six with the two counters as
// whole numbers; the position's own parser checks the fields themselves.
int FenShapeOk(const char* text) {
    const char* fields[7];
    size_t lens[7];
    int n = 0;
    for (const char* c = text; *c;) {
        while (*c == ' ' || *c == '\t') c++;
        if (!*c) break;
        if (n == 7) return 0;
        fields[n] = c;
        while (*c && *c != ' ' && *c != '\t') c++;
        lens[n] = static_cast<size_t>(c - fields[n]);
        n++;
    }
    if (n != 4 && n != 6) return 0;
    for (int i = 4; i < n; i++)
        for (size_t j = 0; j < lens[i]; j++)
            if (fields[i][j] < '0' || fields[i][j] > '9') return 0;
    return 1;
}

}  // namespace

int PerftMain(int argc, char** argv) {
    if (argc < 1) {
        Usage();
        return 2;
    }
    int depth = ParseDepth(argv[0]);
    if (depth < 0) {
        std::fprintf(stderr, "perft: bad depth \"%s\": give a whole number from 0 to %d\n", argv[0],
                     PERFT_MAX_DEPTH);
        return 2;
    }

    // The FEN may come as one argument or as several words.
    char fen[512];
    if (argc < 2) {
        std::snprintf(fen, sizeof fen, "%s", START_FEN);
    } else {
        size_t len = 0;
        fen[0] = '\0';
        for (int i = 1; i < argc; i++) {
            int n = std::snprintf(fen + len, sizeof fen - len, "%s%s", i > 1 ? " " : "", argv[i]);
            if (n < 0 || static_cast<size_t>(n) >= sizeof fen - len) {
                std::fprintf(stderr, "perft: FEN too long (at most %zu characters)\n",
                             sizeof fen - 1);
                return 2;
            }
            len += static_cast<size_t>(n);
        }
    }

    zarnikchess_init();
    // ParseEPD refuses a position that fails ValidateBoard as well.
    if (!FenShapeOk(fen) || ParseEPD(fen) != 0) {
        std::fprintf(stderr, "perft: not a valid FEN position: \"%s\"\n", fen);
        return 2;
    }

    std::printf("Key: %016llX\n", static_cast<unsigned long long>(HashKey));
    std::uint64_t nodes = PerftDivide(depth, stdout);
    std::printf("Nodes searched: %llu\n", static_cast<unsigned long long>(nodes));
    // A full disk or a closed pipe must not pass for a finished count.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "perft: cannot write the output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
