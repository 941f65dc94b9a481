// The main menu: ten settings and eight commands over the menu background,
// with the on-screen keyboard for the game file name.
#pragma once

// Number of entries and the highlighted one (kept between openings).
constexpr int PSP_MENU_ENTRIES = 18;
extern int cur_menu_id;

// Runs the menu until it is left; returns 1.
int psp_main_menu();
// Draws the menu without flipping.
void psp_display_screen_menu();
// Applies the menu's copies of the settings to VORKA and the engine.
void psp_main_menu_validate();
// The file requester for loading; 1 when a game was loaded, else 0.
int psp_main_menu_load_game();
// "X overwrite B append A cancel": 1 for X, 2 for B, 0 otherwise.
int psp_main_menu_confirm_overwrite();
// "press X to confirm !": X leaves the program, anything else returns.
void psp_main_menu_exit();

// The game to path, replacing or appending; 0 on success. A failure leaves
// the file as it was (see PGNSaveToFile).
int psp_chess_save_pgn(const char* path);
int psp_chess_append_pgn(const char* path);

// A file name the person may save under: not empty, no "/" or "\", not
// starting with ".", so a save stays inside "save/". Blanks are allowed:
// the requester lists and loads such names, so they must save back.
bool psp_file_name_allowed(const char* name);
