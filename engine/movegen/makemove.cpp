#include "engine/movegen/makemove.h"

#include <array>
#include <cstring>

#include "engine/board/hash.h"
#include "engine/board/tables.h"

// Taking a move back copies the record back: fewer steps than undoing each
// change of it.
Board MoveBefore[MAXGAMEDEPTH];

namespace {

// Copies a position record. A 32-bit ARM compiler makes a copy this size a
// library call, but moves pieces of 64 bytes inline with multi-register
// loads and stores.
inline void CopyRecord(Board* dst, const Board* src) {
#if defined(__arm__)
    constexpr std::size_t PIECE = 64;
    auto* d = reinterpret_cast<unsigned char*>(dst);
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    static_assert(sizeof(Board) > 2 * PIECE && sizeof(Board) <= 3 * PIECE);
    std::memcpy(d, s, PIECE);
    std::memcpy(d + PIECE, s + PIECE, PIECE);
    std::memcpy(d + 2 * PIECE, s + 2 * PIECE, sizeof(Board) - 2 * PIECE);
#else
    *dst = *src;
#endif
}

// Flips sq in the three rotated boards.
inline void FlipRotated(int sq) {
    const OccupancyBits& o = OCCUPANCY_BITS[sq];
    board.occupied90 ^= o.b90;
    board.occupied45 ^= o.b45;
    board.occupied315 ^= o.b315;
}

// Moves a man of side s and kind p from a to b (b empty) in the piece,
// side and rotated boards.
inline void Shift(int s, int p, int a, int b) {
    BitBoard ab = BitPosArray[a] | BitPosArray[b];
    board.byPiece[s][p] ^= ab;
    board.bySide[s] ^= ab;
    board.occupied ^= ab;
    const OccupancyBits &oa = OCCUPANCY_BITS[a], &ob = OCCUPANCY_BITS[b];
    board.occupied90 ^= oa.b90 | ob.b90;
    board.occupied45 ^= oa.b45 | ob.b45;
    board.occupied315 ^= oa.b315 | ob.b315;
}

// The castling rights a move from or to sq can take away: the king's and
// the rooks' home squares. Any other move keeps them all, unless a king
// moves (a record may give rights to a king off its home square).
constexpr std::array<std::uint8_t, 64> rightsAt = [] {
    std::array<std::uint8_t, 64> t{};
    for (const Castling& c : CASTLINGS) {
        t[c.kingFrom] |= static_cast<std::uint8_t>(c.right);
        t[c.rookFrom] |= static_cast<std::uint8_t>(c.right);
    }
    return t;
}();

// The rook's squares of a castling move, from the king's destination.
inline void CastleRook(int kingTo, int* from, int* to) {
    const Castling& c = CastlingTo(kingTo);
    *from = c.rookFrom;
    *to = c.rookTo;
}

}  // namespace

// bySide and occupied are kept in step square by square, which gives what
// UpdateFriends would compute from byPiece at a fraction of the cost.
void MakeMove(int s, int* m) {
    int move = *m;
    int from = FROMSQ(move), to = TOSQ(move);
    int x = s ^ 1;
    int p = cboard[from];
    int c = cboard[to];
    int oldEp = board.epSquare;

    GameEntry& g = Game[++GameCnt];
    CopyRecord(&MoveBefore[GameCnt], &board);
    // The compiler would keep the copied words in registers for the changes
    // below and spill them; reading the board again costs less.
    asm volatile("" ::: "memory");
    g.epSquare = board.epSquare;
    g.castleRights = board.castleRights;
    g.fiftyBase = static_cast<std::int16_t>(Game50);
    g.savedMoveCount = static_cast<std::int16_t>(Mvboard[to]);
    g.hashKey = HashKey;
    g.pawnHashKey = PawnHashKey;
    g.comment = nullptr;

    HashType key = HashKey;

    // A capture keeps `to` occupied: only `from` changes in the occupancy
    // boards then.
    BitBoard tb = BitPosArray[to];
    if (c != 0) {
        BitBoard ft = BitPosArray[from] | tb;
        board.byPiece[s][p] ^= ft;
        board.bySide[s] ^= ft;
        board.byPiece[x][c] ^= tb;
        board.bySide[x] ^= tb;
        board.occupied ^= BitPosArray[from];
        FlipRotated(from);
        ExchCnt[s]++;
        key ^= hashcode[x][c][to];
        move |= c << 15;
        if (c == PIECE_PAWN) {
            PawnHashKey ^= hashcode[x][PIECE_PAWN][to];
            board.material[x] -= 100;
        } else {
            board.material[x] -= Value[c];
            board.pieceMaterial[x] -= Value[c];
        }
    } else {
        Shift(s, p, from, to);
    }
    // The rarer changes below read the boards again (as above).
    asm volatile("" ::: "memory");

    cboard[from] = 0;
    cboard[to] = p;
    Mvboard[to] = Mvboard[from] + 1;
    Mvboard[from] = 0;

    if (oldEp >= 0) key ^= ephash[oldEp];
    key ^= hashcode[s][p][from] ^ hashcode[s][p][to];

    if (p == PIECE_KING) {
        board.kingSquare[s] = static_cast<std::int16_t>(to);
    } else if (p == PIECE_PAWN) {
        PawnHashKey ^= hashcode[s][PIECE_PAWN][from] ^ hashcode[s][PIECE_PAWN][to];
        if (int q = PROMOTEPIECE(move)) {
            board.byPiece[s][q] |= tb;
            board.byPiece[s][PIECE_PAWN] &= ~tb;
            PawnHashKey ^= hashcode[s][PIECE_PAWN][to];
            key ^= hashcode[s][PIECE_PAWN][to] ^ hashcode[s][q][to];
            cboard[to] = q;
            board.material[s] += Value[q] - 100;
            board.pieceMaterial[s] += Value[q];
        } else if (move & MOVE_EN_PASSANT) {
            int e = s == SIDE_WHITE ? oldEp - 8 : oldEp + 8;
            BitBoard eb = BitPosArray[e];
            key ^= hashcode[x][PIECE_PAWN][e];
            PawnHashKey ^= hashcode[x][PIECE_PAWN][e];
            board.byPiece[x][PIECE_PAWN] ^= eb;
            board.bySide[x] ^= eb;
            board.occupied ^= eb;
            FlipRotated(e);
            ExchCnt[s]++;
            cboard[e] = 0;
            board.material[x] -= 100;
        }
    }

    if (p == PIECE_PAWN || c != 0 || (move & MOVE_CASTLE)) Game50 = GameCnt;

    if (move & MOVE_CASTLE) {
        int rf, rt;
        CastleRook(to, &rf, &rt);
        Shift(s, PIECE_ROOK, rf, rt);
        key ^= hashcode[s][PIECE_ROOK][rf] ^ hashcode[s][PIECE_ROOK][rt];
        Mvboard[rf] = 0;
        Mvboard[rt] = 1;
        cboard[rf] = 0;
        cboard[rt] = PIECE_ROOK;
        board.hasCastled[s] = 1;
    }

    // Castling rights: the king's move loses both of its side's, a rook
    // leaving its corner or taken on it the matching one.
    if (unsigned rights = board.castleRights;
        rights && (p == PIECE_KING || (rights & (rightsAt[from] | rightsAt[to])))) {
        const Castling& myShort = CastlingOf(s, false);
        const Castling& myLong = CastlingOf(s, true);
        const Castling& theirShort = CastlingOf(x, false);
        const Castling& theirLong = CastlingOf(x, true);
        unsigned lost = 0;
        if (p == PIECE_KING) {
            lost = rights & (myShort.right | myLong.right);
        } else if (p == PIECE_ROOK) {
            if (from == myShort.rookFrom)
                lost = rights & myShort.right;
            else if (from == myLong.rookFrom)
                lost = rights & myLong.right;
        }
        if (c == PIECE_ROOK) {
            if (to == theirShort.rookFrom)
                lost |= rights & theirShort.right;
            else if (to == theirLong.rookFrom)
                lost |= rights & theirLong.right;
        }
        if (lost) {
            if (lost & CASTLE_WHITE_SHORT) key ^= WKCastlehash;
            if (lost & CASTLE_WHITE_LONG) key ^= WQCastlehash;
            if (lost & CASTLE_BLACK_SHORT) key ^= BKCastlehash;
            if (lost & CASTLE_BLACK_LONG) key ^= BQCastlehash;
            board.castleRights = static_cast<std::uint16_t>(rights ^ lost);
        }
    }

    if (p == PIECE_PAWN && (from - to == 16 || to - from == 16)) {
        int ep = (from + to) / 2;
        board.epSquare = static_cast<std::int16_t>(ep);
        key ^= ephash[ep];
    } else {
        board.epSquare = -1;
    }

    HashKey = key ^ Sidehash;
    board.sideToMove = static_cast<std::int16_t>(x);
    *m = move;
    g.move = move;
}

void UnmakeMove(int s, int* m) {
    int move = *m;
    int v = s ^ 1;
    const GameEntry& g = Game[GameCnt];
    int from = FROMSQ(move), to = TOSQ(move);

    CopyRecord(&board, &MoveBefore[GameCnt]);
    cboard[from] = PROMOTEPIECE(move) ? PIECE_PAWN : cboard[to];
    Mvboard[from] = Mvboard[to] - 1;
    cboard[to] = CAPTUREPIECE(move);
    Mvboard[to] = g.savedMoveCount;
    if (CAPTUREPIECE(move)) ExchCnt[v]--;

    if (move & MOVE_EN_PASSANT) {
        ExchCnt[v]--;
        int ep = board.epSquare;  // the record is back
        cboard[v == SIDE_WHITE ? ep - 8 : ep + 8] = PIECE_PAWN;
    }

    if (move & MOVE_CASTLE) {
        int rf, rt;
        CastleRook(to, &rf, &rt);
        cboard[rf] = PIECE_ROOK;
        Mvboard[rf] = 0;
        cboard[rt] = 0;
        Mvboard[rt] = 0;
    }

    Game50 = g.fiftyBase;
    HashKey = g.hashKey;
    PawnHashKey = g.pawnHashKey;
    GameCnt--;
}

// A null move changes only the side, the key and the en-passant square; the
// last is kept where a move keeps the whole record.
void MakeNullMove(int s) {
    GameEntry& g = Game[++GameCnt];
    g.epSquare = board.epSquare;
    g.hashKey = HashKey;
    g.castleRights = board.castleRights;
    g.move = MOVE_NULL;
    if (board.epSquare >= 0) HashKey ^= ephash[board.epSquare];
    board.sideToMove = static_cast<std::int16_t>(s ^ 1);
    board.epSquare = -1;
    HashKey ^= Sidehash;
}

void UnmakeNullMove(int s) {
    const GameEntry& g = Game[GameCnt];
    board.sideToMove = static_cast<std::int16_t>(s ^ 1);
    HashKey = g.hashKey;
    board.castleRights = g.castleRights;
    board.epSquare = g.epSquare;
    GameCnt--;
}
