// Games as PGN text: the writer and the reader.
#pragma once

// Writes the current game (tags, comments, SAN moves, result) to path,
// appending when append is non-zero, else replacing the file. resultText
// may be null. Returns 0 on success, -1 when the file cannot be written.
int PGNSaveToFile(const char* path, const char* resultText, int append);

// Reads the first game of path onto the board with its tags and comments.
// Returns 0 when a game was read, -1 when the file cannot be opened or does
// not read as a game.
int PGNReadFromFile(const char* path);
