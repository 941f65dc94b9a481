// The file, book, player, help and self-test words. Adding a word: its
// handler in file_commands.cpp, book_commands.cpp or help_commands.cpp, and
// its row below.
#pragma once

#include "engine/commands/commands.h"

// The current log and game files, named by "name" ("log.%03d", "game.%03d").
extern char logfile[128];
extern char gamefile[128];

// Games and positions on disk; players and logs.
void cmd_pgnsave();
void cmd_pgnload();
void cmd_save();  // also "epdsave"
void cmd_load();  // also "epdload"
void cmd_epd();
void cmd_solve();  // also "solveepd"
void cmd_name();
void cmd_rating();
void cmd_list();

// The opening book.
void cmd_book();
void cmd_bk();

// Information and diagnostics.
void cmd_help();
void cmd_test();
void cmd_edit();

inline constexpr CommandEntry kRecordCommandRows[] = {
    {"bk", cmd_bk},          {"book", cmd_book},       {"edit", cmd_edit},
    {"epd", cmd_epd},        {"epdload", cmd_load},    {"epdsave", cmd_save},
    {"help", cmd_help},      {"list", cmd_list},       {"load", cmd_load},
    {"name", cmd_name},      {"pgnload", cmd_pgnload}, {"pgnsave", cmd_pgnsave},
    {"rating", cmd_rating},  {"save", cmd_save},       {"solve", cmd_solve},
    {"solveepd", cmd_solve}, {"test", cmd_test},
};
