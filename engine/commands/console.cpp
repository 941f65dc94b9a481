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
    else if (StartsWith(message, "Illegal move "))
        std::snprintf(out, size, "Illegal move: %s", message + std::strlen("Illegal move "));
    else if (!std::strcmp(message, "Computer wins") || !std::strcmp(message, "Computer loses"))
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
    {"?", LINE_MOVE_NOW},      {"quit", LINE_QUIT_AT_ONCE}, {"exit", LINE_QUIT_AT_ONCE},
    {"force", LINE_ABANDON},   {"manual", LINE_ABANDON},    {"new", LINE_ABANDON},
    {"result", LINE_ABANDON},  {"setboard", LINE_ABANDON},  {"epd", LINE_ABANDON},
    {"undo", LINE_ABANDON},    {"remove", LINE_ABANDON},    {"white", LINE_ABANDON},
    {"black", LINE_ABANDON},   {"switch", LINE_ABANDON},    {"go", LINE_ABANDON},
    {"analyze", LINE_ABANDON}, {"edit", LINE_ABANDON},      {"load", LINE_ABANDON},
    {"epdload", LINE_ABANDON}, {"pgnload", LINE_ABANDON},   {"xboard", LINE_ABANDON},
};

}  // namespace

SearchLineAction ActionDuringSearch(const char* line, int analyzing) {
    while (*line == ' ' || *line == '\t') ++line;
    if (tokeneq(line, ".")) return analyzing ? LINE_SKIP : LINE_LATER;
    // Every other line ends an analysis: a move or "undo" changes the
    // position analysed, "exit" leaves analysis; only "quit" is more.
    if (analyzing) return tokeneq(line, "quit") ? LINE_QUIT_AT_ONCE : LINE_ABANDON;
    for (const StopWord& w : STOP_WORDS)
        if (tokeneq(line, w.word)) return w.action;
    return LINE_LATER;
}
