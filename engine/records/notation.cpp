#include "engine/records/notation.h"

#include <strings.h>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/board/tables.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/display.h"

char SANmv[8];

namespace {

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }
int SquareOf(char file, char rank) { return (rank - '1') * 8 + (file - 'a'); }

bool Holds(BitBoard set, int sq) { return (set & BitPosArray[sq]) != 0; }

bool OwnPawnOn(int sq, int side) {
    return sq >= 0 && sq < 64 && cboard[sq] == PIECE_PAWN && Holds(board.bySide[side], sq);
}

// The ambiguity report shared by the forms that can match several moves.
TreeLeaf* Ambiguous(const char* text, const char* cleaned) {
    std::printf("Ambiguous move: %s %s\n", text, cleaned);
    ShowBoard();
    return nullptr;
}

// Lookup over every remaining man of `from`: the one move to `to`, null when
// none or (reported) when several.
TreeLeaf* OnlyMoveTo(BitBoard from, int to, const char* text, const char* cleaned) {
    TreeLeaf* found = nullptr;
    int count = 0;
    while (from) {
        int sq = FirstSquare(from);
        from &= NotBitPosArray[sq];
        if (TreeLeaf* leaf = IsInMoveList(1, sq, to, ' ')) {
            found = leaf;
            ++count;
        }
    }
    if (count > 1) return Ambiguous(text, cleaned);
    return count == 1 ? found : nullptr;
}

// A castling of side to `to` whose right is held, whose squares between
// king and rook are empty and whose king neither stands on nor passes over
// an attacked square (its destination is tested with the king's safety).
constexpr const char* SHORT_CASTLE_TEXTS[3] = {"O-O", "o-o", "0-0"};
constexpr const char* LONG_CASTLE_TEXTS[3] = {"O-O-O", "o-o-o", "0-0-0"};

bool CastlingAllowed(int side, int to) {
    for (const Castling& c : CASTLINGS) {
        if (c.side != side || c.kingTo != to) continue;
        if (!(board.castleRights & c.right)) return false;
        for (int sq : c.between)
            if (sq >= 0 && Holds(board.occupied, sq)) return false;
        return !SqAtakd(c.kingFrom, side ^ 1) && !SqAtakd(c.passage, side ^ 1);
    }
    return false;
}

}  // namespace

int piece_id(int c) {
    switch (c) {
        case 'B': return PIECE_BISHOP;
        case 'K':
        case 'k': return PIECE_KING;
        case 'N':
        case 'n': return PIECE_KNIGHT;
        case 'P':
        case 'p': return PIECE_PAWN;
        case 'Q':
        case 'q': return PIECE_QUEEN;
        case 'R':
        case 'r': return PIECE_ROOK;
        default: return 0;
    }
}

const char* AlgbrMove(int m) {
    static char text[6];
    int promote = PROMOTEPIECE(m);
    if (promote)
        std::snprintf(text, sizeof text, "%s%s%c", algbr[FROMSQ(m)], algbr[TOSQ(m)],
                      (flags & FLAG_XBOARD) ? lnotation[promote] : notation[promote]);
    else
        std::snprintf(text, sizeof text, "%s%s", algbr[FROMSQ(m)], algbr[TOSQ(m)]);
    return text;
}

const char* ExtraAlgbrMove(int m) {
    static char text[32];
    int n = std::snprintf(text, sizeof text, "%s%s", algbr[FROMSQ(m)], algbr[TOSQ(m)]);
    if (CAPTUREPIECE(m))
        n += std::snprintf(text + n, sizeof text - n, " x%c", notation[CAPTUREPIECE(m)]);
    if (PROMOTEPIECE(m))
        std::snprintf(text + n, sizeof text - n, " ^%c", notation[PROMOTEPIECE(m)]);
    return text;
}

TreeLeaf* IsInMoveList(int ply, int from, int to, char promoChar) {
    char want = static_cast<char>(std::toupper(static_cast<unsigned char>(promoChar)));
    for (TreeLeaf* leaf = TreePtr[ply]; leaf < TreePtr[ply + 1]; ++leaf) {
        int m = leaf->move;
        if (FROMSQ(m) == from && TOSQ(m) == to && notation[PROMOTEPIECE(m)] == want) return leaf;
    }
    return nullptr;
}

int IsLegalMove(int m) {
    int from = FROMSQ(m), to = TOSQ(m);
    int piece = cboard[from];
    int side = board.sideToMove;
    BitBoard own = board.bySide[side];

    if (piece == PIECE_EMPTY || !Holds(own, from)) return 0;
    if (Holds(own, to)) return 0;
    if ((PROMOTEPIECE(m) || (m & MOVE_EN_PASSANT)) && piece != PIECE_PAWN) return 0;
    if ((m & MOVE_EN_PASSANT) && to != board.epSquare) return 0;
    // A pawn reaching the last rank must promote, to a knight, bishop, rook or
    // queen, and only such a pawn move promotes: a killer word made by a rook
    // must not leave a pawn on the eighth rank.
    if (piece == PIECE_PAWN) {
        bool last_rank = RANK(to) == (side == SIDE_WHITE ? 7 : 0);
        int promote = PROMOTEPIECE(m);
        if (last_rank != (promote != 0)) return 0;
        if (promote && (promote < PIECE_KNIGHT || promote > PIECE_QUEEN)) return 0;
    }
    if ((m & MOVE_CASTLE) && piece != PIECE_KING) return 0;

    switch (piece) {
        case PIECE_PAWN: {
            BitBoard targets = board.bySide[side ^ 1];
            if ((m & MOVE_EN_PASSANT) && board.epSquare >= 0)
                targets |= BitPosArray[board.epSquare];
            if (Holds(targets, to) && Holds(MoveArray[ptype[side]][from], to)) break;
            int step = side == SIDE_WHITE ? to - from : from - to;
            int homeRank = side == SIDE_WHITE ? 1 : 6;
            if (step == 8 && !Holds(board.occupied, to)) break;
            if (step == 16 && RANK(from) == homeRank && !(board.occupied & FromToRay[from][to]))
                break;
            return 0;
        }
        case PIECE_KING:
            // A castling word must be one of the four castlings and a plain word
            // a king step: MakeMove moves the rook by the flag alone, so a
            // mismatch would corrupt the board.
            if (m & MOVE_CASTLE) {
                if (from != CastlingOf(side, false).kingFrom || !CastlingAllowed(side, to))
                    return 0;
            } else if (!Holds(MoveArray[PIECE_KING][from], to)) {
                return 0;
            }
            break;
        default:
            if (!Holds(MoveArray[piece][from], to)) return 0;
            break;
    }
    if (slider[piece] && (board.occupied & Between(from, to))) return 0;
    return 1;
}

void SANMove(int m, int ply) {
    if (m & MOVE_CASTLE) {
        std::snprintf(SANmv, sizeof SANmv, "%s", CastlingTo(TOSQ(m)).san);
        return;
    }
    int from = FROMSQ(m), to = TOSQ(m);
    int piece = cboard[from];
    int side = board.sideToMove;
    int xside = side ^ 1;
    bool capture = Holds(board.occupied, to);

    // At most 7 characters: exd8=Q# or Nbxd2+ at the longest.
    char text[sizeof SANmv];
    int n = 0;
    if (piece == PIECE_PAWN) {
        if (capture || to == board.epSquare) {
            text[n++] = algbrfile[from & 7];
            text[n++] = 'x';
        }
        text[n++] = algbr[to][0];
        text[n++] = algbr[to][1];
        if (PROMOTEPIECE(m)) {
            text[n++] = '=';
            text[n++] = notation[PROMOTEPIECE(m)];
        }
    } else {
        // Standard SAN over every rival of the same kind that reaches `to`:
        // the origin's file when it tells them all apart, else its rank,
        // else both (R1g3, Qh4e1).
        bool rival = false, sameFile = false, sameRank = false;
        if (PopCount(board.byPiece[side][piece]) > 1) {
            for (TreeLeaf* leaf = TreePtr[ply]; leaf < TreePtr[ply + 1]; ++leaf) {
                int o = FROMSQ(leaf->move);
                if (o == from || TOSQ(leaf->move) != to || cboard[o] != piece) continue;
                rival = true;
                if (ROW(o) == ROW(from)) sameFile = true;
                if (RANK(o) == RANK(from)) sameRank = true;
            }
        }
        text[n++] = notation[piece];
        if (rival && (!sameFile || sameRank)) text[n++] = algbrfile[ROW(from)];
        if (rival && sameFile) text[n++] = algbrrank[RANK(from)];
        if (capture) text[n++] = 'x';
        text[n++] = algbr[to][0];
        text[n++] = algbr[to][1];
    }

    int generated = GenCnt;
    int played = m;
    MakeMove(side, &played);
    if (SqAtakd(board.kingSquare[xside], side)) {
        TreePtr[ply + 2] = TreePtr[ply + 1];
        GenCheckEscapes(ply + 1);
        text[n++] = TreePtr[ply + 2] == TreePtr[ply + 1] ? '#' : '+';
    }
    UnmakeMove(xside, &played);
    GenCnt = generated;
    text[n] = '\0';
    std::memcpy(SANmv, text, sizeof SANmv);
}

size_t MoveTextLength(const char* text) {
    size_t n = std::strlen(text);
    for (;;) {
        while (n > 0 && (std::strchr("!?+#", text[n - 1]) ||
                         std::isspace(static_cast<unsigned char>(text[n - 1]))))
            --n;
        if (n >= 4 && !strncasecmp(text + n - 4, "e.p.", 4)) {
            n -= 4;
            continue;
        }
        return n;
    }
}

TreeLeaf* ValidateMove(const char* text) {
    GenRootMoves();

    // The move without its marks and blanks; a capture's 'x' and a
    // promotion's '=' go only where they join two parts of the move, so that
    // stray letters (xxe2e4) refuse the text instead of vanishing.
    char s[128];
    size_t n = 0;
    const size_t end = MoveTextLength(text);
    bool joined = false;  // the last character was such a joint
    for (size_t i = 0; i < end; ++i) {
        char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if ((c == 'x' || c == '=') && n > 0 && !joined) {
            size_t next = i + 1;
            while (next < end && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
            if (next < end && text[next] != 'x' && text[next] != '=') {
                joined = true;
                continue;
            }
        }
        joined = false;
        // Longer than any line the engine reads: no move, rather than a cut one.
        if (n + 1 >= sizeof s) return nullptr;
        s[n++] = c;
    }
    s[n] = '\0';

    auto at = [&](size_t i) { return i <= n ? s[i] : '\0'; };
    char s0 = at(0), s1 = at(1), s2 = at(2), s3 = at(3);
    int side = board.sideToMove;
    int xside = side ^ 1;
    bool white = side == SIDE_WHITE;

    // 1, 2: castling.
    for (bool longSide : {false, true}) {
        const char* const* spellings = longSide ? LONG_CASTLE_TEXTS : SHORT_CASTLE_TEXTS;
        if (std::strcmp(s, spellings[0]) && std::strcmp(s, spellings[1]) &&
            std::strcmp(s, spellings[2]))
            continue;
        const Castling& c = CastlingOf(side, longSide);
        return IsInMoveList(1, c.kingFrom, c.kingTo, ' ');
    }

    // Each form below reads the whole text: a move with more after it
    // (e2e4e4, a second move run into the first) is no move. A promotion
    // letter is the one character a pawn's forms may add.

    // 3: coordinate move.
    if (IsFile(s0) && IsRank(s1) && IsFile(s2) && IsRank(s3)) {
        if (n > 5) return nullptr;
        return IsInMoveList(1, SquareOf(s0, s1), SquareOf(s2, s3), n == 5 ? at(4) : ' ');
    }

    // 4: pawn advance.
    if (IsFile(s0) && IsRank(s1)) {
        if (n > 3) return nullptr;
        int to = SquareOf(s0, s1);
        char promo = s2 ? s2 : ' ';
        int origin = white ? to - 8 : to + 8;
        if (OwnPawnOn(origin, side)) return IsInMoveList(1, origin, to, promo);
        origin = white ? to - 16 : to + 16;
        // A double step never promotes: a letter after it is stray.
        if (n > 2 || !OwnPawnOn(origin, side)) return nullptr;
        return IsInMoveList(1, origin, to, ' ');
    }

    // 5: pawn capture naming the destination.
    if (IsFile(s0) && IsFile(s1) && IsRank(s2)) {
        if (n > 4) return nullptr;
        int to = SquareOf(s1, s2);
        int rank = RANK(to) + (white ? -1 : 1);
        if (rank < 0 || rank > 7) return nullptr;
        return IsInMoveList(1, rank * 8 + (s0 - 'a'), to, n == 4 ? s3 : ' ');
    }

    // 6: pawn capture naming only the files.
    if (IsFile(s0) && IsFile(s1)) {
        if (n > 3) return nullptr;
        int f0 = s0 - 'a', f1 = s1 - 'a';
        // Only a neighbouring file is a capture; other pairs would step the
        // pawn off its own rank's geometry.
        if (f1 != f0 - 1 && f1 != f0 + 1) return nullptr;
        BitBoard targets = board.bySide[xside];
        if (board.epSquare >= 0) targets |= BitPosArray[board.epSquare];
        BitBoard pawns = board.byPiece[side][PIECE_PAWN] & FileBit[f0];
        int count = 0, to = -1;
        while (pawns) {
            int sq = FirstSquare(pawns);
            pawns &= NotBitPosArray[sq];
            int t = white ? (f1 < f0 ? sq + 7 : sq + 9) : (f1 < f0 ? sq - 9 : sq - 7);
            if (t >= 0 && t < 64 && Holds(targets, t)) {
                ++count;
                to = t;
            }
        }
        if (count == 0) return nullptr;
        if (count > 1) return Ambiguous(text, s);
        int origin = white ? to - 8 + (f0 - f1) : to + 8 + (f0 - f1);
        return IsInMoveList(1, origin, to, n == 3 ? s2 : ' ');
    }

    // 7: a file letter followed by nothing usable.
    if (IsFile(s0)) return nullptr;

    // 8: piece takes piece, optionally promoting (NxB, PxQN).
    if (piece_id(s0) && piece_id(s1)) {
        if (s2 && (!piece_id(s2) || s3)) return nullptr;
        char promo = s2 ? s2 : ' ';
        BitBoard movers = board.byPiece[side][piece_id(s0)];
        BitBoard victims = board.byPiece[xside][piece_id(s1)];
        if (!movers) return nullptr;
        TreeLeaf* found = nullptr;
        int count = 0;
        bool traced = false;
        for (BitBoard a = movers; a;) {
            int from = FirstSquare(a);
            a &= NotBitPosArray[from];
            for (BitBoard b = victims; b;) {
                int to = FirstSquare(b);
                b &= NotBitPosArray[to];
                std::printf("Trying %s%s: ", algbr[from], algbr[to]);
                traced = true;
                TreeLeaf* leaf = IsInMoveList(1, from, to, promo);
                std::printf(leaf ? "Y  " : "N  ");
                if (leaf) {
                    found = leaf;
                    ++count;
                }
            }
        }
        // End the trace line so later output starts on a line of its own.
        if (traced) std::printf("\n");
        if (count > 1) return Ambiguous(text, s);
        return count == 1 ? found : nullptr;
    }

    // 9: piece move, optionally naming the origin's rank or file.
    if (piece_id(s0)) {
        BitBoard movers = board.byPiece[side][piece_id(s0)];
        char df, dr;
        size_t length = 4;
        if (IsFile(s1) && IsRank(s2) && IsFile(s3) && IsRank(at(4))) {
            // The full origin square (Qh4e1): that man, or nothing.
            movers &= BitPosArray[SquareOf(s1, s2)];
            df = s3;
            dr = at(4);
            length = 5;
        } else if (IsRank(s1)) {
            movers &= RankBit[s1 - '1'];
            df = s2;
            dr = s3;
        } else if (IsFile(s1) && IsFile(s2)) {
            movers &= FileBit[s1 - 'a'];
            df = s2;
            dr = s3;
        } else if (IsFile(s1) && IsRank(s2)) {
            df = s1;
            dr = s2;
            length = 3;
        } else {
            return nullptr;
        }
        if (n != length || !IsFile(df) || !IsRank(dr) || !movers) return nullptr;
        return OnlyMoveTo(movers, SquareOf(df, dr), text, s);
    }

    return nullptr;
}

void PlayAndRecord(int m) {
    SANMove(m, 1);
    MakeMove(board.sideToMove, &m);
    std::snprintf(Game[GameCnt].san, sizeof Game[GameCnt].san, "%s", SANmv);
    // The slot may hold an engine move's time from an earlier line of play.
    Game[GameCnt].elapsed = 0.0f;
}
