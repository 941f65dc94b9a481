/*
 * Reads and writes the settings as key=value lines, with the table SETTING_KEYS driving both
 * directions. Reading stores each known key into VORKA and mends bad values at the end; a key the
 * file lacks keeps what VORKA held, so the defaults must be set before. Both directions build the
 * path from VORKA.home_dir, which has to be filled in first.
 */
#include "ui/settings.h"

#include <strings.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/safe_file.h"

VorkaSettings VORKA;

namespace {

// Matters only for writing; parse_value tells the two apart by the "0x".
enum Format { DECIMAL, HEX };

struct SettingKey {
    const char* key;
    // A pointer to member, so one loop can reach every listed field; it fits only fields of type
    // int.
    int VorkaSettings::*field;
    Format format;
};

// The file's keys in the order the writer puts them.
constexpr SettingKey SETTING_KEYS[] = {
    {"psp_cpu_clock", &VorkaSettings::psp_cpu_clock, DECIMAL},
    {"chess_game_mode", &VorkaSettings::chess_game_mode, DECIMAL},
    {"chess_level", &VorkaSettings::chess_level, DECIMAL},
    {"chess_book", &VorkaSettings::chess_book, DECIMAL},
    {"chess_search_depth", &VorkaSettings::chess_search_depth, DECIMAL},
    {"chess_player_color", &VorkaSettings::chess_player_color, DECIMAL},
    {"chess_side_color", &VorkaSettings::chess_side_color, DECIMAL},
    {"chess_show_coord", &VorkaSettings::chess_show_coord, DECIMAL},
    {"chess_last_move", &VorkaSettings::chess_last_move, DECIMAL},
    {"white_color", &VorkaSettings::white_color, HEX},
    {"black_color", &VorkaSettings::black_color, HEX},
    {"select_color", &VorkaSettings::select_color, HEX},
    {"valid_color", &VorkaSettings::valid_color, HEX},
    {"last_color", &VorkaSettings::last_color, HEX},
};
static_assert(sizeof(SETTING_KEYS) / sizeof(SETTING_KEYS[0]) == 14);

constexpr const char* SETTINGS_FILE = "/vorka.cfg";

// "/vorka.cfg" and its closing zero take 11 of the 16 bytes the callers add to the size of
// home_dir.
bool settings_path(char* out, std::size_t size) {
    const int n = std::snprintf(out, size, "%s%s", VORKA.home_dir, SETTINGS_FILE);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

// Cuts to the nearest limit where a plain cast would change the number: 3000000000 becomes
// 2147483647.
int clamp_to_int(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// "0x" and hexadecimal digits, else a decimal with optional blanks and sign;
// no digits give 0.
int parse_value(const char* text) {
    if (text[0] == '0' && text[1] == 'x') {
        const char* p = text + 2;
        if (!std::isxdigit(static_cast<unsigned char>(*p))) return 0;  // "0x-5" is no number either
        errno = 0;
        // Goes through unsigned because the writer prints an int that way: -1 is written as
        // 0xffffffff and reads back as -1. More than 32 bits also gives -1.
        const unsigned long long v = std::strtoull(p, nullptr, 16);
        return errno == ERANGE || v > 0xFFFFFFFFull ? -1
                                                    : static_cast<int>(static_cast<unsigned>(v));
    }
    errno = 0;
    const long long v = std::strtoll(text, nullptr, 10);
    return clamp_to_int(v);
}

// A value the interface cannot use goes back to its default, so the menu,
// the engine's per-ply arrays and the book modes only ever see valid ones.
// The clock is left as read: the clock setter ignores what it cannot use.
void mend_out_of_range() {
    VorkaSettings& v = VORKA;
    if (v.chess_player_color != 0 && v.chess_player_color != 1) v.chess_player_color = 0;
    if (v.chess_side_color != 0 && v.chess_side_color != 1) v.chess_side_color = 0;
    if (v.chess_game_mode < 0 || v.chess_game_mode > PSP_GAME_MODE_LAST) v.chess_game_mode = 0;
    if (v.chess_book < 0 || v.chess_book > PSP_BOOK_MODE_LAST) v.chess_book = 1;
    if (v.chess_search_depth < 0 || v.chess_search_depth > PSP_SEARCH_DEPTH_MAX)
        v.chess_search_depth = 0;
}

}  // namespace

void psp_parse_configuration_stream(FILE* fp) {
    char line[512];
    while (std::fgets(line, sizeof line, fp)) {
        // Both line ends are cut, so files with "\r\n" read the same.
        line[std::strcspn(line, "\n")] = '\0';
        line[std::strcspn(line, "\r")] = '\0';
        if (line[0] == '#') continue;
        char* eq = std::strchr(line, '=');
        if (!eq) continue;
        *eq = '\0';
        const int value = parse_value(eq + 1);
        for (const SettingKey& k : SETTING_KEYS) {
            // Case is ignored but blanks are not: "chess_book =2" matches no key. Unknown keys are
            // skipped, and of a repeated key the last one counts.
            if (strcasecmp(line, k.key) == 0) {
                VORKA.*(k.field) = value;
                break;
            }
        }
    }
    // Runs after the last line, so only the final value of each setting is checked.
    mend_out_of_range();
}

int psp_parse_configuration() {
    char path[sizeof VORKA.home_dir + 16];
    if (!settings_path(path, sizeof path)) return 0;
    FILE* fp = std::fopen(path, "r");
    if (!fp) return 0;
    psp_parse_configuration_stream(fp);
    std::fclose(fp);
    return 0;
}

int psp_save_configuration() {
    char path[sizeof VORKA.home_dir + 16];
    SafeFile file;
    // The path is tested first, so a cut-off one is never opened.
    if (!settings_path(path, sizeof path) || !SafeReplaceOpen(file, path)) return 1;
    bool ok = true;
    for (const SettingKey& k : SETTING_KEYS) {
        const int v = VORKA.*(k.field);
        const int n = k.format == HEX
                          ? std::fprintf(file.fp, "%s=0x%x\n", k.key, static_cast<unsigned>(v))
                          : std::fprintf(file.fp, "%s=%d\n", k.key, v);
        // A failed write is remembered rather than returned at once, so that SafeFileClose still
        // runs and learns of it.
        if (n < 0) ok = false;
    }
    return SafeFileClose(file, ok) ? 0 : 1;
}
