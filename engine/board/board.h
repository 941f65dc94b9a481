// Position model: squares, bitboards, the position record, the move word,
// the game history, the move tree and the engine's mode word.
//
// Squares: a1 = 0 .. h8 = 63, square = rank * 8 + file.
// Bitboards: square sq is bit (63 - sq), so a1 is the most significant bit.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

using BitBoard = std::uint64_t;
using HashType = std::uint64_t;

// Sides.
constexpr int SIDE_WHITE = 0;
constexpr int SIDE_BLACK = 1;

// Piece codes carry no colour.
constexpr int PIECE_EMPTY = 0;
constexpr int PIECE_PAWN = 1;
constexpr int PIECE_KNIGHT = 2;
constexpr int PIECE_BISHOP = 3;
constexpr int PIECE_ROOK = 4;
constexpr int PIECE_QUEEN = 5;
constexpr int PIECE_KING = 6;
// Move-table row of black pawn captures (white's is PIECE_PAWN).
constexpr int PIECE_BLACK_PAWN = 7;

// Named squares, square = rank * 8 + file.
// clang-format off
enum : int {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

// Castling-rights bits.
constexpr int CASTLE_WHITE_SHORT = 1;
constexpr int CASTLE_WHITE_LONG = 2;
constexpr int CASTLE_BLACK_SHORT = 4;
constexpr int CASTLE_BLACK_LONG = 8;
constexpr int CASTLE_ALL = 15;

// Move word fields.
constexpr int MOVE_TO_MASK = 0x3f;
constexpr int MOVE_FROM_MASK = 0xfc0;
constexpr int MOVE_PROMOTE_MASK = 0x7000;
constexpr int MOVE_CAPTURE_MASK = 0x38000;
constexpr int MOVE_NULL = 0x100000;
constexpr int MOVE_CASTLE = 0x200000;
constexpr int MOVE_EN_PASSANT = 0x400000;
// Only inside the move pickers: the leaf holds an upper bound of its score,
// and the exchange behind the exact one is worked out only if it comes first.
constexpr int MOVE_SCORE_BOUND = 1 << 30;

constexpr int MOVE_WHITE_SHORT_CASTLE = 0x200106;
constexpr int MOVE_WHITE_LONG_CASTLE = 0x200102;
constexpr int MOVE_BLACK_SHORT_CASTLE = 0x200f3e;
constexpr int MOVE_BLACK_LONG_CASTLE = 0x200f3a;

// The one table of the four castlings, in the generator's order (white's
// short, white's long, black's short, black's long): the right it needs, its
// move word, the king's and the rook's squares, the squares between king and
// rook that must be empty, and the square the king passes over (it and the
// king's two squares must not be attacked). The FEN letter of the right.
struct Castling {
    int side;
    int right;
    int move;
    int kingFrom, kingTo;
    int rookFrom, rookTo;
    int passage;
    int between[3];  // -1 where a short castling has fewer squares
    char letter;
    const char* san;
};
inline constexpr Castling CASTLINGS[4] = {
    {SIDE_WHITE,
     CASTLE_WHITE_SHORT,
     MOVE_WHITE_SHORT_CASTLE,
     E1,
     G1,
     H1,
     F1,
     F1,
     {F1, G1, -1},
     'K',
     "O-O"},
    {SIDE_WHITE,
     CASTLE_WHITE_LONG,
     MOVE_WHITE_LONG_CASTLE,
     E1,
     C1,
     A1,
     D1,
     D1,
     {D1, C1, B1},
     'Q',
     "O-O-O"},
    {SIDE_BLACK,
     CASTLE_BLACK_SHORT,
     MOVE_BLACK_SHORT_CASTLE,
     E8,
     G8,
     H8,
     F8,
     F8,
     {F8, G8, -1},
     'k',
     "O-O"},
    {SIDE_BLACK,
     CASTLE_BLACK_LONG,
     MOVE_BLACK_LONG_CASTLE,
     E8,
     C8,
     A8,
     D8,
     D8,
     {D8, C8, B8},
     'q',
     "O-O-O"},
};
static_assert(MOVE_WHITE_SHORT_CASTLE == (MOVE_CASTLE | E1 << 6 | G1) &&
              MOVE_BLACK_LONG_CASTLE == (MOVE_CASTLE | E8 << 6 | C8));
// The castling of side's short (long = false) or long (long = true) wing.
constexpr const Castling& CastlingOf(int side, bool longSide) {
    return CASTLINGS[2 * side + (longSide ? 1 : 0)];
}
// The castling whose king goes to kingTo (G1, C1, G8 or C8).
constexpr const Castling& CastlingTo(int kingTo) {
    return CastlingOf(kingTo >= A8 ? SIDE_BLACK : SIDE_WHITE, (kingTo & 7) == 2);
}

inline int TOSQ(int m) { return m & 0x3f; }
inline int FROMSQ(int m) { return (m >> 6) & 0x3f; }
inline int PROMOTEPIECE(int m) { return (m >> 12) & 0x7; }
inline int CAPTUREPIECE(int m) { return (m >> 15) & 0x7; }
inline int MOVE(int from, int to) { return (from << 6) | to; }

inline int RANK(int sq) { return sq >> 3; }
inline int ROW(int sq) { return sq & 7; }  // file

// Flags of the mode word.
constexpr unsigned FLAG_QUIT = 0x0001;
constexpr unsigned FLAG_ENGINE_TURN = 0x0004;
constexpr unsigned FLAG_FORCE = 0x0008;
constexpr unsigned FLAG_TIME_UP = 0x0010;
constexpr unsigned FLAG_GAME_ENDED = 0x0040;
constexpr unsigned FLAG_USE_HASH = 0x0080;
constexpr unsigned FLAG_SOLVING = 0x0100;
constexpr unsigned FLAG_USE_NULL = 0x0200;
constexpr unsigned FLAG_XBOARD = 0x0400;
constexpr unsigned FLAG_TIME_CONTROL = 0x0800;
constexpr unsigned FLAG_POST = 0x1000;
constexpr unsigned FLAG_HARD = 0x4000;
constexpr unsigned FLAG_ANALYZE = 0x8000;

// Largest ply count of the search; per-ply arrays have this many entries.
constexpr int MAXPLYDEPTH = 65;

// A history of 600 half-moves and a tree of 2000 leaves would be too small.
// The history here holds the longest game the 50-move rule allows (5,898.5
// moves) plus the search's plies on top, and the command that plays a move
// refuses one when GameCnt reaches GAME_PLAY_LIMIT, so no game writes past
// it. The tree holds a full 256-move list for every ply, more than any
// position has (218), so no search can overflow it.
constexpr int GAME_PLAY_LIMIT = 11800;
constexpr int MAXGAMEDEPTH = GAME_PLAY_LIMIT + MAXPLYDEPTH + 8;
constexpr int MAXTREEDEPTH = 256 * (MAXPLYDEPTH + 1);

struct Board {
    BitBoard byPiece[2][7];
    BitBoard bySide[2];
    BitBoard occupied;
    BitBoard occupied90;
    BitBoard occupied45;
    BitBoard occupied315;
    std::int16_t epSquare;
    std::uint16_t castleRights;
    std::int16_t sideToMove;
    std::int16_t material[2];
    std::int16_t pieceMaterial[2];
    std::int16_t hasCastled[2];
    std::int16_t kingSquare[2];
};

struct GameEntry {
    int move;
    std::int16_t epSquare;
    std::uint16_t castleRights;
    std::int16_t fiftyBase;
    std::int16_t savedMoveCount;
    float elapsed;
    HashType hashKey;
    HashType pawnHashKey;
    char san[8];
    char* comment;
};

struct TreeLeaf {
    int move;
    int score;
};

// Constant tables.
extern const char algbr[64][3];
extern const char algbrfile[9];
extern const char algbrrank[9];
extern const char notation[8];
extern const char lnotation[8];
extern const int Value[7];
extern const int slider[8];
extern const int range[8];
extern const int ptype[2];
extern const int rank6[2];
extern const int rank7[2];
extern const int rank8[2];

// The one position record and the state of the game around it.
extern Board board;
extern int cboard[64];
extern int Mvboard[64];
extern GameEntry Game[MAXGAMEDEPTH];
extern int GameCnt;
extern int Game50;

// The game record has no room for another move (GameCnt at GAME_PLAY_LIMIT):
// a move given is refused with RECORD_FULL_REFUSAL and the move text after
// it; the engine, on its turn, plays nothing and ends the game with
// GAME_RECORD_FULL.
inline bool GameRecordFull() { return GameCnt >= GAME_PLAY_LIMIT; }
extern const char RECORD_FULL_REFUSAL[];
extern const char GAME_RECORD_FULL[];
extern HashType HashKey;
extern HashType PawnHashKey;
extern int computer;
extern int RealGameCnt;
extern std::int16_t RealSide;
extern int ExchCnt[2];
extern int phase;
extern BitBoard pieces[2];
extern int computerplays;
extern int RootPV;

extern TreeLeaf Tree[MAXTREEDEPTH];
extern TreeLeaf*
    TreePtr[MAXPLYDEPTH + 1];  // one more, so TreePtr[ply + 1] exists at the deepest ply
extern int GenCnt;

extern volatile unsigned int flags;

// The position as the globals hold it: the record, both square arrays, both
// keys and the phase. ParseEPD takes one to undo a refused text; tests and
// benchmarks switch between positions or compare them with it.
struct BoardSnapshot {
    Board b;
    int cboard[64];
    int Mvboard[64];
    HashType hashKey, pawnHashKey;
    int phase;
};
BoardSnapshot TakeBoardSnapshot();
void RestoreBoardSnapshot(const BoardSnapshot& s);

// Bit tables used by the inline helpers below (built at start-up).
extern unsigned char lzArray[65536];
extern unsigned char BitCount[65536];
extern BitBoard BitPosArray[64];
extern BitBoard NotBitPosArray[64];

// Game phase from both sides' material: 1 at the start (8500 / 1150), 8 with bare kings.
inline int GamePhase() {
    return 8 - (board.material[SIDE_WHITE] + board.material[SIDE_BLACK]) / 1150;
}

// The one-square set of sq, for tables built before BitPosArray is.
constexpr BitBoard SquareBit(int sq) { return BitBoard{1} << (63 - sq); }

// Bit scans for a processor without a leading-zero instruction (the
// handheld's ARMv4T), where the builtins become library calls. They work on
// 32-bit halves and use only byte tables small enough to stay in a 16 KB cache.
namespace bitscan {
// Leading zeros of a byte as an 8-bit value (8 for 0).
inline constexpr std::array<unsigned char, 256> Lz8 = [] {
    std::array<unsigned char, 256> t{};
    for (int x = 0; x < 256; x++) {
        int n = 8;
        for (int v = x; v; v >>= 1) n--;
        t[x] = static_cast<unsigned char>(n);
    }
    return t;
}();
// A de Bruijn sequence: (lowest bit * DeBruijn) >> 27 differs for every bit.
constexpr std::uint32_t DeBruijn = 0x077CB531u;
inline constexpr std::array<unsigned char, 32> DeBruijnBit = [] {
    std::array<unsigned char, 32> t{};
    for (int i = 0; i < 32; i++)
        t[((DeBruijn << i) & 0xFFFFFFFFu) >> 27] = static_cast<unsigned char>(i);
    return t;
}();
// Non-zero x: two halving steps, then the byte table; no multiply.
inline int LeadingZeros(std::uint32_t x) {
    int n = 0;
    if (x < 0x10000u) {
        n = 16;
        x <<= 16;
    }
    if (x < 0x1000000u) {
        n += 8;
        x <<= 8;
    }
    return n + Lz8[x >> 24];
}
// Non-zero x: the lowest bit alone, one 32-bit multiply and a lookup.
inline int TrailingZeros(std::uint32_t x) {
    const std::uint32_t low = x & (0u - x);
#if defined(__arm__) && !defined(__thumb__)
    // For the ARM920T gcc spells this multiply as six shifts and adds; the
    // core's multiplier stops early on a one-bit operand (2-4 cycles).
    std::uint32_t product;
    asm("mul %0, %1, %2" : "=&r"(product) : "r"(DeBruijn), "r"(low));
    return DeBruijnBit[product >> 27];
#else
    return DeBruijnBit[(low * DeBruijn) >> 27];
#endif
}
}  // namespace bitscan

inline int FirstSquarePortable(BitBoard b) {
    auto hi = static_cast<std::uint32_t>(b >> 32);
    return hi ? bitscan::LeadingZeros(hi)
              : 32 + bitscan::LeadingZeros(static_cast<std::uint32_t>(b));
}
inline int LastSquarePortable(BitBoard b) {
    auto lo = static_cast<std::uint32_t>(b);
    return lo ? 63 - bitscan::TrailingZeros(lo)
              : 31 - bitscan::TrailingZeros(static_cast<std::uint32_t>(b >> 32));
}

#if defined(__arm__) && !defined(__ARM_FEATURE_CLZ)
#define ZARNIK_SOFT_BITSCAN 1
#endif

// Lowest-numbered square of a non-empty set: the leading-zero count, since a1
// is the top bit. Never given an empty set.
inline int FirstSquare(BitBoard b) {
#ifdef ZARNIK_SOFT_BITSCAN
    return FirstSquarePortable(b);
#else
    return __builtin_clzll(b);
#endif
}

// Highest-numbered square of a non-empty set. Never given an empty set.
inline int LastSquare(BitBoard b) {
#ifdef ZARNIK_SOFT_BITSCAN
    return LastSquarePortable(b);
#else
    return 63 - __builtin_ctzll(b);
#endif
}

// For loops whose result does not depend on the order of the squares:
//   for (BitBoard b = set; b; b = WithoutAnySquare(b)) { int sq = AnySquare(b); ... }
// takes the cheaper end on each processor. Without a bit-scan instruction
// that is the highest square, whose bit is the lowest set one and goes with
// b & (b - 1); with one, the lowest square and a mask from the table.
inline int AnySquare(BitBoard b) {
#ifdef ZARNIK_SOFT_BITSCAN
    return LastSquare(b);
#else
    return FirstSquare(b);
#endif
}
inline BitBoard WithoutAnySquare(BitBoard b) {
#ifdef ZARNIK_SOFT_BITSCAN
    return b & (b - 1);
#else
    return b & NotBitPosArray[FirstSquare(b)];
#endif
}

// Number of squares in the set.
// Without the instruction the builtin is a library call; the bit-parallel sum
// is quicker there (the handheld has no such instruction). It works on 32-bit
// words and ends in shifts and adds: the handheld has 32-bit registers, and
// a 64-bit multiply there takes three.
inline int PopCountPortable(BitBoard b) {
    std::uint32_t lo = static_cast<std::uint32_t>(b), hi = static_cast<std::uint32_t>(b >> 32);
    lo -= (lo >> 1) & 0x55555555u;
    hi -= (hi >> 1) & 0x55555555u;
    lo = (lo & 0x33333333u) + ((lo >> 2) & 0x33333333u);
    hi = (hi & 0x33333333u) + ((hi >> 2) & 0x33333333u);
    std::uint32_t x = lo + hi;  // each nibble at most 8
    x = (x & 0x0F0F0F0Fu) + ((x >> 4) & 0x0F0F0F0Fu);
    x += x >> 8;
    x += x >> 16;
    return static_cast<int>(x & 0x7F);
}

inline int PopCount(BitBoard b) {
#if defined(__POPCNT__) || defined(__aarch64__)
    return __builtin_popcountll(b);
#else
    return PopCountPortable(b);
#endif
}
