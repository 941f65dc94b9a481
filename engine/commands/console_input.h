// The console's input: standard input read through a buffer of its own, so
// "is a whole line waiting" is answered from what has arrived, and the
// lines read while the engine thinks, kept for after the move. Both console
// loops (xboard and UCI) read through here and nowhere else.
#pragma once

#include <cstddef>
#include <string>

#include "engine/records/line_reader.h"

// Sets the streams up: standard output line by line, so each reply reaches
// a GUI whole and at once; standard input is read here, not through stdio.
void ConsoleInputStart();

// The input is a regular file: every line of it has already arrived.
bool ConsoleInputIsFile();

// True when reading a line now would not wait: a whole line, an over-long
// line or the end of the input has arrived. False once the end was read.
bool ConsoleLineWaiting();

// Reads the next line, waiting for it: ReadBoundedLine's results under
// COMMAND_LINE_RULES.
int ConsoleReadLine(char* buf, size_t size, int* column);

// A read has met the end of the input: nothing more will come.
bool ConsoleInputEnded();

// A line read while the engine thought, kept until the move is made.
struct HeldLine {
    int status;  // ConsoleReadLine's result
    int column;
    std::string text;
};

// The queue of held lines, oldest first.
void ConsoleHold(HeldLine line);
bool ConsoleHeldEmpty();
HeldLine& ConsoleHeldFront();
HeldLine ConsoleTakeHeld();
// The queue keeps no more lines: the readers then leave the input unread
// until it drains (nothing is lost, and a search goes on to its own end).
bool ConsoleHoldFull();
