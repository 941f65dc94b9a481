// Positions as EPD/FEN text: parsing, saving, reading EPD files.
#pragma once

#include "engine/board/board.h"

// Texts of the "id" and "bm" operations of the position last parsed.
extern char id[32];
extern char solution[64];

// Sets up board from an EPD or FEN text: placement, side, castling, en
// passant, then either the two FEN counters (ignored) or EPD operations.
// Returns 0 when understood; 1 when the text is malformed or the position
// fails ValidateBoard (kings, the king the side to move could take, castling
// rights without king and rook at home, an en-passant square without the pawn
// beyond it) or has a man on its en-passant square. On 1 the board and the
// keys are left as they were. GameCnt and flags are not touched: callers
// starting a game call NewPosition.
int ParseEPD(const char* text);

// Appends the current position to the file named by the first word of text
// (created if needed), as "<fen> bm 1; id 1;". Returns 0, or 1 with a
// message when the file cannot be written; then an existing file is cut back
// to its old length and a file this call created is removed.
int SaveEPD(const char* text);

// mode 0: reads the next record that parses from the open file (opening path
// when none is open) and prints its id and best move; mode 2: the same,
// silently; mode 1: closes the file. Returns 1 when a position was set up.
// Lines end at their line feeds whatever bytes they hold; lines that do not
// parse, that hold a NUL byte or run past 255 bytes are skipped, and a line
// of more than 1 MB stops the reading. At the end the file is closed.
int ReadEPDFile(const char* path, int mode);

// "FILE [N]" sets up the N-th parsable record of FILE (default 1), shows the
// board and starts a new game record; "next" the next record of the open
// file. Returns 0 when a position was set up, 1 otherwise (with a message).
int LoadEPD(const char* text);

// 1 if board has one king per side, the side to move cannot take the other
// king, the en-passant square has the pawn beyond it, and every castling
// right has its king and rook at home; else 0.
int ValidateBoard();
