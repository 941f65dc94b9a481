#include "engine/commands/commands.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "engine/movegen/makemove.h"
#include "engine/records/notation.h"

char inputstr[128];
char xboard_buffer[128];
char* token[3] = {inputstr, inputstr, inputstr};
void (*xboard_sink)(const char* message) = nullptr;

// The handlers of each word are in the file of their group; a row joins
// the table together with its handler.
const CommandEntry commands[] = {
    {"?", cmd_movenow},
    {"accepted", cmd_accepted},
    {"activate", cmd_activate},
    {"analyze", cmd_analyze},
    {"black", cmd_black},
    {"computer", cmd_computer},
    {"depth", cmd_depth},
    {"draw", cmd_draw},
    {"easy", cmd_easy},
    {"exit", cmd_exit},
    {"force", cmd_force},
    {"go", cmd_go},
    {"hard", cmd_hard},
    {"hash", cmd_hash},
    {"hashsize", cmd_hashsize},
    {"level", cmd_level},
    {"manual", cmd_manual},
    {"new", cmd_new},
    {"nopost", cmd_nopost},
    {"null", cmd_null},
    {"otim", cmd_otim},
    {"post", cmd_post},
    {"quit", cmd_quit},
    {"random", cmd_random},
    {"rejected", cmd_rejected},
    {"show", cmd_show},
    {"st", cmd_st},
    {"switch", cmd_switch},
    {"time", cmd_time},
    {"undo", cmd_undo},
    {"usage", cmd_usage},
    {"variant", cmd_variant},
    {"white", cmd_white},
    {"xboard", cmd_xboard},
    {nullptr, nullptr},
};

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void xboard_printf(const char* format, ...) {
    // Formatted apart first: an argument may point into xboard_buffer itself.
    char message[sizeof xboard_buffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::snprintf(xboard_buffer, sizeof xboard_buffer, "%s", message);
    if (xboard_sink) xboard_sink(xboard_buffer);
}

int tokeneq(const char* text, const char* word) {
    for (;; ++text, ++word) {
        if (!*text) return !*word || IsSpace(*word);
        if (!*word) return IsSpace(*text);
        if (IsSpace(*text)) return IsSpace(*word);
        if (IsSpace(*word) || *text != *word) return 0;
    }
}

int parse_input() {
    char* p = inputstr;
    char* last = nullptr;
    for (int i = 0; i < 3; ++i) {
        while (*p && IsSpace(*p)) ++p;
        token[i] = p;
        while (*p && !IsSpace(*p)) last = p++;
    }
    for (;;) {
        while (*p && IsSpace(*p)) ++p;
        if (!*p) break;
        while (*p && !IsSpace(*p)) last = p++;
    }
    if (last)
        last[1] = '\0';
    else
        inputstr[0] = '\0';

    for (const CommandEntry* c = commands; c->word; ++c) {
        if (tokeneq(token[0], c->word)) {
            c->handler();
            return 0;
        }
    }

    TreeLeaf* leaf = ValidateMove(token[0]);
    if (!leaf) {
        xboard_printf("Illegal move %s", token[0]);
        return 1;
    }
    // Past this the game history has no room left for the search above it.
    if (GameCnt >= GAME_PLAY_LIMIT) {
        xboard_printf("Illegal move (game record is full): %s", token[0]);
        return 1;
    }
    SANMove(leaf->move, 1);
    MakeMove(board.sideToMove, &leaf->move);
    std::snprintf(Game[GameCnt].san, sizeof Game[GameCnt].san, "%s", SANmv);
    // The slot may hold an engine move's time from an earlier line of play;
    // undo gives nothing back for a typed move.
    Game[GameCnt].elapsed = 0.0f;
    xboard_printf("%3d. %s", GameCnt + 1, token[0]);
    flags = flags | FLAG_ENGINE_TURN;
    return 0;
}
