// Protocol replies, hints and taking back a move pair.
#include "engine/commands/info_commands.h"

#include <cstdio>

#include "engine/board/init.h"
#include "engine/book/players.h"
#include "engine/commands/game_commands.h"
#include "engine/commands/record_commands.h"
#include "engine/movegen/movegen.h"
#include "engine/records/display.h"
#include "engine/records/epd.h"
#include "engine/records/notation.h"
#include "engine/records/pgn.h"

const char ENGINE_NAME[] = "Zarnik Chess";
const char ENGINE_VERSION[] = "5.07";

void cmd_protover() {
    if (!(flags & FLAG_XBOARD)) return;
    std::printf(
        "feature setboard=1 analyze=1 ping=1 draw=0 sigint=0 variants=\"normal\" myname=\"%s %s\" "
        "done=1\n",
        ENGINE_NAME, ENGINE_VERSION);
    std::fflush(stdout);
}

void cmd_ping() {
    std::printf("pong %s\n", token[1]);
    std::fflush(stdout);
}

void cmd_version() { xboard_printf("Chess"); }

void cmd_hint() {
    if (flags & FLAG_GAME_ENDED) {
        std::printf("The game is over.\n");
    } else if (TreePtr[2] > TreePtr[1] && IsLegalMove(TreePtr[1]->move)) {
        // An empty list leaves a stale word in its first slot, hence the
        // length check before the word is trusted.
        const int move = TreePtr[1]->move;
        GenMoves(1);
        SANMove(move, 1);
        std::printf("Hint: %s\n", SANmv);
    } else {
        std::printf("No hint available at this time\n");
    }
    std::fflush(stdout);
}

void cmd_remove() {
    if (GameCnt < 0) {
        std::printf("No moves to undo! \n");
        return;
    }
    flags = flags & ~(FLAG_GAME_ENDED | FLAG_TIME_UP);
    UnmakeLastMove();
    if (GameCnt >= 0) {
        UnmakeLastMove();
        if (!(flags & FLAG_XBOARD)) ShowBoard();
    }
    PGNSaveToFile("game.log", "", 1);
}

void cmd_result() {
    // The game is over whatever the log does: no move may follow it.
    flags = flags | FLAG_GAME_ENDED;
    // The rest only when "name" has opened a log.
    if (ofp == stdout) return;
    std::fprintf(ofp, "result: %s\n", token[1]);
    CloseLog();
    std::printf("Save to %s\n", gamefile);
    PGNSaveToFile(gamefile, token[1], 1);
    DBRecordGame(name, token[1]);
}

void cmd_setboard() {
    // The parser keeps the previous position when it refuses the text.
    if (ParseEPD(token[1]) != 0) {
        if (flags & FLAG_XBOARD)
            std::printf("tellusererror Illegal position\n");
        else
            std::printf("Illegal position: %s\n", token[1]);
        std::fflush(stdout);
        return;
    }
    NewPosition();
}
