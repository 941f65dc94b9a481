// Mode switches, game control, time and depth, and the words accepted and
// ignored.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/board/game_record.h"
#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/commands/args.h"
#include "engine/commands/game_commands.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/records/pgn.h"
#include "engine/search/hashtable.h"
#include "engine/search/iterate.h"

int TCMove;
float TCTime;
float TCinc;
int suddendeath;
int MoveLimit[2];
float TimeLimit[2];
int myrating;
int opprating;
unsigned int preanalyze_flags;

namespace {

// Bounds of the time and depth arguments; above them a value is cut down.
constexpr int LEVEL_MAX_MOVES = 1000;
constexpr float LEVEL_MAX_MINUTES = 100000.0f;  // about ten weeks
constexpr int MAX_SECONDS_PER_MOVE = 86400;     // "st" and the increment

void SetFlags(unsigned bits) { flags = flags | bits; }
void ClearFlags(unsigned bits) { flags = flags & ~bits; }

const char* SideName(int side) { return side == SIDE_WHITE ? "White" : "Black"; }

// Handing the move to the other side is refused while the side to move is in
// check: its king could then be taken, which no later code survives.
bool CanPassTurn() {
    int s = board.sideToMove;
    if (!SqAtakd(board.kingSquare[s], s ^ 1)) return true;
    std::printf("%s is in check; the side to move stays %s\n", SideName(s), SideName(s));
    return false;
}

// Gives the move to `side` without a move, keeping the keys true to the
// position.
void GiveMoveTo(int side) {
    board.sideToMove = static_cast<std::int16_t>(side);
    board.epSquare = -1;
    CalcHashKey();
}

// xboard's clocks: "time" is always the engine's own and "otim" its
// opponent's, whichever colour the engine plays when they come. A reading
// holds for the position it came in; when the engine changes colour before
// it moves ("time", "otim", "go" after force mode or a set-up position) the
// readings follow it to its new colour.
struct GivenClock {
    float seconds;
    int gameCnt;  // GameCnt when it came; -2: none
};
GivenClock engineClock = {0, -2}, opponentClock = {0, -2};

float ReadClock() {
    int centiseconds = 0;
    ReadInt(token[1], &centiseconds);
    // A GUI sends a negative time once a flag has fallen: no time left.
    if (centiseconds < 0) centiseconds = 0;
    return static_cast<float>(centiseconds) / 100.0f;
}

// Puts the readings of this position on the sides, after `computer` changed.
void PlaceGivenClocks() {
    if (engineClock.gameCnt == GameCnt) TimeLimit[computer] = engineClock.seconds;
    if (opponentClock.gameCnt == GameCnt) TimeLimit[computer ^ 1] = opponentClock.seconds;
}

// "white" and "black": the engine takes `engine`, the other side moves.
void TakeSide(int engine) {
    int mover = engine ^ 1;
    if (board.sideToMove != mover && CanPassTurn()) GiveMoveTo(mover);
    // A fresh record from this position: the readings stay with it.
    const bool engineGiven = engineClock.gameCnt == GameCnt;
    const bool opponentGiven = opponentClock.gameCnt == GameCnt;
    NewPosition();
    if (engineGiven) engineClock.gameCnt = GameCnt;
    if (opponentGiven) opponentClock.gameCnt = GameCnt;
    ClearFlags(FLAG_ENGINE_TURN | FLAG_FORCE | FLAG_TIME_UP);
    computer = engine;
    PlaceGivenClocks();
}

// A whole increment in the usual words; a fractional one with its tenths.
void PrintIncrement() {
    if (TCinc == static_cast<float>(static_cast<int>(TCinc)))
        std::printf("Fischer increment of %d seconds\n", static_cast<int>(TCinc));
    else
        std::printf("Fischer increment of %.1f seconds\n", static_cast<double>(TCinc));
}

// "null" and "hash": "off" clears the bit, "on" sets it; the state is shown.
void Toggle(unsigned bit, const char* label) {
    if (tokeneq(token[1], "off"))
        ClearFlags(bit);
    else if (tokeneq(token[1], "on"))
        SetFlags(bit);
    std::printf("%s %s\n", label, (flags & bit) ? "on" : "off");
}

}  // namespace

void cmd_force() { SetFlags(FLAG_FORCE); }
void cmd_manual() { SetFlags(FLAG_FORCE); }
void cmd_post() { SetFlags(FLAG_POST); }
void cmd_nopost() { ClearFlags(FLAG_POST); }
void cmd_hard() { SetFlags(FLAG_HARD); }
void cmd_easy() { ClearFlags(FLAG_HARD); }
void cmd_quit() { SetFlags(FLAG_QUIT); }
void cmd_activate() { ClearFlags(FLAG_TIME_UP | FLAG_GAME_ENDED); }

void cmd_xboard() {
    if (tokeneq(token[1], "off"))
        ClearFlags(FLAG_XBOARD);
    else
        SetFlags(FLAG_XBOARD);
}

void cmd_null() { Toggle(FLAG_USE_NULL, "Null moves"); }
void cmd_hash() { Toggle(FLAG_USE_HASH, "Hashing"); }

void cmd_analyze() {
    if (flags & FLAG_ANALYZE) return;
    preanalyze_flags = flags;
    SetFlags(FLAG_ANALYZE | FLAG_POST | FLAG_FORCE | FLAG_HARD);
}

void cmd_exit() {
    if (flags & FLAG_ANALYZE)
        flags = preanalyze_flags;
    else
        SetFlags(FLAG_QUIT);
}

void cmd_new() {
    engineClock.gameCnt = opponentClock.gameCnt = -2;
    DepthCap = 0;
    InitVars();
    NewPosition();
    if (!(flags & FLAG_ANALYZE)) ClearFlags(FLAG_FORCE);
    ClearFlags(FLAG_ENGINE_TURN);
    myrating = opprating = 0;
}

void cmd_go() {
    // Analysis plays no move: "exit" leaves it first.
    if (flags & FLAG_ANALYZE) {
        std::printf("Error (command not legal now): go\n");
        return;
    }
    SetFlags(FLAG_ENGINE_TURN);
    ClearFlags(FLAG_FORCE | FLAG_TIME_UP | FLAG_GAME_ENDED);
    computer = board.sideToMove;
    PlaceGivenClocks();
}

void cmd_playother() {
    ClearFlags(FLAG_FORCE | FLAG_ENGINE_TURN | FLAG_TIME_UP | FLAG_GAME_ENDED);
    computer = board.sideToMove ^ 1;
    PlaceGivenClocks();
}

void KeepGivenClocks(int gameCntBefore) {
    if (engineClock.gameCnt == gameCntBefore) engineClock.gameCnt = GameCnt;
    if (opponentClock.gameCnt == gameCntBefore) opponentClock.gameCnt = GameCnt;
}

void cmd_white() { TakeSide(SIDE_BLACK); }
void cmd_black() { TakeSide(SIDE_WHITE); }

void cmd_switch() {
    if (!CanPassTurn()) return;
    GiveMoveTo(board.sideToMove ^ 1);
    std::printf("%s to move\n", SideName(board.sideToMove));
}

void UnmakeLastMove() {
    // "switch" may have passed the turn since, so the mover is the owner of
    // the man on the move's destination, not the side not to move; taking
    // the move back as the other side's would corrupt the board.
    const int mover = (board.bySide[SIDE_WHITE] & BitPosArray[TOSQ(Game[GameCnt].move)])
                          ? SIDE_WHITE
                          : SIDE_BLACK;
    DropMoveComment(GameCnt);
    UnmakeMove(mover ^ 1, &Game[GameCnt].move);
}

void cmd_undo() {
    if (GameCnt < 0) {
        xboard_printf("No moves to undo !");
        return;
    }
    UnmakeLastMove();
    int s = board.sideToMove;
    // A huge "level" move count must not overflow.
    if (MoveLimit[s] < INT_MAX) MoveLimit[s] += 1;
    TimeLimit[s] += Game[GameCnt + 1].elapsed;
}

void cmd_level() {
    // "%d %f %d": a field that is missing keeps its value, and so do the
    // ones after it.
    const char* p = token[1];
    int moves = TCMove;
    float minutes = TCTime, inc = TCinc;
    if (ReadInt(p, &moves, &p) && ReadFloat(p, &minutes, &p)) {
        // xboard writes the base time as MINUTES:SECONDS.
        if (*p == ':' && p[1] >= '0' && p[1] <= '9') {
            int seconds = 0;
            ReadInt(p + 1, &seconds, &p);
            minutes += static_cast<float>(seconds < 0 ? 0 : seconds > 59 ? 59 : seconds) / 60.0f;
        }
        // xboard sends fractional increments ("level 0 0:10 0.1").
        ReadFloat(p, &inc, &p);
    }
    // A negative count, time or increment has no meaning: refused, the
    // control unchanged.
    if (moves < 0 || minutes < 0.0f || inc < 0.0f) {
        std::printf("Error (negative value): level %s\n", token[1]);
        return;
    }
    // Huge values are cut to bounds that keep every budget finite.
    TCMove = moves > LEVEL_MAX_MOVES ? LEVEL_MAX_MOVES : moves;
    TCTime = minutes > LEVEL_MAX_MINUTES ? LEVEL_MAX_MINUTES : minutes;
    TCinc = inc > MAX_SECONDS_PER_MOVE ? MAX_SECONDS_PER_MOVE : inc;
    SearchDepth = 0;
    if (TCMove == 0) {
        TCMove = 35;
        std::printf("TCMove = %d\n", TCMove);
        suddendeath = 1;
    } else {
        suddendeath = 0;
    }
    SetFlags(FLAG_TIME_CONTROL);
    if (TCTime == 0.0f) {
        SearchTime = 0.5f * TCinc;
        // The budget divides by the moves left, which an increment-only
        // control never set.
        for (int& left : MoveLimit)
            if (left <= 0) left = TCMove;
        PrintIncrement();
        return;
    }
    int played = (GameCnt + 1) / 2;
    int left = TCMove - played;
    // Past the first control the game is in a later period of the same
    // control; a count of 0 or below would wreck the time budget.
    if (left <= 0) left = TCMove - played % TCMove;
    MoveLimit[SIDE_WHITE] = MoveLimit[SIDE_BLACK] = left;
    TimeLimit[SIDE_WHITE] = TimeLimit[SIDE_BLACK] = 60.0f * TCTime;
    if (!(flags & FLAG_XBOARD)) {
        std::printf("Time Control: %d moves in %.2f secs\n", MoveLimit[SIDE_WHITE],
                    static_cast<double>(TimeLimit[SIDE_WHITE]));
        PrintIncrement();
    }
}

void cmd_st() {
    int seconds = static_cast<int>(TCinc);
    ReadInt(token[1], &seconds);
    if (seconds < 0) {
        std::printf("Error (negative value): st %s\n", token[1]);
        return;
    }
    TCinc = static_cast<float>(seconds > MAX_SECONDS_PER_MOVE ? MAX_SECONDS_PER_MOVE : seconds);
    suddendeath = 0;
    SearchTime = 0.9f * TCinc;
    ClearFlags(FLAG_TIME_CONTROL);
}

void cmd_time() {
    engineClock = {ReadClock(), GameCnt};
    TimeLimit[computer] = engineClock.seconds;
}

void cmd_otim() {
    opponentClock = {ReadClock(), GameCnt};
    TimeLimit[computer ^ 1] = opponentClock.seconds;
}

void cmd_sd() {
    int depth = 0;
    ReadInt(token[1], &depth);
    DepthCap = depth < 0 ? 0 : depth > MAX_ITERATION_DEPTH ? MAX_ITERATION_DEPTH : depth;
}

void cmd_memory() {
    int mb = 0;
    if (!ReadInt(token[1], &mb) || mb < 1) {
        std::printf("Error (memory needs megabytes): memory %s\n", token[1]);
        return;
    }
    ResizeHashMegabytes(mb);
}

void cmd_depth() {
    int depth = 0;
    ReadInt(token[1], &depth);
    SearchDepth = depth < 0 ? 0 : depth > MAX_ITERATION_DEPTH ? MAX_ITERATION_DEPTH : depth;
    std::printf("Search to a depth of %d\n", SearchDepth);
}

void cmd_hashsize() {
    const char* arg = token[1];
    if (!*arg) {
        std::printf("Current HashSize is %d slots\n", HashSize);
        return;
    }
    // Digits only, and few enough to fit an int.
    size_t digits = std::strspn(arg, "0123456789");
    long long n = digits > 0 && digits <= 10 && !arg[digits] ? std::atoll(arg) : -1;
    if (n < 0 || n > 2147483647LL) {
        std::printf("Hashsize out of Range or Invalid\n");
        return;
    }
    if (n > HASH_MAX_ENTRIES)
        std::printf(
            "Hashsize %lld is above the largest table, %d slots (%d MB for both sides); using "
            "that\n",
            n, HASH_MAX_ENTRIES, static_cast<int>(HASH_MAX_ENTRIES * 2 * sizeof(HashSlot) >> 20));
    ResizeHashTables(static_cast<int>(n));
}

void cmd_movenow() {}
void cmd_accepted() {}
void cmd_computer() {}
void cmd_draw() {}
void cmd_ics() {}
void cmd_random() {}
void cmd_rejected() {}
void cmd_usage() {}
void cmd_variant() {}
