/*
 * Runs the engine's turn around Iterate, which reports through globals: flags decide whether to
 * think, and a rise in GameCnt shows afterwards that a move was played. For a move that is not
 * kept, a mark is taken first, Iterate plays on the real board, the expected reply is read while
 * that move still stands, and then the move is undone and the marked values put back. Judging the
 * end and guessing the reply both rebuild the ply-1 move list, so an earlier list does not survive
 * them.
 */
#include "engine/search/engine_turn.h"

#include <cstdint>

#include "engine/board/board.h"
#include "engine/board/game_record.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/commands/game_commands.h"
#include "engine/eval/endgame.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/movegen.h"
#include "engine/search/hashtable.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "engine/search/sort.h"

int EngineToMove() {
    return (flags & (FLAG_ENGINE_TURN | FLAG_FORCE | FLAG_GAME_ENDED)) == FLAG_ENGINE_TURN;
}

int PlayComputerMove() {
    const int before = GameCnt;
    // Read before Iterate, because a played move hands the turn to the other side.
    const int side = board.sideToMove;
    if (EngineToMove()) {
        xboard_buffer[0] = '\0';
        Iterate();
        flags = flags & ~FLAG_ENGINE_TURN;
    }
    if (GameCnt > before) NoteEngineMove(side);
    RealSide = board.sideToMove;
    RealGameCnt = GameCnt;
    return GameCnt > before ? 1 : 0;
}

int GameEndOnBoard() {
    const int side = board.sideToMove;
    int end = 0;
    if (GenRootMoves() == 0)
        end = SqAtakd(board.kingSquare[side], side ^ 1) ? GAME_END_MATE : GAME_END_STALEMATE;
    if (EvaluateDraw() || Repeat() >= 2) end |= GAME_END_DRAW;
    return end;
}

int EndGameIfOver() {
    const int end = GameEndOnBoard();
    if (end) flags = flags | FLAG_GAME_ENDED;
    return end;
}

ThinkingMark MarkBeforeThinking() {
    return {GameCnt,
            flags & FLAG_GAME_ENDED,
            {MoveLimit[0], MoveLimit[1]},
            {TimeLimit[0], TimeLimit[1]},
            nmovesfrombook};
}

int TakeBackThinking(const ThinkingMark& mark, bool keepBookCount) {
    int move = 0;
    if (GameCnt == mark.gameCnt + 1) {
        // Read before the undo, while GameCnt still points at the move's record.
        move = Game[GameCnt].move;
        UnmakeLastMove();
    }
    for (int s = 0; s < 2; ++s) {
        MoveLimit[s] = mark.moveLimit[s];
        TimeLimit[s] = mark.timeLimit[s];
    }
    if (!keepBookCount) nmovesfrombook = mark.movesFromBook;
    // Clearing the bit and then merging the marked one drops an end found while thinking but keeps
    // one that was already set.
    flags = (flags & ~FLAG_GAME_ENDED) | mark.gameEnded;
    return move;
}

int ExpectedReply() {
    int score = 0, move = GameCnt >= 0 ? ExpectedReplyTo(Game[GameCnt].move) : 0;
    // Depth 0 makes an entry of any depth acceptable, and the result code can be ignored: a miss
    // leaves move at 0.
    if (move == 0) TTGet(board.sideToMove, 0, 1, &score, &move);
    if (GenRootMoves() == 0) return 0;
    for (const TreeLeaf* leaf = TreePtr[1]; leaf < TreePtr[2]; ++leaf)
        if (leaf->move == move) return move;
    // Nothing known: the first move by the root order, a guess that costs
    // nothing but the opponent's time.
    SortRoot();
    pick(TreePtr[1], 1);
    return TreePtr[1]->move;
}

int ThinkWithoutPlaying(bool book, int* reply) {
    const ThinkingMark mark = MarkBeforeThinking();
    const std::int16_t mode = bookmode;
    if (!book) bookmode = BOOK_OFF;
    Iterate();
    bookmode = mode;
    // Must come before the take-back: ExpectedReply needs the engine's move on the board and in
    // Game[GameCnt].
    if (reply) *reply = GameCnt == mark.gameCnt + 1 ? ExpectedReply() : 0;
    return TakeBackThinking(mark, book);
}
