// Stand-ins for engine operations that are still being built elsewhere, so
// the handheld game can be played and tested meanwhile. Each goes when the
// real one lands.
#include <cstdio>

#include "engine/board/board.h"
#include "engine/commands/commands.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/notation.h"
#include "engine/records/pgn.h"
#include "engine/search/iterate.h"
#include "ui/board_screen.h"

int (*KeyPressedHook)() = nullptr;
int (*SearchPollHook)() = nullptr;

int Repeat() {
    if (GameCnt - 3 < Game50) return 0;
    int count = 0;
    for (int i = GameCnt - 3; i >= Game50; i -= 2)
        if (Game[i].hashKey == HashKey) count++;
    return count;
}

// Plays the first legal move.
void Iterate() {
    const int side = board.sideToMove;
    flags = flags & ~(FLAG_TIME_UP);
    TreePtr[2] = TreePtr[1];
    GenMoves(1);
    FilterIllegalMoves(1);
    if (TreePtr[2] == TreePtr[1]) {
        if (!(flags & FLAG_GAME_ENDED))
            xboard_printf(SqAtakd(board.kingSquare[side], 1 - side) ? "Computer loses" : "Stalemate");
        flags = flags | (FLAG_TIME_UP | FLAG_GAME_ENDED);
        return;
    }
    int move = TreePtr[1]->move;
    SANMove(move, 1);
    MakeMove(side, &move);
    std::snprintf(Game[GameCnt].san, sizeof Game[GameCnt].san, "%s", SANmv);
    xboard_printf("My move is %s", AlgbrMove(move));
    flags = flags | (FLAG_TIME_UP);
    psp_chess_check_game_end();
}

int PGNSaveToFile(const char*, const char*, int) { return -1; }

int PGNReadFromFile(const char*) { return -1; }
