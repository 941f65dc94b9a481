// Protocol replies, hints and taking back a move pair.
#include "engine/commands/info_commands.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/book/players.h"
#include "engine/commands/args.h"
#include "engine/commands/game_commands.h"
#include "engine/commands/record_commands.h"
#include "engine/movegen/movegen.h"
#include "engine/records/display.h"
#include "engine/records/epd.h"
#include "engine/records/notation.h"
#include "engine/records/pgn.h"
#include "engine/search/hashtable.h"

const char ENGINE_NAME[] = "Zarnik Chess";
const char ENGINE_VERSION[] = "5.07";

namespace {

// The book modes xboard's settings dialog offers: the words of "book", each
// mode once (not "on", which is "prefer" again).
bool OfferedInDialog(const BookWord& w) { return !tokeneq(w.word, "on"); }

// At least 1: the smallest table is far below a megabyte.
int HashMegabytes() {
    const int mb = static_cast<int>(HashSize * HASH_BYTES_PER_ENTRY >> 20);
    return mb > 1 ? mb : 1;
}

}  // namespace

void cmd_protover() {
    if (!(flags & FLAG_XBOARD)) return;
    std::printf(
        "feature setboard=1 analyze=1 ping=1 draw=0 sigint=0 sigterm=0 playother=1 colors=0 "
        "memory=1 variants=\"normal\" myname=\"%s %s\"\n",
        ENGINE_NAME, ENGINE_VERSION);
    // Hash size in megabytes of both tables: "memory" also sets it.
    std::printf("feature option=\"Hash -spin %d 1 %d\"\n", HashMegabytes(), HASH_MAX_MB);
    std::string combo;
    for (const BookWord& w : BOOK_WORDS) {
        if (!OfferedInDialog(w)) continue;
        if (!combo.empty()) combo += " /// ";
        if (w.mode == bookmode) combo += '*';
        combo += w.word;
    }
    std::printf("feature option=\"Book -combo %s\"\n", combo.c_str());
    std::printf("feature done=1\n");
    std::fflush(stdout);
}

void cmd_option() {
    // "option NAME=VALUE"; the name may hold blanks.
    const char* text = token[1];
    const char* eq = std::strchr(text, '=');
    const std::string option(text, eq ? static_cast<size_t>(eq - text) : std::strlen(text));
    const char* value = eq ? eq + 1 : "";
    if (option == "Hash") {
        int mb = 0;
        if (ReadInt(value, &mb) && mb >= 1) {
            ResizeHashMegabytes(mb);
            return;
        }
    } else if (option == "Book") {
        for (const BookWord& w : BOOK_WORDS)
            if (OfferedInDialog(w) && tokeneq(value, w.word)) {
                bookmode = static_cast<std::int16_t>(w.mode);
                return;
            }
    }
    std::printf("Error (unknown option or value): option %s\n", text);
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
    const int before = GameCnt;
    if (ParseEPD(token[1]) != 0) {
        if (flags & FLAG_XBOARD)
            std::printf("tellusererror Illegal position\n");
        else
            std::printf("Illegal position: %s\n", token[1]);
        std::fflush(stdout);
        return;
    }
    SetUpGameFromEPD();
    KeepGivenClocks(before);
}
