/*
 * Counts move paths by recursion: each ply fills its own stretch of the move tree with legal
 * moves, plays each in turn, counts below it and takes it back. The divide variant does the same
 * from ply 1 and prints a subtotal per root move.
 */
#include "engine/movegen/perft.h"

#include "engine/board/board.h"
#include "engine/movegen/legal_count.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"

static_assert(1 + PERFT_MAX_DEPTH < MAXPLYDEPTH, "perft's plies must fit the tree");

namespace {

// Legal moves of the position into ply's list; returns their number.
inline int LegalMoves(int ply) {
    // The generators append at TreePtr[ply + 1], so this starts an empty list.
    TreePtr[ply + 1] = TreePtr[ply];
    GenMoves(ply);
    FilterIllegalMoves(ply);
    return static_cast<int>(TreePtr[ply + 1] - TreePtr[ply]);
}

}  // namespace

std::uint64_t Perft(int depth, int ply) {
    if (depth == 0) return 1;
    // The last ply is counted, without a list or playing its moves.
    if (depth == 1) return static_cast<std::uint64_t>(CountLegalMoves());
    LegalMoves(ply);
    // Read before the loop, since playing a move passes the turn; UnmakeMove therefore gets s ^ 1.
    const int s = board.sideToMove;
    std::uint64_t nodes = 0;
    // Deeper plies write from TreePtr[ply + 1] on and move only later pointers, so this list and
    // its end hold throughout the loop.
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) {
        MakeMove(s, &p->move);
        nodes += Perft(depth - 1, ply + 1);
        UnmakeMove(s ^ 1, &p->move);
    }
    return nodes;
}

void PerftMoveText(int move, char* buf) {
    const char* from = algbr[FROMSQ(move)];
    const char* to = algbr[TOSQ(move)];
    buf[0] = from[0];
    buf[1] = from[1];
    buf[2] = to[0];
    buf[3] = to[1];
    int q = PROMOTEPIECE(move);
    buf[4] = q ? lnotation[q] : '\0';
    buf[5] = '\0';
}

std::uint64_t PerftDivide(int depth, std::FILE* out) {
    if (depth == 0) return 1;
    const int ply = 1;
    LegalMoves(ply);
    const int s = board.sideToMove;
    std::uint64_t nodes = 0;
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) {
        MakeMove(s, &p->move);
        std::uint64_t n = Perft(depth - 1, ply + 1);
        UnmakeMove(s ^ 1, &p->move);
        char text[6];
        PerftMoveText(p->move, text);
        std::fprintf(out, "%s: %llu\n", text, static_cast<unsigned long long>(n));
        nodes += n;
    }
    return nodes;
}
