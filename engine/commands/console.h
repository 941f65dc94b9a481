// What the console program needs around the command language: the lines it
// prints for the engine's messages and what a line during a search does.
// Its input is console_input.h's.
#pragma once

#include <cstddef>
#include <cstdio>

// The line the console prints for an engine message. In xboard mode the
// protocol's forms: "My move is e2e4" -> "move e2e4", "Illegal move e2e5" ->
// "Illegal move: e2e5", the game-end messages -> a result such as
// "1-0 {White mates}"; every other message, and everything outside xboard
// mode, is printed as it stands.
void ProtocolLine(const char* message, char* out, size_t size);

// What the console does with a command line that arrives while the engine
// thinks (analyzing: the search is analyze mode's, whose result is never
// played).
enum SearchLineAction {
    LINE_LATER,         // keep it for after the move: it needs the board the move leaves
    LINE_SKIP,          // xboard's "." in analysis: nothing to do
    LINE_MOVE_NOW,      // stop and play the best move so far, then obey it
    LINE_ABANDON,       // stop, play nothing, then obey it
    LINE_QUIT_AT_ONCE,  // end the program without a move
};
SearchLineAction ActionDuringSearch(const char* line, int analyzing);
