/*
 * Fills the lookup tables for bits, lines, moves, slider attacks, pawn masks and distances. Moves
 * and rays are found by stepping over a bordered 10-column mailbox, where -1 ends a walk; slider
 * attacks are walked by file and rank for each of the 256 occupancies of a line. Later builders
 * read earlier tables: nearly all need BitPosArray through Bit, and the pawn masks are put
 * together from rays and file bits. A change in the order of the calls can therefore leave masks
 * silently empty.
 */
#include "engine/board/tables.h"

#include <cstring>

unsigned char lzArray[65536];
unsigned char BitCount[65536];
BitBoard BitPosArray[64];
BitBoard NotBitPosArray[64];

BitBoard RankBit[8];
BitBoard FileBit[8];
BitBoard Ray[64][8];
std::int16_t directions[64][64];
BitBoard FromToRay[64][64];
BitBoard MoveArray[8][64];

BitBoard Rook00Atak[64][256];
BitBoard Rook90Atak[64][256];
BitBoard Bishop45Atak[64][256];
BitBoard Bishop315Atak[64][256];

BitBoard PassedPawnMask[2][64];
BitBoard IsolaniMask[8];
BitBoard SquarePawnMask[2][64];

std::int16_t distance[64][64];
std::int16_t taxicab[64][64];
BitBoard DistMap[64][8];

BitBoard mask_kr_trapped_w[3];
BitBoard mask_qr_trapped_w[3];
BitBoard mask_kr_trapped_b[3];
BitBoard mask_qr_trapped_b[3];
BitBoard stonewall[2];
BitBoard rings[4];
BitBoard boxes[2];
BitBoard boardhalf[2];
BitBoard boardside[2];

// clang-format off
const int map[120] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1,  0,  1,  2,  3,  4,  5,  6,  7, -1,
    -1,  8,  9, 10, 11, 12, 13, 14, 15, -1,
    -1, 16, 17, 18, 19, 20, 21, 22, 23, -1,
    -1, 24, 25, 26, 27, 28, 29, 30, 31, -1,
    -1, 32, 33, 34, 35, 36, 37, 38, 39, -1,
    -1, 40, 41, 42, 43, 44, 45, 46, 47, -1,
    -1, 48, 49, 50, 51, 52, 53, 54, 55, -1,
    -1, 56, 57, 58, 59, 60, 61, 62, 63, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};

// Steps are mailbox offsets: 10 is one rank up and 1 is one file to the right, so 21 is two ranks
// up and one file right. Rows 1 and 7 hold the diagonal pawn steps up and down the board. The
// zeros are padding that the ndir counts keep the loops from reaching.
const int dir[8][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {9, 11, 0, 0, 0, 0, 0, 0},
    {-21, -19, -12, -8, 8, 12, 19, 21},
    {-11, -9, 9, 11, 0, 0, 0, 0},
    {-10, -1, 1, 10, 0, 0, 0, 0},
    {-11, -10, -9, -1, 1, 9, 10, 11},
    {-11, -10, -9, -1, 1, 9, 10, 11},
    {-9, -11, 0, 0, 0, 0, 0, 0},
};
// clang-format on
const int ndir[8] = {0, 2, 8, 4, 4, 8, 8, 2};

// The rotated layouts must match the worked examples they were defined by.
static_assert(r90[0] == 56 && r90[7] == 0);
static_assert(r45[0] == 28 && r45[7] == 0 && r45[56] == 63);
// b1 lies on a diagonal of seven squares, hence its mask of 2^7 - 1 = 127.
static_assert(Shift45[0] == 28 && Shift45[7] == 63 && Mask45[1] == 127);
static_assert(r315[0] == 0 && r315[7] == 35 && r315[63] == 63);
static_assert(Shift315[0] == 63 && Shift315[7] == 28 && Mask315[7] == 255);

namespace {

// Mailbox index of a square.
int Cell(int sq) { return (sq >> 3) * 10 + (sq & 7) + 21; }

BitBoard Bit(int sq) { return BitPosArray[sq]; }

// The rectangle of squares with corners from (bottom left) and to (top
// right), both inclusive.
BitBoard Block(int from, int to) {
    // The set stays empty if to lies left of or below from.
    BitBoard b = 0;
    for (int r = RANK(from); r <= RANK(to); r++)
        for (int f = ROW(from); f <= ROW(to); f++) b |= Bit(r * 8 + f);
    return b;
}

// Attacks along one line from sq for every occupancy index i (row[i]): walk
// (df, dr) and the opposite way, stopping on (and including) the first
// square whose bit is set in i. Each way's squares, as the growing set
// walked so far, and their bits in i are listed once for all 256 indexes.
template <typename BitOf>
void LineAttacks(BitBoard* row, int sq, int df, int dr, BitOf bit_of) {
    struct Way {
        int n = 0;
        BitBoard walked[7];
        // Seven is the most squares a line can have on one side of sq.
        int bit[7];
    } ways[2];
    for (int w = 0; w < 2; w++) {
        int way = w == 0 ? 1 : -1;
        int f = (sq & 7) + way * df, r = (sq >> 3) + way * dr;
        BitBoard walked = 0;
        for (Way& d = ways[w]; f >= 0 && f < 8 && r >= 0 && r < 8; d.n++) {
            int t = r * 8 + f;
            walked |= Bit(t);
            d.walked[d.n] = walked;
            // The bit number must be the one the square gets after the lookup's shift, or the
            // index built from a real position would select the wrong entry.
            d.bit[d.n] = 1 << bit_of(t);
            f += way * df;
            r += way * dr;
        }
    }
    // On a diagonal shorter than eight squares the surplus high bits of i are not tested, so those
    // entries repeat the ones for the low bits.
    for (int i = 0; i < 256; i++) {
        BitBoard b = 0;
        for (const Way& d : ways) {
            // Ends at the first occupied square or at the last square of the way, whose bit needs
            // no test because the line stops there anyway. For a rook on a1 with d1 occupied, k
            // stops at 2 and walked[2] holds b1, c1 and d1.
            int k = 0;
            while (k < d.n - 1 && !(i & d.bit[k])) k++;
            // When sq lies on the edge in this direction n is 0 and walked holds nothing to read.
            if (d.n) b |= d.walked[k];
        }
        row[i] = b;
    }
}

}  // namespace

// Both tables from their entries for x / 2: a start-up cost of a few steps
// an entry rather than one a bit.
void InitLzArray() {
    // Entry 0 is never read and stays 0.
    lzArray[1] = 15;
    // The entry is the number of leading zeros of x as a 16-bit value. Each doubling takes one
    // away: 1 gives 15, 2 and 3 give 14, and 32768 gives 0.
    for (int x = 2; x < 65536; x++) lzArray[x] = static_cast<unsigned char>(lzArray[x >> 1] - 1);
}

void InitBitCount() {
    BitCount[0] = 0;
    // Halving drops the lowest bit, which is added back: for 13 (binary 1101) it is BitCount[6] +
    // 1 = 2 + 1 = 3.
    for (int x = 1; x < 65536; x++)
        BitCount[x] = static_cast<unsigned char>(BitCount[x >> 1] + (x & 1));
}

void InitBitPosArray() {
    for (int sq = 0; sq < 64; sq++) {
        BitPosArray[sq] = SquareBit(sq);
        NotBitPosArray[sq] = ~BitPosArray[sq];
    }
}

void InitMoveArray() {
    std::memset(MoveArray, 0, sizeof MoveArray);
    for (int row = 1; row < 8; row++) {
        for (int sq = 0; sq < 64; sq++) {
            for (int d = 0; d < ndir[row]; d++) {
                // The border is two rows deep for the knight's sake: a1 is cell 21 and h8 is cell
                // 98, so the steps -21 and 21 reach cells 0 and 119, still inside map.
                int c = Cell(sq) + dir[row][d];
                while (map[c] != -1) {
                    MoveArray[row][sq] |= Bit(map[c]);
                    // Men that do not slide take each step once.
                    if (!range[row]) break;
                    c += dir[row][d];
                }
            }
        }
    }
}

void InitRay() {
    std::memset(Ray, 0, sizeof Ray);
    for (int a = 0; a < 64; a++)
        for (int b = 0; b < 64; b++) directions[a][b] = -1;
    for (int sq = 0; sq < 64; sq++) {
        // k numbers the directions across both rows: 0 to 3 are the diagonals of row 3, and 4 to 7
        // are the steps -10, -1, 1 and 10 of row 4. InitPassedPawnMask relies on 4 being down the
        // board and 7 up.
        int k = 0;
        for (int row = 3; row <= 4; row++) {
            for (int d = 0; d < ndir[row]; d++, k++) {
                for (int c = Cell(sq) + dir[row][d]; map[c] != -1; c += dir[row][d]) {
                    Ray[sq][k] |= Bit(map[c]);
                    directions[sq][map[c]] = static_cast<std::int16_t>(k);
                }
            }
        }
    }
}

void InitFromToRay() {
    std::memset(FromToRay, 0, sizeof FromToRay);
    for (int sq = 0; sq < 64; sq++) {
        for (int row = 3; row <= 4; row++) {
            for (int d = 0; d < ndir[row]; d++) {
                int prev = sq;
                for (int c = Cell(sq) + dir[row][d]; map[c] != -1; c += dir[row][d]) {
                    // Each set extends that of the square before it, so a1 to d4 grows through b2
                    // and c3. The first step extends FromToRay[sq][sq], which the memset left
                    // empty.
                    FromToRay[sq][map[c]] = FromToRay[sq][prev] | Bit(map[c]);
                    prev = map[c];
                }
            }
        }
    }
}

void InitRankFileBit() {
    for (int i = 0; i < 8; i++) {
        // Square 0 is the highest bit, so rank 0 fills the top byte and file 0 is the top bit of
        // each byte.
        RankBit[i] = 0xFFULL << (56 - 8 * i);
        FileBit[i] = 0x8080808080808080ULL >> i;
    }
}

void InitPassedPawnMask() {
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7;
        for (int side = 0; side < 2; side++) {
            // Rays leave out their own square, so the neighbours' rays begin one rank ahead as
            // well. For a white pawn on e4 the mask is d5 to d8, e5 to e8 and f5 to f8.
            int k = side == SIDE_WHITE ? 7 : 4;
            BitBoard b = Ray[sq][k];
            if (f > 0) b |= Ray[sq - 1][k];
            if (f < 7) b |= Ray[sq + 1][k];
            PassedPawnMask[side][sq] = b;
        }
    }
}

void InitIsolaniMask() {
    for (int f = 0; f < 8; f++) {
        IsolaniMask[f] = 0;
        if (f > 0) IsolaniMask[f] |= FileBit[f - 1];
        if (f < 7) IsolaniMask[f] |= FileBit[f + 1];
    }
}

void InitSquarePawnMask() {
    std::memset(SquarePawnMask, 0, sizeof SquarePawnMask);
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7, r = sq >> 3;
        for (int side = 0; side < 2; side++) {
            // n is the number of single steps to promotion, and the region reaches that many files
            // to either side, cut off at the board's edge. A white pawn on e5 has n = 3, which
            // gives files b to h on ranks 5 to 8.
            int n = side == SIDE_WHITE ? 7 - r : r;
            int lo = f - n < 0 ? 0 : f - n;
            int hi = f + n > 7 ? 7 : f + n;
            for (int tf = lo; tf <= hi; tf++) {
                int t = r * 8 + tf;
                int end = side == SIDE_WHITE ? 56 + tf : tf;
                // FromToRay leaves out its starting square, so Bit(t) adds the pawn's own rank. On
                // the last rank t equals end and only Bit(t) counts.
                SquarePawnMask[side][sq] |= Bit(t) | FromToRay[t][end];
            }
        }
    }
    // A pawn on its first rank may advance two squares at once.
    for (int f = 0; f < 8; f++) {
        // Must follow the main loop, which also fills these entries. For a2 the copy holds files a
        // to f from rank 3 up, where the loop had given files a to g from rank 2.
        SquarePawnMask[SIDE_WHITE][8 + f] = SquarePawnMask[SIDE_WHITE][16 + f];
        SquarePawnMask[SIDE_BLACK][48 + f] = SquarePawnMask[SIDE_BLACK][40 + f];
    }
}

void InitRotAtak() {
    for (int sq = 0; sq < 64; sq++) {
        int len45 = rotated::Diag45Len(sq);
        int len315 = rotated::Diag315Len(sq);
        auto rank_bit = [](int t) { return 7 - (t & 7); };
        auto file_bit = [](int t) { return 7 - (t >> 3); };
        // Position j along the diagonal, counted from its a1-side / a-file end.
        auto diag45_bit = [len45](int t) {
            int f = t & 7, r = t >> 3;
            // The shift brings a diagonal's last square down to bit 0, so positions count
            // backwards. c1 starts a diagonal of six squares and gets bit 5; h6 ends it with bit
            // 0.
            return len45 - 1 - (f < r ? f : r);
        };
        auto diag315_bit = [len315](int t) {
            int f = t & 7, s = (t & 7) + (t >> 3);
            // From s = 8 on, the diagonal starts on file s - 7 instead of the a-file. h2 has s =
            // 8, so its position is 7 - 1 = 6 of seven squares, which is bit 0.
            return len315 - 1 - (f - (s > 7 ? s - 7 : 0));
        };
        LineAttacks(Rook00Atak[sq], sq, 1, 0, rank_bit);
        LineAttacks(Rook90Atak[sq], sq, 0, 1, file_bit);
        LineAttacks(Bishop45Atak[sq], sq, 1, 1, diag45_bit);
        LineAttacks(Bishop315Atak[sq], sq, 1, -1, diag315_bit);
    }
}

void InitRandomMasks() {
    // Index 0 holds h2, 1 adds h1 and 2 adds g1; the other three corners follow the same pattern.
    mask_kr_trapped_w[0] = Bit(H2);
    mask_kr_trapped_w[1] = Bit(H2) | Bit(H1);
    mask_kr_trapped_w[2] = Bit(H2) | Bit(H1) | Bit(G1);
    mask_qr_trapped_w[0] = Bit(A2);
    mask_qr_trapped_w[1] = Bit(A2) | Bit(A1);
    mask_qr_trapped_w[2] = Bit(A2) | Bit(A1) | Bit(B1);
    mask_kr_trapped_b[0] = Bit(H7);
    mask_kr_trapped_b[1] = Bit(H7) | Bit(H8);
    mask_kr_trapped_b[2] = Bit(H7) | Bit(H8) | Bit(G8);
    mask_qr_trapped_b[0] = Bit(A7);
    mask_qr_trapped_b[1] = Bit(A7) | Bit(A8);
    mask_qr_trapped_b[2] = Bit(A7) | Bit(A8) | Bit(B8);
}

void InitDistance() {
    std::memset(DistMap, 0, sizeof DistMap);
    for (int a = 0; a < 64; a++) {
        // Both tables are symmetric, so each pair is worked out once. From a1 to c4 the
        // differences are 2 and 3, which gives distance 3 and taxicab 5.
        for (int b = a; b < 64; b++) {
            int df = (a & 7) - (b & 7), dr = (a >> 3) - (b >> 3);
            if (df < 0) df = -df;
            if (dr < 0) dr = -dr;
            distance[a][b] = distance[b][a] = static_cast<std::int16_t>(df > dr ? df : dr);
            taxicab[a][b] = taxicab[b][a] = static_cast<std::int16_t>(df + dr);
        }
    }
    for (int sq = 0; sq < 64; sq++) {
        for (int t = 0; t < 64; t++) DistMap[sq][distance[sq][t]] |= Bit(t);
        // The line above entered just the squares at exactly distance d. Going upwards, each set
        // takes in the finished one below it, so DistMap[sq][1] is sq and its neighbours.
        for (int d = 1; d < 8; d++) DistMap[sq][d] |= DistMap[sq][d - 1];
    }
}

void InitEvalMasks() {
    stonewall[SIDE_WHITE] = Bit(D4) | Bit(E3) | Bit(F4);
    stonewall[SIDE_BLACK] = Bit(D5) | Bit(E6) | Bit(F5);
    // The boxes come before the rings, which are cut out of them. The four rings do not overlap
    // and cover the board from the centre outwards: 4, 12, 20 and 28 squares.
    boxes[0] = Block(C3, F6);
    boxes[1] = Block(B2, G7);
    rings[0] = Block(D4, E5);
    rings[1] = boxes[0] & ~rings[0];
    rings[2] = boxes[1] & ~boxes[0];
    rings[3] = ~boxes[1];
    boardhalf[SIDE_WHITE] = Block(A1, H4);
    boardhalf[SIDE_BLACK] = Block(A5, H8);
    boardside[0] = Block(E1, H8);  // king side
    boardside[1] = Block(A1, D8);  // queen side
}
