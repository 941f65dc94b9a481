/*
 * Brings the engine up and puts the board and the game state at the start of a game. Initialize
 * builds the lookup tables, lets InitVars set up the position, and then draws the hash keys and
 * allocates the hash tables. The Update functions rebuild derived data from byPiece, and cboard
 * must be current before Mvboard is made from it. An interrupt only raises stop_signal, which
 * FoldStopSignal later turns into FLAG_TIME_UP in normal code.
 */
#include "engine/board/init.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/board/game_record.h"
#include "engine/board/hash.h"
#include "engine/board/tables.h"
#include "engine/search/hashtable.h"

FILE* ofp;
int HashSize;
float SearchTime;
int SearchDepth;
int nmovesfrombook;

// clang-format off
const int OrigCboard[64] = {
    4, 2, 3, 5, 6, 3, 2, 4,
    1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1,
    4, 2, 3, 5, 6, 3, 2, 4,
};
// clang-format on

namespace {

void InstallInterruptHandler() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = EndSearch;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets a system call such as a blocking read resume after the interrupt instead of
    // failing with EINTR.
    sa.sa_flags = SA_RESTART;  // stays installed for every later interrupt
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int zarnikchess_init() {
    srandom(static_cast<unsigned>(std::time(nullptr)));
    flags = FLAG_XBOARD;
    ofp = stdout;
    // Zero makes InitVars pick a size through CalcHashSize.
    HashSize = 0;
    Initialize();
    return 0;
}

void Initialize() {
    InitLzArray();
    InitBitPosArray();
    InitMoveArray();
    InitRay();
    InitFromToRay();
    InitRankFileBit();
    InitPassedPawnMask();
    InitIsolaniMask();
    InitSquarePawnMask();
    InitBitCount();
    InitRotAtak();
    InitRandomMasks();
    InitDistance();
    // Runs after the bit tables, which it uses to place the men, and before InitHashTable, because
    // HashSize is settled in it.
    InitVars();
    InitHashCode();
    InitHashTable();
    CalcHashKey();
    // InitVars stored the key made from the still empty key tables.
    Game[0].hashKey = HashKey;
    RememberGameStart();
}

void InitVars() {
    // The piece sets and rotated boards below are built with |=, so they must start empty.
    std::memset(&board, 0, sizeof board);

    for (int f = 0; f < 8; f++) {
        int piece = OrigCboard[f];
        board.byPiece[SIDE_WHITE][piece] |= BitPosArray[f];
        board.byPiece[SIDE_WHITE][PIECE_PAWN] |= BitPosArray[A2 + f];
        board.byPiece[SIDE_BLACK][PIECE_PAWN] |= BitPosArray[A7 + f];
        board.byPiece[SIDE_BLACK][piece] |= BitPosArray[A8 + f];
    }

    InitEvalMasks();

    RealGameCnt = -1;
    computer = SIDE_BLACK;
    board.castleRights = CASTLE_ALL;
    GameCnt = -1;
    // The memset left 0, which is a real square; -1 keeps CalcHashKey from mixing in an en-passant
    // key.
    board.epSquare = -1;
    board.kingSquare[SIDE_WHITE] = E1;
    board.kingSquare[SIDE_BLACK] = E8;
    RealSide = 0;
    Game50 = 0;
    board.sideToMove = SIDE_WHITE;

    CalcHashKey();
    // The key of the position on the board belongs in Game[GameCnt + 1], which is slot 0 while
    // GameCnt is -1.
    Game[0].hashKey = HashKey;

    board.material[SIDE_WHITE] = board.material[SIDE_BLACK] = 4400;
    board.pieceMaterial[SIDE_WHITE] = board.pieceMaterial[SIDE_BLACK] = 3600;

    UpdateFriends();
    UpdateCBoard();
    UpdateMvboard();

    // The rotated boards hold the same men at remapped places: a man on a1 is entered at r90[0] =
    // 56. The loop finds the men through cboard, so UpdateCBoard must have run.
    for (int sq = 0; sq < 64; sq++) {
        if (cboard[sq] == 0) continue;
        board.occupied90 |= BitPosArray[r90[sq]];
        board.occupied45 |= BitPosArray[r45[sq]];
        board.occupied315 |= BitPosArray[r315[sq]];
    }

    TreePtr[0] = TreePtr[1] = &Tree[0];

    flags = flags | FLAG_USE_HASH;
    flags = flags | FLAG_USE_NULL;

    SearchTime = 5.0f;
    phase = GamePhase();
    SearchDepth = 0;
    board.hasCastled[SIDE_WHITE] = board.hasCastled[SIDE_BLACK] = 0;

    // Once a size is chosen, later new games keep it.
    if (HashSize == 0) CalcHashSize(0);

    InstallInterruptHandler();

    nmovesfrombook = 0;
    // Comes last because it takes a snapshot of the board, which must be complete by then.
    GameRecordStarts();
}

void NewPosition() {
    flags = flags & ~FLAG_GAME_ENDED;
    RealGameCnt = -1;
    GameCnt = -1;
    // HashKey is taken as it stands, so the caller must have brought it up to date with the board.
    Game[0].hashKey = HashKey;
    Game50 = 0;
    TTClear();
    PTClear();
    ExchCnt[SIDE_WHITE] = ExchCnt[SIDE_BLACK] = 0;
    nmovesfrombook = 0;
    GameRecordStarts();
}

void UpdateFriends() {
    for (int side = 0; side < 2; side++) {
        BitBoard b = 0;
        for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++) b |= board.byPiece[side][piece];
        board.bySide[side] = b;
    }
    board.occupied = board.bySide[SIDE_WHITE] | board.bySide[SIDE_BLACK];
}

void UpdateCBoard() {
    std::memset(cboard, 0, sizeof cboard);
    for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++) {
        BitBoard b = board.byPiece[SIDE_WHITE][piece] | board.byPiece[SIDE_BLACK][piece];
        for (; b; b &= NotBitPosArray[FirstSquare(b)]) cboard[FirstSquare(b)] = piece;
    }
}

void UpdateMvboard() {
    // A pawn on e4 gives 1, as that square starts empty. A knight back on g1 gives 0, and so does
    // a knight of the other side there, since colour is not compared.
    for (int sq = 0; sq < 64; sq++) Mvboard[sq] = cboard[sq] != 0 && cboard[sq] != OrigCboard[sq];
}

namespace {

// Only this is written by the handler: the commands change flags by load
// and store, and an interrupt between the two would lose a bit set there.
volatile std::sig_atomic_t stop_signal = 0;

}  // namespace

void EndSearch(int) { stop_signal = 1; }

int FoldStopSignal() {
    if (!stop_signal) return 0;
    // Cleared before the flag is set: an interrupt after this line is kept for the next call,
    // while one just before it merges into this stop.
    stop_signal = 0;
    flags = flags | FLAG_TIME_UP;
    return 1;
}

// A FLAG_TIME_UP that was already folded into flags stays set.
void ClearStopSignal() { stop_signal = 0; }
