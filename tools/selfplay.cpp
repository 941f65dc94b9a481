// Fast self-play: GAMES games at a fixed DEPTH, each opened with a few
// random legal moves, every engine move checked against the legal moves of
// its position and the board checked after it. Meant for the sanitizer
// build (tools/selfplay.sh); prints a line per game and the totals.
//
// Usage: selfplay GAMES DEPTH [SEED]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/notation.h"
#include "engine/search/iterate.h"
#include "tests/support/engine_check.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: selfplay GAMES DEPTH [SEED]\n");
        return 2;
    }
    int games = std::atoi(argv[1]), depth = std::atoi(argv[2]);
    std::srand(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
    zarnikchess_init();
    bookmode = BOOK_OFF;
    int faults = 0;
    long moves = 0;
    for (int g = 0; g < games; g++) {
        flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
        InitVars();
        NewPosition();
        SearchDepth = depth;
        for (int i = 0; i < 6; i++) {
            int n = GenRootMoves();
            if (n == 0) break;
            int m = TreePtr[1][std::rand() % n].move;
            MakeMove(board.sideToMove, &m);
        }
        int half = 0;
        while (!(flags & FLAG_GAME_ENDED) && half < 400) {
            int n = GenRootMoves();
            std::string legal;
            for (TreeLeaf* t = TreePtr[1]; t < TreePtr[2]; t++)
                legal += std::string(AlgbrMove(t->move)) + " ";
            int before = GameCnt;
            Iterate();
            if (GameCnt == before) break;
            std::string played = AlgbrMove(Game[GameCnt].move);
            std::string bad = enginetest::CheckConsistency();
            if (n == 0 || legal.find(played + " ") == std::string::npos || !bad.empty()) {
                std::printf("game %d half-move %d: %s not legal or board unsound %s\n", g, half,
                            played.c_str(), bad.c_str());
                faults++;
                break;
            }
            half++;
            moves++;
        }
        std::printf("game %d: %d half-moves, %s\n", g, half, xboard_buffer);
    }
    std::printf("%d games, %ld engine moves, %d faults\n", games, moves, faults);
    return faults ? 1 : 0;
}
