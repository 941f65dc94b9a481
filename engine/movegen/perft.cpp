#include "engine/movegen/perft.h"

#include <array>

#include "engine/board/board.h"
#include "engine/movegen/legal_count.h"
#include "engine/movegen/movegen.h"

static_assert(1 + PERFT_MAX_DEPTH < MAXPLYDEPTH, "perft's plies must fit the tree");

namespace {

// Legal moves of the position into ply's list; returns their number.
inline int LegalMoves(int ply) {
    TreePtr[ply + 1] = TreePtr[ply];
    GenMoves(ply);
    FilterIllegalMoves(ply);
    return static_cast<int>(TreePtr[ply + 1] - TreePtr[ply]);
}

// The castling rights a move from or to each square keeps: a right stands
// only with its king and rook at home, so any move from or onto either
// square ends it.
constexpr std::array<std::uint16_t, 64> RIGHTS_KEPT = [] {
    std::array<std::uint16_t, 64> t{};
    for (auto& r : t) r = CASTLE_ALL;
    for (const Castling& c : CASTLINGS) {
        t[c.kingFrom] &= static_cast<std::uint16_t>(~c.right);
        t[c.rookFrom] &= static_cast<std::uint16_t>(~c.right);
    }
    return t;
}();

// Moves a man of side s and kind p between squares a and b.
inline void Shift(int s, int p, int a, int b) {
    BitBoard ab = BitPosArray[a] | BitPosArray[b];
    board.byPiece[s][p] ^= ab;
    board.bySide[s] ^= ab;
    FlipOccupancy(a);
    FlipOccupancy(b);
}

// Perft's own make: what generating and counting moves read (the boards,
// the square array, the king's square, en passant, castling rights and the
// side to move), not the keys, material, move counts or game history. The
// caller keeps the record before; TakeBack restores the square array.
void Play(int s, int move) {
    const int x = s ^ 1;
    const int from = FROMSQ(move), to = TOSQ(move);
    const int p = cboard[from], c = cboard[to];
    if (c) {
        BitBoard tb = BitPosArray[to];
        board.byPiece[x][c] ^= tb;
        board.bySide[x] ^= tb;
        FlipOccupancy(to);
    }
    Shift(s, p, from, to);
    cboard[from] = PIECE_EMPTY;
    cboard[to] = p;
    board.epSquare = -1;
    if (p == PIECE_KING) {
        board.kingSquare[s] = static_cast<std::int16_t>(to);
        if (move & MOVE_CASTLE) {
            const Castling& k = CastlingTo(to);
            Shift(s, PIECE_ROOK, k.rookFrom, k.rookTo);
            cboard[k.rookFrom] = PIECE_EMPTY;
            cboard[k.rookTo] = PIECE_ROOK;
        }
    } else if (p == PIECE_PAWN) {
        if (int q = PROMOTEPIECE(move)) {
            BitBoard tb = BitPosArray[to];
            board.byPiece[s][PIECE_PAWN] ^= tb;
            board.byPiece[s][q] ^= tb;
            cboard[to] = q;
        } else if (move & MOVE_EN_PASSANT) {
            int e = s == SIDE_WHITE ? to - 8 : to + 8;
            BitBoard eb = BitPosArray[e];
            board.byPiece[x][PIECE_PAWN] ^= eb;
            board.bySide[x] ^= eb;
            FlipOccupancy(e);
            cboard[e] = PIECE_EMPTY;
        } else if (from - to == 16 || to - from == 16) {
            board.epSquare = static_cast<std::int16_t>((from + to) / 2);
        }
    }
    board.castleRights &= RIGHTS_KEPT[from] & RIGHTS_KEPT[to];
    board.sideToMove = static_cast<std::int16_t>(x);
}

// Undoes Play(s, move), given the record before it and the kind it took.
void TakeBack(int s, int move, const Board& before, int captured) {
    const int from = FROMSQ(move), to = TOSQ(move);
    board = before;
    cboard[from] = PROMOTEPIECE(move) ? PIECE_PAWN : cboard[to];
    cboard[to] = captured;
    if (move & MOVE_EN_PASSANT) {
        cboard[s == SIDE_WHITE ? to - 8 : to + 8] = PIECE_PAWN;
    } else if (move & MOVE_CASTLE) {
        const Castling& k = CastlingTo(to);
        cboard[k.rookFrom] = PIECE_ROOK;
        cboard[k.rookTo] = PIECE_EMPTY;
    }
}

}  // namespace

std::uint64_t Perft(int depth, int ply) {
    if (depth == 0) return 1;
    // The last ply is counted, without a list or playing its moves.
    if (depth == 1) return static_cast<std::uint64_t>(CountLegalMoves());
    LegalMoves(ply);
    const int s = board.sideToMove;
    const Board before = board;
    std::uint64_t nodes = 0;
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) {
        int m = p->move, captured = cboard[TOSQ(m)];
        Play(s, m);
        nodes += Perft(depth - 1, ply + 1);
        TakeBack(s, m, before, captured);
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
    const Board before = board;
    std::uint64_t nodes = 0;
    for (TreeLeaf* p = TreePtr[ply]; p < TreePtr[ply + 1]; p++) {
        int m = p->move, captured = cboard[TOSQ(m)];
        Play(s, m);
        std::uint64_t n = Perft(depth - 1, ply + 1);
        TakeBack(s, m, before, captured);
        char text[6];
        PerftMoveText(m, text);
        std::fprintf(out, "%s: %llu\n", text, static_cast<unsigned long long>(n));
        nodes += n;
    }
    return nodes;
}
