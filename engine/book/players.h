// The engine's record against each named opponent, kept in "players.dat"
// ("%s %d %d %d": name without blanks, wins, losses, draws from the
// engine's side). Read at each use and written back after each update.
#pragma once

constexpr int MAX_PLAYERS = 500;

struct PlayerRecord {
    char name[50];
    int wins;
    int losses;
    int draws;
};

extern PlayerRecord playerdb[MAX_PLAYERS];
extern int totalplayers;
// The name being updated, white space removed.
extern char lname[50];

// Empties the table and reads "players.dat" into it (no file: empty). Only
// whole lines "NAME W L D" are records; every other line is kept as it was
// for DBWritePlayer. Returns 0, or 1 when the file holds more records than
// the table.
int DBReadPlayer();

// Index of the record named exactly name, or -1.
int DBSearchPlayer(const char* name);

// Sorts by "score" (best result first), "name" or "reverse" (worst first);
// any other key leaves the order.
void DBSortPlayer(const char* key);

// Sorts by "reverse" and writes the table to "players.dat" through a new
// file renamed over the old one: the records in the lines records held when
// it was read (new ones at the end), every other line as it was. Returns 0,
// or 1 with a message saying why (file untouched).
int DBWritePlayer();

// Counts one game against name with result ("1-0", "0-1", anything else a
// draw) from the side the engine played (computerplays); counters stop at
// INT_MAX. The file is locked from the reading to the writing back, so two
// programs counting at once both count. A name that is empty once its white
// space is gone, or a full table, updates nothing.
void DBUpdatePlayer(const char* name, const char* result);

// "result": counts the game on the board as DBUpdatePlayer does, from the
// side the engine played in it; a game in which the engine played no move,
// or both sides, is not counted (and that is said).
void DBRecordGame(const char* name, const char* result);

// Reads, sorts by key and prints every record; pauses after every tenth
// line when a person reads it on a terminal (never in xboard mode).
void DBListPlayer(const char* key);

// The three orders, qsort-style.
int scorecompare(const void* a, const void* b);
int rscorecompare(const void* a, const void* b);
int namecompare(const void* a, const void* b);
