#include "engine/search/search.h"

#include <sys/time.h>

#include "engine/board/init.h"
#include "engine/eval/endgame.h"
#include "engine/eval/eval.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/movegen/swap.h"
#include "engine/records/notation.h"
#include "engine/search/hashtable.h"
#include "engine/search/iterate.h"
#include "engine/search/sort.h"
#include "engine/search/trace.h"

int Idepth;
int rootscore;
int ply1score;
int lastrootscore;
std::int16_t RootMaterial;
std::int16_t InChk[MAXPLYDEPTH];
std::int16_t KingThrt[2][MAXPLYDEPTH];
float maxtime;
timeval StartTime;
double ElapsedTime;
int (*KeyPressedHook)() = nullptr;
int (*SearchPollHook)() = nullptr;

long NodeCnt;
long QuiesCnt;
long RepeatCnt, OneRepCnt, ChkExtCnt, KingExtCnt, PawnExtCnt;
long RcpExtCnt, HorzExtCnt, ThrtExtCnt, NullCutCnt, FutlCutCnt;

namespace {

inline void SetFlags(unsigned bits) { flags = flags | bits; }

inline int Max(int a, int b) { return a > b ? a : b; }

inline int Balance(int s) { return board.material[s] - board.material[s ^ 1]; }

// Whether any move of ply's list is legal: generated evasions can all be
// illegal (an en-passant capture that opens the rank to the king).
bool HasLegalMove(int ply) {
    int s = board.sideToMove;
    for (TreeLeaf* t = TreePtr[ply]; t < TreePtr[ply + 1]; t++) {
        int m = t->move;
        MakeMove(s, &m);
        bool legal = !SqAtakd(board.kingSquare[s], s ^ 1);
        UnmakeMove(s ^ 1, &m);
        if (legal) return true;
    }
    return false;
}

// Whether a picked capture's exchange value falls below t. Its score holds
// the value when the victim is worth no more than the attacker; otherwise,
// for a plain capture, the value lies between victim - attacker (the other
// side may take back) and the victim, so only in between is it worked out.
inline bool ExchangeBelow(const TreeLeaf* leaf, int t) {
    int m = leaf->move;
    int v = Value[cboard[TOSQ(m)]], a = Value[cboard[FROMSQ(m)]];
    if (v <= a) return leaf->score < t;
    if (!PROMOTEPIECE(m)) {
        if (v - a >= t) return false;
        if (v < t) return true;
    }
    return SwapOff(m) < t;
}

// Type of the children of a node of type t after its first searched move.
inline int LaterChildType(int t) { return t == CUT_NODE ? ALL_NODE : CUT_NODE; }
inline int FirstChildType(int t) { return t == PV_NODE ? PV_NODE : LaterChildType(t); }

}  // namespace

void ClearSearchCounters() {
    NodeCnt = QuiesCnt = 0;
    RepeatCnt = OneRepCnt = ChkExtCnt = KingExtCnt = PawnExtCnt = 0;
    RcpExtCnt = HorzExtCnt = ThrtExtCnt = NullCutCnt = FutlCutCnt = 0;
}

double GetElapsed(const timeval& start) {
    timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec - start.tv_sec) +
           static_cast<double>(now.tv_usec - start.tv_usec) * 0.000001;
}

int Repeat() {
    if (GameCnt - 3 < Game50) return 0;
    int n = 0;
    for (int i = GameCnt - 3; i >= Game50; i -= 2)
        if (Game[i].hashKey == HashKey) n++;
    return n;
}

void PollSearchStop() {
    FoldStopSignal();
    if (SearchPollHook && SearchPollHook()) SetFlags(FLAG_TIME_UP);
}

void CheckClock() {
    if (NodeCnt & 1023) return;
    PollSearchStop();
    // A fixed depth never reads the clock (a depth below 1 counts as none).
    if (SearchDepth > 0) return;
    ElapsedTime = GetElapsed(StartTime);
    if (ElapsedTime >= maxtime) SetFlags(FLAG_TIME_UP);
    if (ElapsedTime >= SearchTime) {
        // A root move falling well below the last iteration's score may run
        // on to maxtime, so that a better one can still be found.
        bool runOn = rootscore != NO_ROOT_SCORE && ply1score <= lastrootscore - 25 &&
                     !(flags & FLAG_SOLVING);
        if (!runOn) SetFlags(FLAG_TIME_UP);
    }
}

int Quiesce(int ply, int alpha, int beta) {
    if (ply >= MAX_SEARCH_PLY) return Evaluate(alpha, beta);
    if (EvaluateDraw()) return 0;
    int s = board.sideToMove, x = s ^ 1;
    bool check = SqAtakd(board.kingSquare[s], x);
    InChk[ply] = check;
    int best = Evaluate(alpha, beta);

    TreePtr[ply + 1] = TreePtr[ply];
    if (best >= beta) {
        if (!check) return best;
        GenCheckEscapes(ply);
        return HasLegalMove(ply) ? best : ply - MATE_BASE;
    }
    if (check) {
        GenCheckEscapes(ply);
        if (TreePtr[ply + 1] == TreePtr[ply]) return ply - MATE_BASE;
        SortMoves(ply);
    } else {
        GenCaptures(ply);
        if (TreePtr[ply + 1] == TreePtr[ply]) return best;
        SortCapturesBounded(ply);
    }

    int a = Max(alpha, best);
    int t = Max(a - best - 150, 0);
    int bestmove = 0;
    bool anyLegal = false;
    for (TreeLeaf* leaf = TreePtr[ply]; leaf < TreePtr[ply + 1]; leaf++) {
        if (check)
            pick(leaf, ply);
        else
            PickCapture(leaf, ply);
        if (leaf->score == SCORE_LAST) {
            if (check) continue;
            break;  // no capture scores lower: only untried ones remain
        }
        if (!check && (t > 0 || PROMOTEPIECE(leaf->move)) && ExchangeBelow(leaf, t)) continue;
        int m = leaf->move;
        bool risky = check || CanExposeKing(m, board.kingSquare[s]);
        MakeMove(s, &m);
        QuiesCnt++;
        if (risky && SqAtakd(board.kingSquare[s], x)) {
            UnmakeMove(x, &m);
            continue;
        }
        anyLegal = true;
        int score = -Quiesce(ply + 1, -beta, -a);
        UnmakeMove(x, &m);
        if (score > best) {
            best = score;
            bestmove = m;
            if (score >= beta) break;
            a = Max(a, score);
        }
    }
    if (check && !anyLegal && !HasLegalMove(ply)) return ply - MATE_BASE;
    if (bestmove && (flags & FLAG_USE_HASH)) TTPut(s, 0, ply, alpha, beta, best, bestmove);
    return best;
}

int Search(int ply, int depth, int alpha, int beta, int nodetype) {
    if (ply >= MAX_SEARCH_PLY) return Evaluate(alpha, beta);
    int s = board.sideToMove, x = s ^ 1;
    int last = Game[GameCnt].move;
    int prev = GameCnt > 0 ? Game[GameCnt - 1].move : 0;
    const int alpha0 = alpha;
    bool extended = false;
    bool nullAllowed = true;

    // 1. Draws; one repetition inside the tree is enough.
    if (EvaluateDraw()) return 0;
    if (GameCnt >= Game50 + 3 && Repeat()) {
        RepeatCnt++;
        return 0;
    }

    // 2. Check: the evasions are the node's list.
    bool check = SqAtakd(board.kingSquare[s], x);
    InChk[ply] = check;
    if (check) {
        TreePtr[ply + 1] = TreePtr[ply];
        GenCheckEscapes(ply);
        long n = TreePtr[ply + 1] - TreePtr[ply];
        if (n == 0) return ply - MATE_BASE;
        if (n == 1) {
            depth++;
            OneRepCnt++;
            extended = true;
        }
    }

    // 3. No mate below this node can beat the root's.
    if (ply + rootscore > 32766) return Balance(s);

    // 4-5. Extensions: the first rule that applies.
    int lastTo = TOSQ(last);
    if (check && ply <= 2 * Idepth) {
        depth++;
        extended = true;
        ChkExtCnt++;
    } else if (!KingThrt[s][ply - 1] && ply <= 2 * Idepth &&
               (KingThrt[s][ply] = static_cast<std::int16_t>(MateScan(s)))) {
        depth++;
        extended = true;
        KingExtCnt++;
        nullAllowed = false;
    } else if (PROMOTEPIECE(last)) {
        depth++;
        extended = true;
        PawnExtCnt++;
    } else if (CAPTUREPIECE(last) && Balance(computer) == RootMaterial) {
        depth++;
        extended = true;
        RcpExtCnt++;
    } else if (depth > 1) {
    } else if (cboard[lastTo] == PIECE_PAWN &&
               (RANK(lastTo) == rank7[x] || RANK(lastTo) == rank6[x])) {
        depth++;
        extended = true;
        PawnExtCnt++;
    }

    // 6. Horizon: x met a check by interposing an undefended man.
    if (ply > 2 && InChk[ply - 1] && cboard[lastTo] != PIECE_KING && lastTo != TOSQ(prev) &&
        !SqAtakd(lastTo, x)) {
        depth++;
        extended = true;
        HorzExtCnt++;
    }

    // 7.
    if (depth <= 0) return Quiesce(ply, alpha, beta);

    // 8. Transposition table.
    Hashmv[ply] = 0;
    if (flags & FLAG_USE_HASH) {
        int score = 0, move = 0;
        int r = TTGet(s, depth, ply, &score, &move);
        if (r != TT_EMPTY) {
            Hashmv[ply] = ReducedMove(move);
            switch (r) {
                case TT_EXACT: return score;
                case TT_LOWER: alpha = score; break;
                case TT_UPPER:
                    if (score < beta) beta = score;
                    nullAllowed = false;
                    break;
                case TT_QUIESCE: Hashmv[ply] = 0; break;
                default: break;
            }
            if (alpha >= beta) return score;
        }
    }

    // The threat to x's king, which x's replies (and a null move) read;
    // worked out only once the node has children.
    KingThrt[x][ply] = static_cast<std::int16_t>(MateScan(x));

    // 9. No null move for a side in check at each of its last two turns.
    if (ply > 4 && InChk[ply - 2] && InChk[ply - 4]) nullAllowed = false;

    // 10. Null move.
    if ((flags & FLAG_USE_NULL) && !(last & MOVE_NULL) && nodetype != PV_NODE && depth > 1 &&
        !check && beta < Balance(s) + 100 && nullAllowed && beta > ply - 32767 &&
        board.pieceMaterial[s] > 350) {
        TreePtr[ply + 1] = TreePtr[ply];
        MakeNullMove(s);
        int v = -Search(ply + 1, depth - 3, -beta, -beta + 1, nodetype);
        UnmakeNullMove(x);
        if (v >= beta) {
            NullCutCnt++;
            return v;
        }
        if (depth > 3 && v <= -32511 && beta < Balance(s)) {
            depth++;
            extended = true;
            ThrtExtCnt++;
        }
    }

    // 11. Move source.
    int (*next)(TreeLeaf**, int) = PhasePick;
    if (check) {
        if (TreePtr[ply + 1] - TreePtr[ply] > 1) SortMoves(ply);
        next = PhasePick1;
    }
    pickphase[ply] = PICK_HASH;

    // 12. Frontier pruning.
    bool futility = false;
    int margin = 0;
    if (nodetype != PV_NODE) {
        int m = Balance(s);
        int P = maxposnscore[s];
        if (!extended && depth == 3) {
            if (alpha >= m + Max(P, 1100)) {
                depth = 2;
                futility = true;
                margin = Max(P, 550);
            }
        } else if (!extended && depth == 2) {
            if (alpha >= m + Max(P, 550)) {
                futility = true;
                margin = Max(P, 550);
            }
        } else if (depth == 1) {
            if (alpha >= m + Max(P, 300)) {
                futility = true;
                margin = Max(P, 300);
            }
        }
    }

    // 13. Move loop.
    int best = -INF_SCORE;
    int a = alpha;
    int bestmove = 0;
    bool searched = false, pruned = false;
    int childType = FirstChildType(nodetype);
    TreeLeaf* leaf;
    while (next(&leaf, ply)) {
        int m = leaf->move;
        bool risky = check || CanExposeKing(m, board.kingSquare[s]);
        // The frontier test decided before the move is made, when the board
        // after it is not needed: the same prunings and the same count.
        // Not in check, only a king move or a pinned man can be illegal.
        if (futility && (!risky || (!check && FROMSQ(m) != board.kingSquare[s] &&
                                    !PinnedOnKing(FROMSQ(m), s)))) {
            int after = Balance(s) + Value[cboard[TOSQ(m)]];
            if ((searched ? after + margin <= a : after + margin < alpha) && SurelyQuietFor(s, m)) {
                // The entry above keeps the move as a made and taken-back one
                // would leave it: a parent reads it for a null-move cut-off.
                Game[GameCnt + 1].move = m | (cboard[TOSQ(m)] << 15);
                pruned = true;
                if (searched)
                    FutlCutCnt++;
                else
                    NodeCnt++;
                continue;
            }
        }
        MakeMove(s, &m);
        NodeCnt++;
        if (risky && SqAtakd(board.kingSquare[s], x)) {
            UnmakeMove(x, &m);
            continue;
        }
        // The material test first: it is the cheapest of the three.
        if (futility && (searched ? Balance(s) + margin <= a : Balance(s) + margin < alpha) &&
            !SqAtakd(board.kingSquare[x], s) && !MateScan(x)) {
            UnmakeMove(x, &m);
            pruned = true;
            if (searched) {
                FutlCutCnt++;
                NodeCnt--;
            }
            continue;
        }
        int v;
        if (!searched) {
            bestmove = m;
            v = -Search(ply + 1, depth - 1, -beta, -alpha, childType);
        } else {
            a = Max(a, best);
            childType = LaterChildType(nodetype);
            v = -Search(ply + 1, depth - 1, -a - 1, -a, childType);
            if (v > best) {
                if (nodetype == PV_NODE) childType = PV_NODE;
                if (a < v && v < beta) v = -Search(ply + 1, depth - 1, -beta, -v, childType);
                // A child cut off by its null move has not been searched.
                if (nodetype == PV_NODE && v <= a && (Game[GameCnt + 1].move & MOVE_NULL))
                    v = -Search(ply + 1, depth - 1, -a, INF_SCORE, PV_NODE);
            }
        }
        searched = true;
        UnmakeMove(x, &m);
        if (v > best) {
            best = v;
            bestmove = m;
            if (v >= beta) break;
        }
        if (flags & FLAG_TIME_UP) return (ply & 1) ? rootscore : -rootscore;
        CheckClock();
        if (best + ply == 32768) break;
    }
    if (!searched) {
        if (pruned) return Evaluate(alpha, beta);
        return check ? ply - MATE_BASE : 0;
    }

    // 14-15.
    if ((flags & FLAG_USE_HASH) && !(flags & FLAG_TIME_UP))
        TTPut(s, depth, ply, alpha, beta, best, bestmove);
    if (best > alpha0) {
        UpdateHistory(s, depth, bestmove);
        UpdateKillers(ply, bestmove);
    }
    return best;
}

int SearchRoot(int depth, int alpha, int beta) {
    int s = board.sideToMove, x = s ^ 1;
    KingThrt[SIDE_WHITE][1] = static_cast<std::int16_t>(MateScan(SIDE_WHITE));
    KingThrt[SIDE_BLACK][1] = static_cast<std::int16_t>(MateScan(SIDE_BLACK));
    InChk[1] = static_cast<std::int16_t>(SqAtakd(board.kingSquare[s], x));
    if (InChk[1]) {
        depth++;
        ChkExtCnt++;
    }

    int best = -INF_SCORE;
    int a = alpha;
    int bestmove = 0;
    int total = static_cast<int>(TreePtr[2] - TreePtr[1]);
    int index = 0;
    for (TreeLeaf* leaf = TreePtr[1]; leaf < TreePtr[2]; leaf++) {
        pick(leaf, 1);
        index++;
        if ((flags & FLAG_POST) && !(flags & FLAG_XBOARD) &&
            (NodeCnt > 499999 || !(flags & FLAG_SOLVING))) {
            SANMove(leaf->move, 1);
            std::printf("\r%2d.         %2d/%2d%10s    ", Idepth, index, total, SANmv);
            std::fflush(stdout);
        }
        int m = leaf->move;
        MakeMove(s, &m);
        NodeCnt++;
        int v;
        if (leaf == TreePtr[1]) {
            v = -Search(2, depth - 1, -beta, -a, PV_NODE);
            if (v <= a && beta == INF_SCORE) {
                a = -INF_SCORE;
                v = -Search(2, depth - 1, -beta, INF_SCORE, PV_NODE);
            }
        } else {
            a = Max(a, best);
            v = -Search(2, depth - 1, -a - 1, -a, CUT_NODE);
            if (v > best && a < v && v < beta) v = -Search(2, depth - 1, -beta, -v, PV_NODE);
        }
        UnmakeMove(x, &m);
        leaf->score = v;
        ply1score = v;
        if (v > best) {
            if (v > a) {
                rootscore = v;
                RootPV = m;
                if (v >= beta) {
                    UpdateHistory(s, depth, m);
                    return v;
                }
                ShowLine(RootPV, v, '&');
            }
            best = v;
            bestmove = m;
        }
        if (flags & FLAG_TIME_UP) return rootscore;
        CheckClock();
        if (best == INF_SCORE) return best;
    }
    if (best > alpha) {
        UpdateHistory(s, depth, bestmove);
    } else if (TreePtr[2] > TreePtr[1]) {
        TreePtr[1]->score = alpha;
    }
    rootscore = best;
    return best;
}
