// Positions as EPD/FEN text: parsing, saving, reading EPD files.
#pragma once

#include <cstddef>
#include <string>

#include "engine/board/board.h"
#include "engine/board/game_record.h"

// Texts of the "id" and "bm" operations of the position last parsed.
extern char id[32];
extern char solution[64];

// Of the EPD file opened last by ReadEPDFile or LoadEPD: the number of the
// last record read (records are numbered by lines, refused ones too), and
// how many records were refused since it was opened.
extern int EPDRecord;
extern int EPDRefused;

// Sets up board from an EPD or FEN text: placement, side, castling, en
// passant, then either the two FEN counters (kept for EPDCounters) or EPD
// operations.
// Returns 0 when understood; 1 when the text is malformed or the position
// fails ValidateBoard (kings, the king the side to move could take, castling
// rights without king and rook at home, an en-passant square without the pawn
// beyond it) or has a man on its en-passant square. On 1 the board and the
// keys are left as they were. GameCnt and flags are not touched: callers
// starting a game call NewPosition.
int ParseEPD(const char* text);

// Why the last ParseEPD call refused its text ("bad piece placement", "not
// one king per side", ...); "" after a text it accepted.
const char* EPDRefusal();

// Writes the current position's four FEN fields (placement, side, castling,
// en passant) into out; returns the characters written.
int BoardEPD(char* out, std::size_t size);

// The FEN piece-placement field of letters (a FEN letter for each square,
// a1 = 0, or 0 where the square is empty).
std::string FenPlacement(const char letters[64]);

// The counters of the text ParseEPD last accepted ({0, 1} when it had none).
const MoveCounters& EPDCounters();

// A new game record from the position ParseEPD just set up (NewPosition),
// starting from the counters its text gave.
void SetUpGameFromEPD();

// The FEN of position (BoardEPD's four fields, then the counters) into out
// (size bytes, 100 is ample).
void BoardFEN(const BoardSnapshot& position, const MoveCounters& counters, char* out,
              std::size_t size);

// Appends the current position to the file named by the first word of text
// (created if needed), as "<fen> bm 1; id 1;". Returns 0, or 1 with a
// message saying why when the file cannot be written; then an existing file
// is cut back to its old length and a file this call created is removed.
int SaveEPD(const char* text);

// mode 0: reads the next record that sets up a position from the open file
// (opening path when none is open) and prints its id and best move; mode 2:
// the same without the id line; mode 1: closes the file. Returns 1 when a
// position was set up. Lines end at their line feeds whatever bytes they
// hold; each record refused on the way (it does not parse, fails the
// position checks, holds a NUL byte or runs past 255 bytes) is said with its
// number and why ("EPD record 6 of wac.epd refused: not one king per side"),
// blank lines are passed over, and a line of more than 1 MB stops the
// reading. At the end the file is closed.
int ReadEPDFile(const char* path, int mode);

// "FILE [N]" sets up record N of FILE (default 1; records are numbered by
// lines, so a refused record still counts), shows the board and starts a
// new game record; "next" the next record of the open file that sets up
// (past its end, or with no file loaded, nothing is opened: that is said).
// Returns 0 when a position was set up, 1 otherwise (with a message; a
// refused record N is said with why, and the board stays as it was).
int LoadEPD(const char* text);

// 1 if board has one king per side, the side to move cannot take the other
// king, the en-passant square has the pawn beyond it, and every castling
// right has its king and rook at home; else 0.
int ValidateBoard();

// What ValidateBoard finds wrong ("the side to move can take the king", ...),
// or null when nothing.
const char* BoardFault();
