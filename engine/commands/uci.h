// The engine side of the UCI front end: the GUI's position set up, its "go"
// limits put into the search's globals, the options, and the "info" line of
// a thinking report, all through the operations the commands use.
#pragma once

#include <string>

#include "engine/search/trace.h"

// 1 when line (leading blanks allowed) is the word "uci" alone: the first
// line a UCI GUI sends.
int IsUciHandshake(const char* line);

// Applies the option defaults a UCI GUI is told (the Hash size) and sets
// FLAG_POST so that the search reports its lines.
void UciStart();

// Results of UciPosition.
constexpr int UCI_POSITION_OK = 0;
constexpr int UCI_POSITION_SYNTAX = 1;    // neither "startpos" nor "fen": nothing changed
constexpr int UCI_POSITION_BAD_FEN = 2;   // a FEN the engine cannot play: nothing changed
constexpr int UCI_POSITION_BAD_MOVE = 3;  // set up as far as the move before the bad one

// Sets up the words after "position": "startpos [moves M...]" or
// "fen FEN [moves M...]", each move in UCI's coordinate form (e2e4, e7e8q).
// A position that continues the last one set up (same start, its moves and
// more) only has the new moves played, so the tables and the book count
// carry on as in a game; anything else starts a fresh game record. On a
// refusal *note gets the text for an "info string" line.
int UciPosition(const char* args, std::string* note);

// A new game: the start position and a fresh game record, as "new" has.
void UciNewGame();

// The limits of one "go", times in milliseconds; UCI_NOT_GIVEN (0 for the
// increments and counts) when absent.
constexpr long long UCI_NOT_GIVEN = -(1LL << 62);
struct UciGo {
    long long wtime = UCI_NOT_GIVEN, btime = UCI_NOT_GIVEN, movetime = UCI_NOT_GIVEN;
    long long winc = 0, binc = 0, movestogo = 0, depth = 0, nodes = 0, mate = 0;
    bool infinite = false;
    bool ponder = false;  // the position holds the reply expected: think until "ponderhit"
};

// Reads the words after "go". Unknown words are skipped; a limit whose
// number is missing or malformed is left out. *note gets a text for an
// "info string" line about what was left out, "" when nothing was.
UciGo UciParseGo(const char* args, std::string* note);

// What the front end's stop hook checks beyond the search's own clock.
struct UciLimits {
    double deadline = 0;        // seconds since the search's start; 0 for none
    long nodes = 0;             // nodes of Search and Quiesce; 0 for none
    bool waitForStop = false;   // the best move waits for "stop"
    bool ponder = false;        // ... or for "ponderhit", which brings in:
    double ponderDeadline = 0;  // the deadline, counted from the hit
    bool ponderWaits = false;   // ... and whether the move still waits for "stop"
};

// Puts go's limits into SearchDepth, SearchTime, the time-control globals
// and FLAG_TIME_CONTROL for the side to move. Clocks become the engine's
// own control: movestogo a control of that many moves, none sudden death;
// the increments due over the moves to go count as time left, and the
// deadline keeps every move within the real clock less a safety margin.
// Without any limit (or with "infinite") the best move waits for "stop".
// "mate N" searches to 2N - 1 plies. With "ponder" the limits are kept for
// "ponderhit" (UciPonderHit) and the search waits; the caller sets
// Pondering for the search.
UciLimits UciApplyGo(const UciGo& go);

// "ponderhit" during a ponder search: the limits go on from now, the search
// becomes the engine's own (PonderHit).
void UciPonderHit(UciLimits* limits);

// 1 when the search has passed a limit of the front end's.
int UciLimitReached(const UciLimits& limits);

// Runs Iterate on the position and takes its move back (the GUI sends the
// position that follows); board, the game record and FLAG_GAME_ENDED are
// left as they were. Returns the move, legal in the position, or 0 when
// there is none. With book off the book is not asked (analysis). *reply
// gets the reply the engine expects to its move (0 for none).
int UciThink(bool book, int* reply);

// Permille of the transposition table in use, from its first entries.
int UciHashFull();

// The option lines of the handshake, each with its line feed.
std::string UciOptionLines();

// Applies the words after "setoption": "name NAME [value VALUE]" (names
// are matched without regard to case). Returns 0, or 1 with *note when the
// option is unknown or its value unusable (the option is then unchanged).
int UciSetOption(const char* args, std::string* note);

// "info depth D score cp S|mate M [lowerbound|upperbound] nodes N nps R
// time T [pv MOVES]" for one thinking report.
std::string UciInfoLine(const ThinkingReport& report);

// UCI's text of a move: coordinates, promotion piece in lower case.
std::string UciMoveText(int move);
