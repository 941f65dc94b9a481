// The one bounded line reader: command lines from the console and records
// from EPD files are read through it, whatever their bytes.
#pragma once

#include <cstddef>
#include <cstdio>

// Results of ReadBoundedLine.
constexpr int LINE_OK = 0;         // buf holds the line, without its line feed
constexpr int LINE_END = 1;        // end of input, nothing read
constexpr int LINE_TOO_LONG = 2;   // more than size - 1 characters; consumed, buf empty
constexpr int LINE_BAD_BYTE = 3;   // a byte the rules refuse; consumed, buf empty
constexpr int LINE_ABANDONED = 4;  // more than skipMax bytes without a line feed; not consumed

// Which bytes a line may hold and how far a bad line is read.
struct LineRules {
    // No control characters but tabs (commands); otherwise only NUL is refused.
    bool textOnly;
    // A line longer than this many bytes is left unread: reading stops; 0
    // reads every line to its end.
    long skipMax;
};
constexpr LineRules COMMAND_LINE_RULES = {true, 0};

// Where the bytes come from: the next one (as an unsigned char) or EOF.
using ByteSource = int (*)(void* from);

// Reads one line into buf (size bytes, terminator included). A carriage
// return right before the line feed or the end is dropped; elsewhere it is
// a byte like any other. A line that cannot be used is read to its end, so
// the next call starts on the next line, and the first fault found is the
// result; *column then gets the 1-based position of the first bad byte
// (LINE_BAD_BYTE) or 0.
int ReadBoundedLine(ByteSource next, void* from, char* buf, size_t size, int* column,
                    const LineRules& rules);

// The same over a stdio stream.
int ReadBoundedLine(FILE* in, char* buf, size_t size, int* column, const LineRules& rules);
