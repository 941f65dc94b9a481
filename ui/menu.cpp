/*
 * Draws the main menu, polls the buttons and turns each press into a changed setting or a command.
 * psp_main_menu loads eight settings from VORKA into the copies below, the switch on cur_menu_id
 * edits those copies, and psp_main_menu_validate carries them back. The game file name and the
 * screenshot number have no copy and are read from VORKA directly. While keyboard_open is set,
 * presses go to keyboard_input instead of the menu. Messages are drawn over a freshly drawn menu,
 * and the waits for released buttons keep one press from counting twice.
 */
#include "ui/menu.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/records/pgn.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "platform/clock.h"
#include "platform/controller.h"
#include "ui/board_screen.h"
#include "ui/file_requester.h"
#include "ui/help.h"
#include "ui/keyboard.h"
#include "ui/settings.h"

// Equals MENU_BACK, so it has to follow when entries are inserted above that one.
int cur_menu_id = 15;  // "Back to game"

namespace {

// Each value is both a cur_menu_id and an index into MENU_ROWS, so the two lists must keep the
// same order, and a new entry also raises PSP_MENU_ENTRIES.
enum MenuEntry {
    MENU_FILENAME,
    MENU_GAME_MODE,
    MENU_PLAYER_COLOR,
    MENU_BOTTOM_COLOR,
    MENU_SHOW_COORD,
    MENU_LAST_MOVE,
    MENU_DEPTH,
    MENU_BOOK,
    MENU_CLOCK,
    MENU_SCREENSHOT,
    MENU_HELP,
    MENU_NEW_GAME,
    MENU_RESIGN,
    MENU_LOAD,
    MENU_SAVE,
    MENU_BACK,
    MENU_SAVE_CONFIG,
    MENU_EXIT,
};

struct MenuRow {
    const char* label;
    int y;
    int width;  // of the value shown after the label, 0 for none
};

// Lines are 10 pixels apart, the height of the font; the steps of 20 set Help, the commands and
// Exit apart.
constexpr MenuRow MENU_ROWS[PSP_MENU_ENTRIES] = {
    {"Filename         : ", 15, 26},
    {"Game mode        : ", 25, 15},
    {"Player color     : ", 35, 5},
    {"Bottom color     : ", 45, 5},
    {"Show coordinates : ", 55, 4},
    {"Show last move   : ", 65, 4},
    {"Search depth     : ", 75, 5},
    {"Book mode        : ", 85, 15},
    {"Clock frequency  : ", 95, 4},
    {"Save Screenshot  : ", 105, 4},
    {"Help", 125, 0},
    {"New game", 145, 0},
    {"Resign game", 155, 0},
    {"Load game", 165, 0},
    {"Save game", 175, 0},
    {"Back to game", 185, 0},
    {"Save config", 195, 0},
    {"Exit", 215, 0},
};

// A held button acts again once its time stamp is more than this past the last one handled.
constexpr std::uint32_t MENU_REPEAT_US = 150000;
// With the "_" cursor this makes 25 characters, inside the row's width of 26.
constexpr int FILENAME_SHOWN = 24;
// Leaves room for the closing zero in the 128 bytes of edit_filename.
constexpr int TYPED_NAME_MAX = 126;
// The labels are 19 characters of 6 pixels from x = 10, so they end at 124 and the values start
// just after.
constexpr int VALUE_X = 130;

// The menu's own copies, applied when it is left through an entry or SELECT.
int psp_cpu_clock = 200;
// These starting values last only until psp_main_menu reloads all eight copies from VORKA.
int chess_book = 1;
int chess_last_move = 1;
int chess_game_mode = 0;
int chess_search_depth = 0;
int chess_player_color = 0;
int chess_show_coord = 0;
int chess_side_color = 0;

// Cleared by the keyboard answers 1 and 2 and at each opening of the menu.
bool keyboard_open = false;

// Formats the menu's copy of a setting, not the one in VORKA, so an edit shows before it is
// applied. Commands give an empty text.
void value_text(int entry, char* out, std::size_t size) {
    static const char* const BOOK_NAMES[] = {"off", "random", "best", "worst"};
    switch (entry) {
        case MENU_FILENAME: {
            // A long name shows its tail, where typing and deleting happen: of 30 characters the
            // first 6 are left out.
            const std::size_t len = std::strlen(VORKA.edit_filename);
            const char* shown = len > FILENAME_SHOWN ? VORKA.edit_filename + len - FILENAME_SHOWN
                                                     : VORKA.edit_filename;
            std::snprintf(out, size, "%s%s", shown, cur_menu_id == MENU_FILENAME ? "_" : "");
            break;
        }
        case MENU_GAME_MODE:
            std::snprintf(out, size, "%s",
                          chess_game_mode == 0   ? "Human vs GP2X"
                          : chess_game_mode == 1 ? "Human vs Human"
                                                 : "GP2X vs GP2X");
            break;
        case MENU_PLAYER_COLOR:
            std::snprintf(out, size, "%s", chess_player_color == 1 ? "black" : "white");
            break;
        case MENU_BOTTOM_COLOR:
            std::snprintf(out, size, "%s", chess_side_color == 1 ? "black" : "white");
            break;
        case MENU_SHOW_COORD:
            std::snprintf(out, size, "%s", chess_show_coord ? "yes" : "no");
            break;
        case MENU_LAST_MOVE: std::snprintf(out, size, "%s", chess_last_move ? "yes" : "no"); break;
        case MENU_DEPTH:
            // Depth 0 means no fixed depth and is shown as a word.
            if (chess_search_depth == 0)
                std::snprintf(out, size, "auto");
            else
                std::snprintf(out, size, "%d", chess_search_depth);
            break;
        case MENU_BOOK:
            // Mode 4 has no place in BOOK_NAMES and becomes "prefer"; the range test also keeps
            // the index inside the array.
            std::snprintf(out, size, "%s",
                          chess_book >= 0 && chess_book <= 3 ? BOOK_NAMES[chess_book] : "prefer");
            break;
        case MENU_CLOCK: std::snprintf(out, size, "%d", psp_cpu_clock); break;
        case MENU_SCREENSHOT: std::snprintf(out, size, "%d", VORKA.screenshot_id); break;
        default: out[0] = '\0'; break;
    }
}

// Returns right after the flip; the caller decides how long the text stays by pausing or waiting
// for a press.
void show_message(const char* text, int color) {
    psp_display_screen_menu();
    psp_sdl_back2_print(140, 160, text, color);
    psp_sdl_flip();
}

// Yellow for success, red for failure, then a pause so the text can be read before the menu or the
// game draws over it.
void show_result(bool ok, const char* good, const char* bad) {
    show_message(ok ? good : bad, ok ? psp_sdl_rgb(255, 255, 0) : psp_sdl_rgb(255, 0, 0));
    gp2x_ctrl_pause(1000);
}

// The two differ only for values other than 0 and 1: a 7 becomes 1 here but 0 in toggle_to_zero.
// The settings file can bring in such a value for the coordinates, where 7 shows as "yes" and so
// must turn to "no".
int toggle_to_one(int v) { return v == 0 ? 1 : v == 1 ? 0 : 1; }
int toggle_to_zero(int v) { return v == 0 ? 1 : 0; }

// What came of entry "Save game".
enum class SaveOutcome { SAVED, FAILED, BAD_NAME, CANCELLED };

// Works on VORKA.edit_filename in place, so the default name and the added suffix show up in the
// menu afterwards. The overwrite question is asked only when stat finds something at the path.
SaveOutcome save_game() {
    char* fname = VORKA.edit_filename;
    if (fname[0] == '\0') std::snprintf(fname, sizeof VORKA.edit_filename, "newgame");
    // A name that could leave "save/" is not used.
    if (!psp_file_name_allowed(fname)) return SaveOutcome::BAD_NAME;
    // The 5 counts ".pgn" and its closing zero: 123 characters still get the suffix, 124 do not. A
    // dot anywhere in the name, as in "game.1", also keeps it off.
    const std::size_t len = std::strlen(fname);
    // The suffix only when it fits; a name at the limit is saved as it stands.
    if (!std::strchr(fname, '.') && len + 5 <= sizeof VORKA.edit_filename)
        std::memcpy(fname + len, ".pgn", 5);
    // "/save/" takes 6 of the 8 extra bytes, so two full names of 127 characters and the closing
    // zero fit.
    char path[sizeof VORKA.home_dir + sizeof VORKA.edit_filename + 8];
    const int n = std::snprintf(path, sizeof path, "%s/save/%s", VORKA.home_dir, fname);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) return SaveOutcome::FAILED;
    int written;
    struct stat st;
    if (stat(path, &st) != 0) {
        written = psp_chess_save_pgn(path);
    } else {
        // Saving and appending give 0 on success, which is turned into an outcome below; a refusal
        // writes nothing.
        switch (psp_main_menu_confirm_overwrite()) {
            case 1: written = psp_chess_save_pgn(path); break;
            case 2: written = psp_chess_append_pgn(path); break;
            default: return SaveOutcome::CANCELLED;
        }
    }
    return written == 0 ? SaveOutcome::SAVED : SaveOutcome::FAILED;
}

// Applies the copies first, then waits for the buttons to be let go, so the press that chose the
// entry is not taken as a move on the board.
void leave_menu() {
    psp_main_menu_validate();
    psp_kbd_wait_no_button();
    psp_sdl_black_screen();
}

// Answers 1 and 2 close the keyboard and lower ones do nothing; the rest carry a character in
// their low 7 bits. Code 12 empties the name and 8 removes its last character.
void keyboard_input(int answer) {
    if (answer == 1 || answer == 2) {
        psp_kbd_wait_no_button();
        keyboard_open = false;
        return;
    }
    if (answer < 3) return;
    const int c = answer & 0x7F;
    char* fname = VORKA.edit_filename;
    const std::size_t len = std::strlen(fname);
    if (c > 32) {
        // The last character is accepted at length 125, which makes 126 and puts the closing zero
        // at index 126.
        if (len <= TYPED_NAME_MAX - 1) {
            fname[len] = static_cast<char>(c);
            fname[len + 1] = '\0';
        }
    } else if (c == 12) {
        fname[0] = '\0';
    } else if (c == 8 && len > 0) {
        fname[len - 1] = '\0';
    }
}

}  // namespace

bool psp_file_name_allowed(const char* fname) {
    // Refusing a leading dot also refuses "..", which has no slash for the next test to find.
    if (fname[0] == '\0' || fname[0] == '.') return false;
    return std::strpbrk(fname, "/\\") == nullptr;
}

int psp_chess_save_pgn(const char* path) { return PGNSaveToFile(path, nullptr, 0); }

// The last argument selects between replacing, 0, and appending, 1.
int psp_chess_append_pgn(const char* path) { return PGNSaveToFile(path, nullptr, 1); }

// Leaves the flip to the caller, which may first put the keyboard or a message on top.
void psp_display_screen_menu() {
    psp_sdl_blit_background();
    const int highlight = psp_sdl_rgb(0, 255, 255);
    for (int i = 0; i < PSP_MENU_ENTRIES; i++) {
        // The highlight is tested first, so Exit and Help lose their red and green while selected.
        const int color = i == cur_menu_id ? highlight
                          : i == MENU_EXIT ? psp_sdl_rgb(255, 0, 0)
                          : i == MENU_HELP ? psp_sdl_rgb(0, 255, 0)
                                           : psp_sdl_rgb(192, 192, 192);
        psp_sdl_back2_print(10, MENU_ROWS[i].y, MENU_ROWS[i].label, color);
        if (MENU_ROWS[i].width) {
            char value[160];
            value_text(i, value, sizeof value);
            string_fill_with_space(value, MENU_ROWS[i].width);
            psp_sdl_back2_print(VALUE_X, MENU_ROWS[i].y, value, color);
        }
    }
}

// Colour, depth and book go through their change functions, and only when they differ from VORKA,
// so leaving an untouched menu does not call them. The other settings are simply stored, and the
// clock is set each time.
void psp_main_menu_validate() {
    VORKA.psp_cpu_clock = psp_cpu_clock;
    if (chess_player_color != VORKA.chess_player_color) psp_chess_change_color(chess_player_color);
    if (chess_search_depth != VORKA.chess_search_depth)
        psp_chess_change_search_depth(chess_search_depth);
    if (chess_book != VORKA.chess_book) psp_chess_change_book(chess_book);
    VORKA.chess_game_mode = chess_game_mode;
    VORKA.chess_show_coord = chess_show_coord;
    VORKA.chess_last_move = chess_last_move;
    VORKA.chess_side_color = chess_side_color;
    gp2xPowerSetClockFrequency(VORKA.psp_cpu_clock);
}

// A result other than 1 and -1 gives no message; like a failure it returns 0, which keeps the menu
// open.
int psp_main_menu_load_game() {
    const int result = psp_fmgr_menu_load(1);
    if (result == 1) {
        show_result(true, "File loaded !", "");
        return 1;
    }
    if (result == -1) show_result(false, "", "Can't load file !");
    return 0;
}

int psp_main_menu_confirm_overwrite() {
    show_message("X overwrite B append A cancel", psp_sdl_rgb(255, 0, 0));
    const std::uint32_t b = psp_kbd_wait_press();
    // The order of the tests settles a double press: X with B overwrites.
    if (b & CTRL_X) return 1;
    if (b & CTRL_B) return 2;
    if (b & CTRL_A) return 0;
    psp_kbd_wait_no_button();
    return 0;
}

// When X was not pressed, the wait for release keeps the same press from acting on the menu again.
void psp_main_menu_exit() {
    show_message("press X to confirm !", psp_sdl_rgb(255, 0, 0));
    if (psp_kbd_wait_press() & CTRL_X) psp_sdl_exit(0);
    psp_kbd_wait_no_button();
}

int psp_main_menu() {
    // The press that opened the menu must be over before the first one is read.
    psp_kbd_wait_no_button();
    // Reloading here drops edits left in the copies by an earlier visit that ended with A.
    psp_cpu_clock = VORKA.psp_cpu_clock;
    chess_search_depth = VORKA.chess_search_depth;
    chess_game_mode = VORKA.chess_game_mode;
    chess_book = VORKA.chess_book;
    chess_show_coord = VORKA.chess_show_coord;
    chess_last_move = VORKA.chess_last_move;
    chess_player_color = VORKA.chess_player_color;
    chess_side_color = VORKA.chess_side_color;
    keyboard_open = false;

    std::uint32_t last_buttons = 0, last_time = 0;
    for (;;) {
        psp_display_screen_menu();
        if (keyboard_open) {
            tovik_moveTo(-30, -30);
            tovik_render();
        }
        psp_sdl_flip();

        ctrl_data c;
        for (;;) {
            gp2xCtrlPeekBufferPositive(&c, 1);
            // Only the low 16 bits decide whether the buttons changed; the full word is used for
            // the actions further down.
            const std::uint32_t b = c.buttons & 0xFFFF;
            // A change is handled at once and a steady state after the repeat interval, so the
            // menu is also redrawn while nothing is pressed.
            if (b != last_buttons || c.time_stamp - last_time > MENU_REPEAT_US) break;
            gp2x_ctrl_idle_wait();
        }
        last_buttons = c.buttons & 0xFFFF;
        last_time = c.time_stamp;
        const std::uint32_t b = c.buttons;

        // Also over the keyboard, whose keys START, L and R are.
        gp2x_ctrl_leave_on_chord(b);
        if (keyboard_open) {
            keyboard_input(tovik_readInput(b));
            continue;
        }
        // Either button runs a command; for a setting X steps up and B down, and X wins when both
        // are held.
        if (b & (CTRL_X | CTRL_B)) {
            const int step = (b & CTRL_X) ? 1 : -1;
            switch (cur_menu_id) {
                case MENU_FILENAME:
                    // B deletes the last character; X has no effect on this row.
                    if (step < 0) {
                        const std::size_t len = std::strlen(VORKA.edit_filename);
                        if (len > 0) VORKA.edit_filename[len - 1] = '\0';
                    }
                    break;
                // Adding 3 keeps the sum from going negative: B on mode 0 gives (0 + 3 - 1) % 3 =
                // 2.
                case MENU_GAME_MODE: chess_game_mode = (chess_game_mode + 3 + step) % 3; break;
                case MENU_PLAYER_COLOR:
                    chess_player_color = toggle_to_one(chess_player_color);
                    break;
                case MENU_BOTTOM_COLOR: chess_side_color = toggle_to_one(chess_side_color); break;
                case MENU_SHOW_COORD: chess_show_coord = toggle_to_zero(chess_show_coord); break;
                case MENU_LAST_MOVE: chess_last_move = toggle_to_zero(chess_last_move); break;
                case MENU_DEPTH:
                    // X on the maximum, 11, goes back to 0, "auto".
                    if (step > 0)
                        chess_search_depth =
                            chess_search_depth < PSP_SEARCH_DEPTH_MAX ? chess_search_depth + 1 : 0;
                    else
                        // From "auto" B wraps to the deepest setting, as X reaches it.
                        chess_search_depth =
                            chess_search_depth > 0 ? chess_search_depth - 1 : PSP_SEARCH_DEPTH_MAX;
                    break;
                // Five modes wrap both ways: X on 4 gives 10 % 5 = 0, B on 0 gives 4.
                case MENU_BOOK: chess_book = (chess_book + 5 + step) % 5; break;
                case MENU_CLOCK:
                    // Stops at the limits instead of wrapping: 255 steps to 265 and is cut to 260.
                    psp_cpu_clock += 10 * step;
                    if (psp_cpu_clock > PSP_CPU_CLOCK_MAX) psp_cpu_clock = PSP_CPU_CLOCK_MAX;
                    if (psp_cpu_clock < PSP_CPU_CLOCK_MIN) psp_cpu_clock = PSP_CPU_CLOCK_MIN;
                    break;
                case MENU_SCREENSHOT:
                    // Only a request; the game loop serves it once the menu is closed.
                    VORKA.screenshot_request = 1;
                    leave_menu();
                    return 1;
                case MENU_HELP: psp_help_menu(); break;
                case MENU_NEW_GAME:
                    psp_chess_new_game();
                    leave_menu();
                    return 1;
                case MENU_RESIGN:
                    psp_chess_resign_game();
                    leave_menu();
                    return 1;
                case MENU_LOAD:
                    if (psp_main_menu_load_game()) {
                        leave_menu();
                        return 1;
                    }
                    break;
                case MENU_SAVE: {
                    const SaveOutcome saved = save_game();
                    // A cancelled overwrite gets no message, but the menu closes all the same.
                    if (saved != SaveOutcome::CANCELLED)
                        show_result(saved == SaveOutcome::SAVED, "File saved !",
                                    saved == SaveOutcome::BAD_NAME ? "Bad file name !"
                                                                   : "Can't save file !");
                    leave_menu();
                    return 1;
                }
                case MENU_BACK: leave_menu(); return 1;
                case MENU_SAVE_CONFIG:
                    // psp_save_configuration writes VORKA, so the copies must be applied first.
                    // Leaving with A afterwards no longer undoes them.
                    psp_main_menu_validate();
                    show_result(psp_save_configuration() == 0, "File saved !", "Can't save file !");
                    break;
                case MENU_EXIT: psp_main_menu_exit(); break;
                default: break;
            }
        } else if (b & CTRL_START) {
            keyboard_open = true;
            // The START that opened the keyboard must not close it again.
            psp_kbd_wait_no_button();
        } else if (b & CTRL_UP) {
            cur_menu_id = cur_menu_id > 0 ? cur_menu_id - 1 : PSP_MENU_ENTRIES - 1;
        } else if (b & CTRL_DOWN) {
            cur_menu_id = cur_menu_id < PSP_MENU_ENTRIES - 1 ? cur_menu_id + 1 : 0;
        } else if (b & CTRL_A) {
            // Leaves without psp_main_menu_validate, so edits to the copies are dropped; changes
            // to the file name stay, as they were made in VORKA itself.
            psp_kbd_wait_no_button();
            psp_sdl_black_screen();
            return 1;
        } else if (b & CTRL_SELECT) {
            leave_menu();
            return 1;
        }
    }
}
