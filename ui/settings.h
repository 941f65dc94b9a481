// The interface's settings and shared state (the record VORKA) and the
// settings file HOME/vorka.cfg of key=value lines.
#pragma once

#include <cstdio>

struct VorkaSettings {
    char home_dir[128];       // folder of the settings, save/ and scr/ (ui/folders.h)
    char edit_filename[128];  // game file name shown in the menu and used for saving
    int cursor_x[2];          // cursor 0 (piece) and 1 (destination), column 0-7 from the left
    int cursor_y[2];          // row 0-7 from the top
    int cursor_index;         // which cursor the joystick moves
    int black_color;          // 16-bit screen pixel values
    int white_color;
    int select_color;
    int valid_color;
    int last_color;
    int chess_player_color;  // side the person plays: 0 white, 1 black
    int chess_side_color;    // 0 white at the bottom, 1 black at the bottom
    int chess_level;         // kept and written back, never applied
    int chess_book;          // book mode 0-4
    int chess_search_depth;  // fixed depth, 0 none
    int chess_game_mode;     // 0 person vs engine, 1 person vs person, 2 engine vs engine
    int chess_show_coord;
    int chess_last_move;
    int psp_cpu_clock;       // MHz
    int screenshot_request;  // set by the menu, served by the game loop
    int screenshot_id;       // number of the next screenshot, 0-9
};
static_assert(sizeof(VorkaSettings) == 340);

extern VorkaSettings VORKA;

// Bounds the menu steps within; a value read from the file outside them is
// replaced by the default.
constexpr int PSP_GAME_MODE_LAST = 2;
constexpr int PSP_BOOK_MODE_LAST = 4;
constexpr int PSP_SEARCH_DEPTH_MAX = 11;
constexpr int PSP_CPU_CLOCK_MIN = 60;
constexpr int PSP_CPU_CLOCK_MAX = 260;

// The defaults of every setting (not home_dir, the cursors or screenshot_id).
// Needs the screen for the colours' pixel values.
void psp_settings_defaults();

// Reads HOME/vorka.cfg into VORKA; a missing file keeps the defaults.
// Always returns 0.
int psp_parse_configuration();
// Reads settings lines from an open stream (the file reader's core).
void psp_parse_configuration_stream(FILE* fp);

// Writes HOME/vorka.cfg from VORKA through a temporary file renamed over the
// old one. Returns 0 on success, 1 when any step fails (the old file stays).
int psp_save_configuration();

// A new game under the current settings. Returns 0.
int psp_global_reset();
