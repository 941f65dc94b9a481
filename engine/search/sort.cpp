#include "engine/search/sort.h"

#include <algorithm>
#include <cstring>

#include "engine/board/tables.h"
#include "engine/movegen/movegen.h"
#include "engine/movegen/swap.h"
#include "engine/records/notation.h"

int Hashmv[MAXPLYDEPTH];
int killer1[MAXPLYDEPTH];
int killer2[MAXPLYDEPTH];
int history[2][4096];
std::int16_t pickphase[MAXPLYDEPTH];
TreeLeaf* PickCursor[MAXPLYDEPTH];
TreeLeaf* EvasionCursor[MAXPLYDEPTH];

namespace {

// +50 for a pawn move whose destination no enemy pawn can stop.
inline int PassedPawnTerm(int s, int move) {
    int to = TOSQ(move);
    if (cboard[FROMSQ(move)] != PIECE_PAWN) return 0;
    return (PassedPawnMask[s][to] & board.byPiece[s ^ 1][PIECE_PAWN]) ? 0 : 50;
}

// The highest-scored leaf of [from, end), the earliest among equals.
inline TreeLeaf* Highest(TreeLeaf* from, TreeLeaf* end) {
    // The highest score first, then the earliest leaf holding it: the first
    // scan carries one value, not two.
    int bestScore = from->score;
    for (const TreeLeaf* t = from + 1; t < end; t++) bestScore = std::max(bestScore, t->score);
    TreeLeaf* best = from;
    while (best->score != bestScore) best++;
    return best;
}

inline void SwapInto(TreeLeaf* from, TreeLeaf* best) {
    if (best != from) {
        TreeLeaf tmp = *from;
        *from = *best;
        *best = tmp;
    }
}

// Moves the best leaf of [from, end) to from (the selection step of pick).
inline void SelectBest(TreeLeaf* from, TreeLeaf* end) { SwapInto(from, Highest(from, end)); }

// Per ply, the quiet list's last pick and its score. The leaves from the
// cursor to that pick hold lower scores, so while another leaf beyond it
// holds the same score, the first such is the next pick (highest, earliest)
// and the rest of the list need not be read.
TreeLeaf* QuietPick[MAXPLYDEPTH];
int QuietPickScore[MAXPLYDEPTH];

// SelectBest for ply's quiet list.
inline void SelectBestQuiet(TreeLeaf* from, TreeLeaf* end, int ply) {
    TreeLeaf* best = QuietPick[ply];
    if (best) {
        int score = QuietPickScore[ply];
        do best++;
        while (best < end && best->score != score);
    }
    if (!best || best == end) {
        best = Highest(from, end);
        QuietPickScore[ply] = best->score;
    }
    QuietPick[ply] = best;
    SwapInto(from, best);
}

// SelectBest over a list where some leaves hold bounds. The earliest leaf
// with the highest bound is the choice once its exact score (exact(move))
// reaches the bound: every earlier leaf is below it, no later one above it.
// So each chosen leaf, and the order, are those of the fully scored list.
template <class Exact>
inline void SelectBestBounded(TreeLeaf* from, TreeLeaf* end, Exact exact) {
    for (;;) {
        TreeLeaf* best = Highest(from, end);
        if (best->move & MOVE_SCORE_BOUND) {
            int bound = best->score;
            best->move &= ~MOVE_SCORE_BOUND;
            best->score = exact(best->move);
            if (best->score != bound) continue;
        }
        SwapInto(from, best);
        return;
    }
}

// The quiescence score of a capture whose victim is worth no more than the
// attacker: its exchange value, a losing one SCORE_LAST.
inline int ExchangeScore(int move) {
    int x = SwapOff(move);
    return x < 0 ? SCORE_LAST : x;
}

// The staged picker's capture score, and the bound it never exceeds.
inline int PickerCaptureScore(int move) { return Value[cboard[TOSQ(move)]] + 12 * SwapOff(move); }
inline int PickerCaptureBound(int s, int move) {
    return Value[cboard[TOSQ(move)]] + 12 * SwapOffBoundFor(s, move);
}

// Appends move to ply's list and returns its leaf.
inline TreeLeaf* Append(int ply, int move) {
    TreeLeaf* t = TreePtr[ply + 1]++;
    t->move = move;
    t->score = 0;
    return t;
}

}  // namespace

int Centre(int move) { return taxicab[FROMSQ(move)][D5] - taxicab[TOSQ(move)][E4]; }

void SortCaptures(int ply) {
    for (TreeLeaf* t = TreePtr[ply]; t < TreePtr[ply + 1]; t++) {
        int v = Value[cboard[TOSQ(t->move)]];
        int a = Value[cboard[FROMSQ(t->move)]];
        t->score = v > a ? v - a : ExchangeScore(t->move);
    }
}

void SortCapturesBounded(int ply) {
    int s = board.sideToMove;
    for (TreeLeaf* t = TreePtr[ply]; t < TreePtr[ply + 1]; t++) {
        int v = Value[cboard[TOSQ(t->move)]];
        int a = Value[cboard[FROMSQ(t->move)]];
        if (v > a) {
            t->score = v - a;
        } else if (int bound = SwapOffBoundFor(s, t->move); bound < 0) {
            t->score = SCORE_LAST;  // surely losing: no exchange to work out
        } else {
            t->score = bound;
            t->move |= MOVE_SCORE_BOUND;
        }
    }
}

void PickCapture(TreeLeaf* leaf, int ply) {
    SelectBestBounded(leaf, TreePtr[ply + 1], ExchangeScore);
}

void SortMoves(int ply) {
    int s = board.sideToMove;
    for (TreeLeaf* t = TreePtr[ply]; t < TreePtr[ply + 1]; t++) {
        int m = ReducedMove(t->move);
        int to = TOSQ(m);
        int base;
        if (m == Hashmv[ply]) {
            base = 0;
        } else if (cboard[to] == PIECE_EMPTY && !PROMOTEPIECE(m)) {
            bool killer = m == killer1[ply] || m == killer2[ply] ||
                          (ply > 2 && (m == killer1[ply - 2] || m == killer2[ply - 2]));
            base = killer ? -31767 : SCORE_LAST;
        } else {
            base = Value[cboard[to]] + Value[PROMOTEPIECE(m)] - Value[cboard[FROMSQ(m)]] - 30767;
        }
        t->score = base + history[s][m & 0xFFF] + Centre(m) + PassedPawnTerm(s, m);
    }
}

void SortRoot() {
    int s = board.sideToMove;
    for (TreeLeaf* t = TreePtr[1]; t < TreePtr[2]; t++) {
        int m = t->move;
        int a = Value[cboard[FROMSQ(m)]];
        int v = Value[cboard[TOSQ(m)]];
        int base;
        if (cboard[TOSQ(m)] == PIECE_EMPTY && !PROMOTEPIECE(m))
            base = SwapOff(m) - 3000;
        else if (v > a)
            base = v - a - 1000;
        else
            base = SwapOff(m) - 1000;
        t->score = base + Centre(m) + (a == Value[PIECE_PAWN] ? PassedPawnTerm(s, m) : 0);
    }
}

void pick(TreeLeaf* leaf, int ply) { SelectBest(leaf, TreePtr[ply + 1]); }

int PhasePick(TreeLeaf** leaf, int ply) {
    int s = board.sideToMove;
    switch (pickphase[ply]) {
        case PICK_HASH:
            TreePtr[ply + 1] = TreePtr[ply];
            pickphase[ply] = PICK_GEN_CAPTURES;
            if (Hashmv[ply] && IsLegalMove(Hashmv[ply])) {
                *leaf = Append(ply, Hashmv[ply]);
                return 1;
            }
            [[fallthrough]];
        case PICK_GEN_CAPTURES: {
            pickphase[ply] = PICK_CAPTURES;
            TreeLeaf* start = TreePtr[ply + 1];
            PickCursor[ply] = start;
            GenCaptures(ply);
            for (TreeLeaf* t = start; t < TreePtr[ply + 1]; t++) {
                t->score = PickerCaptureBound(s, t->move);
                t->move |= MOVE_SCORE_BOUND;
            }
        }
            [[fallthrough]];
        case PICK_CAPTURES:
            while (PickCursor[ply] < TreePtr[ply + 1]) {
                TreeLeaf* t = PickCursor[ply]++;
                SelectBestBounded(t, TreePtr[ply + 1], PickerCaptureScore);
                if (ReducedMove(t->move) != Hashmv[ply]) {
                    *leaf = t;
                    return 1;
                }
            }
            [[fallthrough]];
        case PICK_KILLER1:
            pickphase[ply] = PICK_KILLER2;
            if (killer1[ply] && killer1[ply] != Hashmv[ply] && IsLegalMove(killer1[ply])) {
                *leaf = Append(ply, killer1[ply]);
                return 1;
            }
            [[fallthrough]];
        case PICK_KILLER2:
            pickphase[ply] = PICK_GEN_QUIET;
            if (killer2[ply] && killer2[ply] != Hashmv[ply] && IsLegalMove(killer2[ply])) {
                *leaf = Append(ply, killer2[ply]);
                return 1;
            }
            [[fallthrough]];
        case PICK_GEN_QUIET: {
            pickphase[ply] = PICK_QUIET;
            TreeLeaf* start = TreePtr[ply + 1];
            PickCursor[ply] = start;
            GenNonCaptures(ply);
            if (TreePtr[ply + 1] == start) return 0;
            QuietPick[ply] = nullptr;
            for (TreeLeaf* t = start; t < TreePtr[ply + 1]; t++)
                t->score = history[s][t->move & 0xFFF] + Centre(t->move) +
                           ((t->move & MOVE_CASTLE) ? 500 : 0);
        }
            [[fallthrough]];
        case PICK_QUIET:
            while (PickCursor[ply] < TreePtr[ply + 1]) {
                TreeLeaf* t = PickCursor[ply]++;
                SelectBestQuiet(t, TreePtr[ply + 1], ply);
                int m = ReducedMove(t->move);
                if (m != Hashmv[ply] && m != killer1[ply] && m != killer2[ply]) {
                    *leaf = t;
                    return 1;
                }
            }
            return 0;
        default: return 0;
    }
}

int PhasePick1(TreeLeaf** leaf, int ply) {
    if (pickphase[ply] == PICK_HASH) {
        pickphase[ply] = PICK_QUIET;
        EvasionCursor[ply] = TreePtr[ply];
    } else if (pickphase[ply] != PICK_QUIET) {
        return 0;
    }
    if (EvasionCursor[ply] >= TreePtr[ply + 1]) return 0;
    TreeLeaf* t = EvasionCursor[ply]++;
    SelectBest(t, TreePtr[ply + 1]);
    *leaf = t;
    return 1;
}

void UpdateHistory(int side, int depth, int move) {
    // Held below overflow: hours of analysis would otherwise wrap it.
    constexpr int HISTORY_CAP = 1 << 30;
    int& h = history[side][move & 0xFFF];
    int add = depth * depth;
    h = h > HISTORY_CAP - add ? HISTORY_CAP : h + add;
}

void UpdateKillers(int ply, int move) {
    if (move & (MOVE_CAPTURE_MASK | MOVE_PROMOTE_MASK)) return;
    int m = ReducedMove(move);
    if (killer1[ply] == 0)
        killer1[ply] = m;
    else if (killer1[ply] != m)
        killer2[ply] = m;
}

void ClearOrdering() {
    std::memset(history, 0, sizeof history);
    std::memset(killer1, 0, sizeof killer1);
    std::memset(killer2, 0, sizeof killer2);
}
