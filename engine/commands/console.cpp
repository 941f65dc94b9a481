#include "engine/commands/console.h"

#include <cstring>

#include "engine/board/board.h"
#include "engine/commands/commands.h"
#include "engine/search/engine_turn.h"

namespace {

bool StartsWith(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void ProtocolLine(const char* message, char* out, size_t size) {
    if (!(flags & FLAG_XBOARD)) {
        std::snprintf(out, size, "%s", message);
        return;
    }
    // Both "Computer wins" and "Computer loses" come when the side to move
    // has been mated.
    const char* mate = board.sideToMove == SIDE_WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
    if (StartsWith(message, "My move is "))
        std::snprintf(out, size, "move %s", message + std::strlen("My move is "));
    else if (StartsWith(message, RECORD_FULL_REFUSAL))
        std::snprintf(out, size, "%s", message);
    else if (StartsWith(message, "Illegal move ")) {
        const char* text = message + std::strlen("Illegal move ");
        std::snprintf(out, size,
                      LooksLikeMove(text) ? "Illegal move: %s" : "Error (unknown command): %s",
                      text);
    } else if (!std::strcmp(message, "Computer wins") || !std::strcmp(message, "Computer loses"))
        std::snprintf(out, size, "%s", mate);
    else if (!std::strcmp(message, "Stalemate"))
        std::snprintf(out, size, "1/2-1/2 {Stalemate}");
    else if (!std::strcmp(message, "Draw"))
        std::snprintf(out, size, "1/2-1/2 {Draw}");
    else if (!std::strcmp(message, GAME_RECORD_FULL))
        std::snprintf(out, size, "1/2-1/2 {%s}", GAME_RECORD_FULL);
    else
        std::snprintf(out, size, "%s", message);
}

namespace {

// The words that end the engine's own search, and how. Any other line waits
// until the move is made: the clocks ("time", "otim"), "post", "ping"
// (answered after the move, as it must follow every earlier reply) and the
// opponent's next move are all for the position after it.
struct StopWord {
    const char* word;
    SearchLineAction action;
};
constexpr StopWord STOP_WORDS[] = {
    {"?", LINE_MOVE_NOW},        {"quit", LINE_QUIT_AT_ONCE}, {"exit", LINE_QUIT_AT_ONCE},
    {"force", LINE_ABANDON},     {"manual", LINE_ABANDON},    {"new", LINE_ABANDON},
    {"result", LINE_ABANDON},    {"setboard", LINE_ABANDON},  {"epd", LINE_ABANDON},
    {"undo", LINE_ABANDON},      {"remove", LINE_ABANDON},    {"white", LINE_ABANDON},
    {"black", LINE_ABANDON},     {"switch", LINE_ABANDON},    {"go", LINE_ABANDON},
    {"analyze", LINE_ABANDON},   {"edit", LINE_ABANDON},      {"load", LINE_ABANDON},
    {"epdload", LINE_ABANDON},   {"pgnload", LINE_ABANDON},   {"xboard", LINE_ABANDON},
    {"playother", LINE_ABANDON},
};

// Words obeyed while analysing or pondering, without a new search: they
// change neither the position nor what is searched.
constexpr const char* IN_PASSING_WORDS[] = {
    "accepted", "rejected", "post",     "nopost", "time", "otim", "ping",
    "hard",     "random",   "computer", "rating", "ics",  "draw", "version",
};

bool InPassing(const char* line) {
    for (const char* w : IN_PASSING_WORDS)
        if (tokeneq(line, w)) return true;
    return false;
}

}  // namespace

SearchLineAction ActionDuringSearch(const char* line, SearchKind kind) {
    while (*line == ' ' || *line == '\t') ++line;
    if (kind == SEARCH_OWN) {
        if (tokeneq(line, ".")) return LINE_LATER;
        for (const StopWord& w : STOP_WORDS)
            if (tokeneq(line, w.word)) return w.action;
        return LINE_LATER;
    }
    if (tokeneq(line, "quit")) return LINE_QUIT_AT_ONCE;
    if (tokeneq(line, ".")) return kind == SEARCH_ANALYSIS ? LINE_STATUS : LINE_SKIP;
    if (InPassing(line)) return LINE_IN_PASSING;
    // "easy" only stops pondering; "?" asks nothing of a search that is not
    // for a move.
    if (tokeneq(line, "easy")) return kind == SEARCH_ANALYSIS ? LINE_IN_PASSING : LINE_ABANDON;
    if (tokeneq(line, "?")) return LINE_SKIP;
    // Every other line changes the position or ends the search: a move,
    // "undo", "new", "exit" (which leaves analysis), "force".
    return LINE_ABANDON;
}

int LooksLikeMove(const char* text) {
    // Castling, in letters or digits.
    for (const char* castle : {"O-O", "O-O-O", "0-0", "0-0-0", "o-o", "o-o-o"})
        if (tokeneq(text, castle)) return 1;
    // Otherwise a first word of move characters holding a square (what
    // follows it makes the move illegal, not the line a command).
    bool square = false;
    for (const char* p = text; *p && *p != ' ' && *p != '\t'; ++p) {
        if (!std::strchr("abcdefgh12345678KQRBNPqrbnx=+#!?-", *p)) return 0;
        if (*p >= 'a' && *p <= 'h' && p[1] >= '1' && p[1] <= '8') square = true;
    }
    return square ? 1 : 0;
}
