// Opening book: positions (by hash key) with the win/loss/draw record of the
// side that moved into them, held in an open-addressing table and stored in
// "book.dat" (big-endian: 5-byte signature, 4-byte record count, then
// 14-byte records wins, losses, draws, key high half, key low half).
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/board/board.h"

struct BookEntry {
    // Counters stop at 65535 instead of wrapping.
    std::uint16_t wins;  // games won by the side that moved into the position
    std::uint16_t losses;
    std::uint16_t draws;
    HashType key;  // empty entry: key and all three counters 0
};

// Book modes.
constexpr int BOOK_OFF = 0;
constexpr int BOOK_RANDOM = 1;
constexpr int BOOK_BEST = 2;
constexpr int BOOK_WORST = 3;
constexpr int BOOK_PREFER = 4;

// Results of the book operations.
constexpr int BOOK_SUCCESS = 0;
constexpr int BOOK_EFORMAT = 1;   // "book.dat" has a wrong signature
constexpr int BOOK_EMIDGAME = 2;  // past the 21st half-move
constexpr int BOOK_EIO = 3;       // file error
constexpr int BOOK_EFULL = 4;     // table full
constexpr int BOOK_ENOBOOK = 5;   // no book available
constexpr int BOOK_ENOMOVES = 6;  // no book move for this position
constexpr int BOOK_ENOMEM = 7;    // out of memory

extern BookEntry* bookpos;  // 2^digest_bits entries while book_allocated
extern int digest_bits;
extern int bookcnt;                 // records read plus positions added
extern int bookhashcollisions;      // probe steps beyond the first slot
extern int book_allocated;          // 1 while bookpos holds a table
extern int bookloaded;              // 1 once a query has tried to load the book
extern int existpos;                // builder: positions found already present
extern int newpos;                  // builder: positions added
extern std::int16_t bookmode;       // BOOK_OFF .. BOOK_PREFER
extern std::int16_t bookfirstlast;  // BOOK_PREFER draws among this many best moves
extern const char* bookbin[];       // files a query tries, ended by a null entry
// The book that "book add" reads and writes, in the working directory.
constexpr const char BOOK_FILE[] = "book.dat";
// The bookfirstlast that "rating" sets, and that BOOK_PREFER uses while it
// is 0, so that prefer mode never leaves the book unused.
constexpr std::int16_t BOOK_FIRST_LAST_DEFAULT = 2;

// Replaces the table by one of 2^digest_bits empty entries and reads 14-byte
// records from fp (positioned after the header) until one comes up short;
// a key met twice adds up its counters. Returns 0, or 7 when the table
// cannot be allocated (no table is left then).
int read_book(FILE* fp);

// Looks up the position after every legal move (ply 1's list is rebuilt)
// and picks one by bookmode into RootPV. Lists the book moves to ofp when
// verbose is 1 or outside xboard mode. Loads the book on the first call.
// Returns 0 with the move in RootPV (BOOK_OFF: 0 without choosing), 5 when
// no book is available, 6 when no book move fits, 7 when out of memory.
int BookQuery(int verbose);

// Opens a 2^20-entry table for building, filled from "book.dat" when it
// exists (empty otherwise: the new file is made by BookBuilderClose, so a
// build that fails leaves none). Returns 0, 1 for a "book.dat" with a wrong
// signature, 3 for a file error, 7 out of memory.
int BookBuilderOpen();

// Counts the position on the board (reached by a move of side) with the
// game's result: 1 white won, 2 black won, 3 draw, anything else nothing.
// Returns 0, 2 past the 21st half-move, 4 when the table is full (existing
// positions are still counted), 3 when no table is open.
int BookBuilder(int result, int side);

// Writes the table to "book.dat" (through a temporary file, so a failed
// write leaves the old book in place), then frees it so that the next query
// reloads the file; a book that had no file says "Created new book".
// Returns 0, or 3 on a write error with errno set.
int BookBuilderClose();

// "book add": counts the first 21 half-moves of the trusted sides of every
// game of the PGN file at path into "book.dat" (read first, so books grow),
// stopping at the first error, and prints the build's statistics.
void BookPGNReadFromFile(const char* path);

// Frees the table and forgets the loaded book; the next query loads afresh.
void FreeBook();

// A book move as the query sees it.
struct BookMove {
    int move;
    int score;
    int wins;
    int losses;
    int draws;
};

// qsort-style ordering of two book moves (BookMove) by descending score.
int compare(const void* a, const void* b);
