#include "engine/board/game_record.h"

#include <cstdlib>

char* initial_comments;
char* pgn_event;
char* pgn_site;
char* pgn_date;
char* pgn_round;
char* pgn_white;
char* pgn_black;
char* pgn_whiteELO;
char* pgn_blackELO;
char* pgn_result;
char* pgn_othertags;

namespace {

// Highest half-move that may hold a comment; every slot above has none.
int commentHigh = -1;

BoardSnapshot start;
int engineSides;

}  // namespace

void GameRecordStarts() {
    char** texts[] = {&initial_comments, &pgn_event,  &pgn_site,     &pgn_date,
                      &pgn_round,        &pgn_white,  &pgn_black,    &pgn_whiteELO,
                      &pgn_blackELO,     &pgn_result, &pgn_othertags};
    for (char** t : texts) {
        std::free(*t);
        *t = nullptr;
    }
    for (int i = 0; i <= commentHigh; ++i) DropMoveComment(i);
    commentHigh = -1;
    engineSides = 0;
    RememberGameStart();
}

void RememberGameStart() { start = TakeBoardSnapshot(); }

const BoardSnapshot& GameStartPosition() { return start; }

char** MoveComment(int i) {
    if (i > commentHigh) commentHigh = i;
    return &Game[i].comment;
}

void DropMoveComment(int i) {
    if (i < 0 || i >= MAXGAMEDEPTH) return;
    std::free(Game[i].comment);
    Game[i].comment = nullptr;
}

void NoteEngineMove(int side) { engineSides |= 1 << side; }

int EngineSidesPlayed() { return engineSides; }
