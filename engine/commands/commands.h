// The engine's command language: the input line, the dispatcher, the
// message buffer and the handlers of the command words.
#pragma once

#include "engine/board/board.h"

// The current input line; parse_input cuts its trailing white space.
extern char inputstr[128];
// The engine's last message for the player; each xboard_printf replaces it.
extern char xboard_buffer[128];
// token[i] points at the (i+1)-th word of inputstr and runs on to the end of
// the line (token[1] is the whole argument text); a missing word is "".
extern char* token[3];

// Called with each message xboard_printf formats, after it is stored in
// xboard_buffer; null (the default) for none. The console prints them.
extern void (*xboard_sink)(const char* message);

// Formats into xboard_buffer (at most 127 characters), replacing the
// previous message, then hands it to xboard_sink.
void xboard_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 if the first white-space-delimited word of text equals the first word
// of word, else 0. An empty text matches nothing.
int tokeneq(const char* text, const char* word);

// Tokenizes inputstr and runs its command, or plays it as a move of the
// side to move (the echo "%3d. %s" goes to the message buffer and
// FLAG_ENGINE_TURN is set). Returns 0 when a command ran or a move was
// played, 1 when the line was neither ("Illegal move %s").
int parse_input();

// A command word and its handler. The handlers are declared by group in
// game_commands.h, info_commands.h and record_commands.h; commands.cpp holds
// the one table, in word order.
struct CommandEntry {
    const char* word;
    void (*handler)();
};
// The joined table, ended by a row with a null word.
extern const CommandEntry* const commands;

// Time control and ratings, set by the commands and read by the search.
extern int TCMove;          // moves per time control
extern float TCTime;        // minutes per time control
extern float TCinc;         // increment in seconds; also "st"'s seconds per move
extern int suddendeath;     // 1 when the control has no move count
extern int MoveLimit[2];    // per side, moves left to the next control
extern float TimeLimit[2];  // per side, seconds left on the clock
extern int myrating;
extern int opprating;
// The whole flags word saved when analyze mode starts.
extern unsigned int preanalyze_flags;
