/*
 * Splits an input line into words and either runs the matching handler or plays the line as a
 * move. parse_input works on the global inputstr, which must be filled first, and leaves token
 * pointing into it, where the handlers find their arguments. While a position is being edited the
 * line goes to the editor; otherwise the command table is tried first and the move reader last, so
 * a word in the table is never taken for a move. Replies about moves go through xboard_printf,
 * which stores the text before the sink sees it.
 */
#include "engine/commands/commands.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "engine/commands/game_commands.h"
#include "engine/commands/info_commands.h"
#include "engine/commands/record_commands.h"
#include "engine/movegen/makemove.h"
#include "engine/records/notation.h"

char inputstr[128];
char xboard_buffer[128];
// inputstr starts zero-filled, so until a line is parsed all three read as empty words.
char* token[3] = {inputstr, inputstr, inputstr};
void (*xboard_sink)(const char* message) = nullptr;

namespace {

// One row a line, in word order, so a new word is one line in its place.
// clang-format off
constexpr CommandEntry COMMAND_TABLE[] = {
    {"?", cmd_movenow},
    {"accepted", cmd_accepted},
    {"activate", cmd_activate},
    {"analyze", cmd_analyze},
    {"bk", cmd_bk},
    {"black", cmd_black},
    {"book", cmd_book},
    {"computer", cmd_computer},
    {"depth", cmd_depth},
    {"draw", cmd_draw},
    {"easy", cmd_easy},
    {"edit", cmd_edit},
    {"epd", cmd_epd},
    {"epdload", cmd_load},
    {"epdsave", cmd_save},
    {"exit", cmd_exit},
    {"force", cmd_force},
    {"go", cmd_go},
    {"hard", cmd_hard},
    {"hash", cmd_hash},
    {"hashsize", cmd_hashsize},
    {"help", cmd_help},
    {"hint", cmd_hint},
    {"ics", cmd_ics},
    {"level", cmd_level},
    {"list", cmd_list},
    {"load", cmd_load},
    {"manual", cmd_manual},
    {"memory", cmd_memory},
    {"name", cmd_name},
    {"new", cmd_new},
    {"nopost", cmd_nopost},
    {"null", cmd_null},
    {"option", cmd_option},
    {"otim", cmd_otim},
    {"pgnload", cmd_pgnload},
    {"pgnsave", cmd_pgnsave},
    {"ping", cmd_ping},
    {"playother", cmd_playother},
    {"post", cmd_post},
    {"protover", cmd_protover},
    {"quit", cmd_quit},
    {"random", cmd_random},
    {"rating", cmd_rating},
    {"rejected", cmd_rejected},
    {"remove", cmd_remove},
    {"result", cmd_result},
    {"save", cmd_save},
    {"sd", cmd_sd},
    {"setboard", cmd_setboard},
    {"show", cmd_show},
    {"solve", cmd_solve},
    {"solveepd", cmd_solve},
    {"st", cmd_st},
    {"switch", cmd_switch},
    {"test", cmd_test},
    {"time", cmd_time},
    {"undo", cmd_undo},
    {"usage", cmd_usage},
    {"variant", cmd_variant},
    {"version", cmd_version},
    {"white", cmd_white},
    {"xboard", cmd_xboard},
    {nullptr, nullptr},
};
// clang-format on

// Strictly ascending, so no word is given twice.
constexpr bool InWordOrder() {
    // Compares neighbours from row 1 and stops at the null row, whose word must not reach
    // string_view. "epd" before "epdload" passes; two equal words fail because the test is strict.
    for (std::size_t i = 1; COMMAND_TABLE[i].word; ++i)
        if (!(std::string_view(COMMAND_TABLE[i - 1].word) < COMMAND_TABLE[i].word)) return false;
    return true;
}
static_assert(InWordOrder(), "the command table is out of word order or gives a word twice");

}  // namespace

const CommandEntry* const commands = COMMAND_TABLE;

namespace {

// The cast matters where char is signed: isspace is undefined for negative values other than EOF.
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

// Walks both in step until one word ends, then asks whether the other ends there too: "book add x"
// matches "book" at the blank, but "epdload" against "epd" meets the "l" and gives 0.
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
    // Words past the third are walked just to bring last to the final non-blank character, so the
    // cut below trims the tail that token[1] and token[2] run on to.
    for (;;) {
        while (*p && IsSpace(*p)) ++p;
        if (!*p) break;
        while (*p && !IsSpace(*p)) last = p++;
    }
    if (last)
        last[1] = '\0';
    else
        inputstr[0] = '\0';

    if (EditingPosition()) {
        EditLine(token[0]);
        return 0;
    }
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
    // Tested before the move is made, so a refusal leaves FLAG_ENGINE_TURN and the game as they
    // were.
    if (GameRecordFull()) {
        xboard_printf("%s%s", RECORD_FULL_REFUSAL, token[0]);
        return 1;
    }
    PlayAndRecord(leaf->move);
    xboard_printf("%3d. %s", GameCnt + 1, token[0]);
    flags = flags | FLAG_ENGINE_TURN;
    return 0;
}
