// Games as PGN text: the writer and the reader.
#pragma once

#include <cstdio>

// Where the scanner's games go.
constexpr int DEST_NONE = 0;  // tag sections skipped, moves ignored
constexpr int DEST_GAME = 1;  // moves played, tags and comments kept (PGNReadFromFile)
constexpr int DEST_BOOK = 2;  // moves of trusted sides counted into the book
extern int data_dest;

// The opponent's name for the game record ("name" command), at most 49
// characters; empty unless set.
extern char name[50];

// Writes the current game (tags, comments, SAN moves, result) to path,
// appending when append is non-zero, else replacing the file. resultText
// may be null. A new file is written beside the old one and renamed over
// it; a failed append is cut back to the file's old length (a file it
// created is removed), so a failure never loses what was on disk. Returns
// 0 on success, -1 (with "Cannot write to file %s") when the file cannot be
// written.
int PGNSaveToFile(const char* path, const char* resultText, int append);

// Reads the first game of path onto the board with its tags and comments.
// Returns 0 when a game was read, -1 when the file cannot be opened or does
// not read as a game (empty, or an error before its end; what was read
// before an error stays on the board).
int PGNReadFromFile(const char* path);

// Makes fp the scanner's input, starting afresh: no text or lexical state
// of an earlier file is carried over. fp may be null to forget the input.
void PGNScanFrom(FILE* fp);

// Reads one game from the scanner's input into data_dest. 0: the game
// ended (result token or the next game's tags); 1: an error was reported,
// or the input ended inside a game; 2: the input ended with nothing read.
int yylex();

// 1 when the last yylex call stopped at an error it reported (as opposed to
// the end of the input), else 0.
int PGNScanFailed();

// 1 if a name of the built-in list of strong players occurs in name
// (case-sensitive substring), else 0.
int IsTrustedPlayer(const char* name);

// A new malloc'd text holding old followed by text (a copy of text when old
// is null); old is left untouched.
char* return_append_str(const char* old, const char* text);
// Replaces *place by *place followed by text (the old text is freed).
void append_str(char** place, const char* text);
// Appends text to the current comment target (initial_comments before the
// first move, else the comment of the last move) when data_dest is DEST_GAME.
void append_comment(const char* text);
// Before each piece of comment text (a comment, annotation or variation):
// parts it from a piece already on the current target by a blank.
void StartCommentPiece();
