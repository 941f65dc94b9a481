/*
 * Owns the texts that go with a game's moves, along with the record's start position, its counters
 * and the sides the engine has played, and turns the whole game into a self-contained value and
 * back. GameRecordStarts empties the record and takes the board as its start, so the board must be
 * set up first. LoadKeepingGame takes a snapshot before it runs a loader and restores it on
 * failure. Move comments live in Game, and commentHigh bounds the sweep that frees them.
 */
#include "engine/board/game_record.h"

#include <cstdlib>
#include <cstring>

#include "engine/board/init.h"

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
MoveCounters startCounters;
int engineSides;

// The record's texts, in the order a snapshot keeps them.
char** const TEXTS[] = {&initial_comments, &pgn_event,  &pgn_site,     &pgn_date,
                        &pgn_round,        &pgn_white,  &pgn_black,    &pgn_whiteELO,
                        &pgn_blackELO,     &pgn_result, &pgn_othertags};
constexpr int TEXT_COUNT = sizeof TEXTS / sizeof TEXTS[0];
// Taking and restoring both walk TEXTS by index, so a new text needs an entry there and a larger
// GameSnapshot::texts.
static_assert(TEXT_COUNT == sizeof GameSnapshot::texts / sizeof GameSnapshot::texts[0]);

void DropRecordTexts() {
    for (char** t : TEXTS) {
        std::free(*t);
        *t = nullptr;
    }
    for (int i = 0; i <= commentHigh; ++i) DropMoveComment(i);
    commentHigh = -1;
}

GameSnapshot::Text Keep(const char* text) { return {text != nullptr, text ? text : ""}; }

// Keeps null apart from an empty text; strdup allocates with malloc, which matches the std::free
// calls above.
char* Copy(const GameSnapshot::Text& t) { return t.set ? strdup(t.text.c_str()) : nullptr; }

}  // namespace

void GameRecordStarts() {
    DropRecordTexts();
    engineSides = 0;
    RememberGameStart();
    // Counters of a set-up position must be given after this call, which puts them back to {0, 1}.
    startCounters = MoveCounters{};
}

void RememberGameStart() { start = TakeBoardSnapshot(); }

const BoardSnapshot& GameStartPosition() { return start; }

const MoveCounters& GameStartCounters() { return startCounters; }

void SetGameStartCounters(const MoveCounters& counters) { startCounters = counters; }

char** MoveComment(int i) {
    // Handing out the slot counts as use, since the caller may store a text through it, and
    // DropRecordTexts frees no comment above commentHigh. The caller keeps i within Game.
    if (i > commentHigh) commentHigh = i;
    return &Game[i].comment;
}

void DropMoveComment(int i) {
    if (i < 0 || i >= MAXGAMEDEPTH) return;
    std::free(Game[i].comment);
    Game[i].comment = nullptr;
}

GameSnapshot TakeGameSnapshot() {
    GameSnapshot s;
    s.position = TakeBoardSnapshot();
    s.start = start;
    s.startCounters = startCounters;
    // Game[GameCnt + 1] too: it holds the key of the position on the board.
    const int n = GameCnt + 2 < MAXGAMEDEPTH ? GameCnt + 2 : MAXGAMEDEPTH;
    // With GameCnt at 3 this copies Game[0] to Game[4]; a new record, at -1, gives just Game[0].
    // The copied comment pointers still belong to the live game, so the texts themselves go into
    // comments.
    s.moves.assign(Game, Game + (n > 0 ? n : 0));
    for (const GameEntry& e : s.moves) s.comments.push_back(Keep(e.comment));
    for (int i = 0; i < TEXT_COUNT; ++i) s.texts[i] = Keep(*TEXTS[i]);
    s.gameCnt = GameCnt;
    s.game50 = Game50;
    s.realGameCnt = RealGameCnt;
    s.realSide = RealSide;
    s.computerSide = computer;
    s.exchCnt[0] = ExchCnt[0];
    s.exchCnt[1] = ExchCnt[1];
    s.movesFromBook = nmovesfrombook;
    s.searchDepth = SearchDepth;
    s.searchTime = SearchTime;
    s.flagWord = flags;
    s.engineSides = engineSides;
    return s;
}

void RestoreGameSnapshot(const GameSnapshot& s) {
    // Comes first because the loop below overwrites the comment pointers and would leak their
    // texts. It also leaves null comments beyond the restored moves and commentHigh at -1.
    DropRecordTexts();
    RestoreBoardSnapshot(s.position);
    start = s.start;
    startCounters = s.startCounters;
    for (std::size_t i = 0; i < s.moves.size(); ++i) {
        Game[i] = s.moves[i];
        // The pointer copied with the entry may have been freed since the snapshot, so a fresh
        // copy replaces it.
        Game[i].comment = Copy(s.comments[i]);
        if (Game[i].comment) commentHigh = static_cast<int>(i);
    }
    for (int i = 0; i < TEXT_COUNT; ++i) *TEXTS[i] = Copy(s.texts[i]);
    GameCnt = s.gameCnt;
    Game50 = s.game50;
    RealGameCnt = s.realGameCnt;
    RealSide = s.realSide;
    computer = s.computerSide;
    ExchCnt[0] = s.exchCnt[0];
    ExchCnt[1] = s.exchCnt[1];
    nmovesfrombook = s.movesFromBook;
    SearchDepth = s.searchDepth;
    SearchTime = s.searchTime;
    flags = s.flagWord;
    engineSides = s.engineSides;
}

int LoadKeepingGame(int (*load)(const char*), const char* arg) {
    const GameSnapshot before = TakeGameSnapshot();
    const int result = load(arg);
    if (result != 0) RestoreGameSnapshot(before);
    return result;
}

// Side 0 sets the value 1 and side 1 the value 2, so 3 means the engine has moved for both.
void NoteEngineMove(int side) { engineSides |= 1 << side; }

int EngineSidesPlayed() { return engineSides; }
