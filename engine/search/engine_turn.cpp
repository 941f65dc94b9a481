#include "engine/search/engine_turn.h"

#include "engine/board/board.h"
#include "engine/commands/commands.h"
#include "engine/search/iterate.h"

const char GAME_RECORD_FULL[] = "Game record is full";

int EngineToMove() {
    return (flags & (FLAG_ENGINE_TURN | FLAG_FORCE | FLAG_GAME_ENDED)) == FLAG_ENGINE_TURN;
}

int PlayComputerMove() {
    int thought = 0;
    if (EngineToMove()) {
        xboard_buffer[0] = '\0';
        // The same limit a typed move meets: the search needs the rest of
        // the game history above it.
        if (GameCnt >= GAME_PLAY_LIMIT) {
            xboard_printf("%s", GAME_RECORD_FULL);
            flags = flags | FLAG_GAME_ENDED;
        } else {
            Iterate();
            thought = 1;
        }
        flags = flags & ~FLAG_ENGINE_TURN;
    }
    RealSide = board.sideToMove;
    RealGameCnt = GameCnt;
    return thought;
}
