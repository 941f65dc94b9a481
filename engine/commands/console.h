// What the console program needs around the command language: the lines it
// prints for the engine's messages and what a line during a search does.
// Its input is console_input.h's.
#pragma once

#include <cstddef>
#include <cstdio>

// The line the console prints for an engine message. In xboard mode the
// protocol's forms: "My move is e2e4" -> "move e2e4", "Illegal move e2e5" ->
// "Illegal move: e2e5" (a word that is no move: "Error (unknown command):
// sd"), the game-end messages -> a result such as
// "1-0 {White mates}"; every other message, and everything outside xboard
// mode, is printed as it stands.
void ProtocolLine(const char* message, char* out, size_t size);

// What a search is for, as far as the lines that arrive during it go.
enum SearchKind {
    SEARCH_OWN,       // the engine's move
    SEARCH_ANALYSIS,  // analyze mode's, whose result is never played
    SEARCH_PONDER,    // on the opponent's time, before the expected reply
};

// What the console does with a command line that arrives while the engine
// thinks.
enum SearchLineAction {
    LINE_LATER,         // keep it for after the move: it needs the board the move leaves
    LINE_SKIP,          // nothing to do
    LINE_STATUS,        // xboard's "." in analysis: answer with the search's status
    LINE_IN_PASSING,    // obey it now and think on ("ping", "time", "post" and the like)
    LINE_MOVE_NOW,      // stop and play the best move so far, then obey it
    LINE_ABANDON,       // stop, play nothing, then obey it
    LINE_QUIT_AT_ONCE,  // end the program without a move
};
SearchLineAction ActionDuringSearch(const char* line, SearchKind kind);

// 1 when text has the shape of a move (coordinates, SAN or castling), legal
// or not; xboard mode answers any other unknown word as an unknown command.
int LooksLikeMove(const char* text);
