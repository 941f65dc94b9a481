// What the console program needs around the command language: reading a
// command line safely and the lines it prints for the engine's messages.
#pragma once

#include <cstddef>
#include <cstdio>

// Results of ReadCommandLine.
constexpr int LINE_OK = 0;        // buf holds the line, without its line feed
constexpr int LINE_END = 1;       // end of input, nothing read
constexpr int LINE_TOO_LONG = 2;  // more than size - 1 characters; consumed, buf empty
constexpr int LINE_BAD_BYTE = 3;  // a control character or non-ASCII byte; consumed, buf empty

// Reads one line from in into buf (size bytes, terminator included). A
// carriage return before the line feed is dropped; tabs are kept. A line
// that cannot be used is read to its end, so the next call starts on the
// next line; *column then gets the 1-based position of the first bad byte
// (LINE_BAD_BYTE) or 0.
int ReadCommandLine(FILE* in, char* buf, size_t size, int* column);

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
