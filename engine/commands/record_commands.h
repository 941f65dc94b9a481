// The file, book, player, help and self-test words. Adding a word: its
// handler in file_commands.cpp, book_commands.cpp or help_commands.cpp, and
// its row in commands.cpp's table.
#pragma once

#include "engine/commands/commands.h"

// The current log and game files, named by "name" ("log.%03d", "game.%03d").
extern char logfile[128];
extern char gamefile[128];

// Closes the log opened by "name" (ofp back to standard output), saying on
// standard error when what was written to it did not all reach the file.
void CloseLog();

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

// The words "book" takes after it (besides "add"), tested in this order; "on"
// is another name for "prefer".
struct BookWord {
    const char* word;
    int mode;
    const char* said;
};
constexpr int BOOK_WORD_COUNT = 6;
extern const BookWord BOOK_WORDS[BOOK_WORD_COUNT];
void cmd_bk();

// Information and diagnostics.
void cmd_help();
void cmd_test();
void cmd_edit();
// After "edit", until its ".", each line is an edit sub-command: "#" clears
// the board, "c" changes the colour, "Pa4" places, "xa4" empties.
int EditingPosition();
void EditLine(const char* text);
