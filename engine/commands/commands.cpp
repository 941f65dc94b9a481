#include "engine/commands/commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "engine/commands/record_commands.h"
#include "engine/movegen/makemove.h"
#include "engine/records/notation.h"

char inputstr[128];
char xboard_buffer[128];
char* token[3] = {inputstr, inputstr, inputstr};
void (*xboard_sink)(const char* message) = nullptr;

namespace {

// The command words sort in the table's order, so the groups' rows are
// joined by sorting them; a word given twice fails to build.
template <std::size_t... N>
constexpr auto JoinCommandRows(const CommandEntry (&... groups)[N]) {
    std::array<CommandEntry, (N + ...) + 1> table{};
    std::size_t n = 0;
    ((std::copy(std::begin(groups), std::end(groups), table.begin() + n), n += N), ...);
    auto word = [](const CommandEntry& e) { return std::string_view(e.word); };
    std::sort(table.begin(), table.begin() + n,
              [&](const auto& a, const auto& b) { return word(a) < word(b); });
    table[n] = {nullptr, nullptr};
    return table;
}

constexpr auto kCommandTable =
    JoinCommandRows(kGameCommandRows, kInfoCommandRows, kRecordCommandRows);

constexpr bool WordsAreUnique() {
    for (std::size_t i = 1; kCommandTable[i].word; ++i)
        if (std::string_view(kCommandTable[i - 1].word) == kCommandTable[i].word) return false;
    return true;
}
static_assert(WordsAreUnique(), "a command word is given twice");
static_assert(std::string_view(kCommandTable[0].word) == "?");

}  // namespace

const CommandEntry* const commands = kCommandTable.data();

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
    if (GameRecordFull()) {
        xboard_printf("%s%s", RECORD_FULL_REFUSAL, token[0]);
        return 1;
    }
    PlayAndRecord(leaf->move);
    xboard_printf("%3d. %s", GameCnt + 1, token[0]);
    flags = flags | FLAG_ENGINE_TURN;
    return 0;
}
