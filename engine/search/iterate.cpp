#include "engine/search/iterate.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/eval/endgame.h"
#include "engine/eval/eval.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/display.h"
#include "engine/records/notation.h"
#include "engine/search/engine_turn.h"
#include "engine/search/hashtable.h"
#include "engine/search/search.h"
#include "engine/search/sort.h"
#include "engine/search/trace.h"

namespace {

int wasbookmove;  // the move played came from the book

inline void SetFlags(unsigned bits) { flags = flags | bits; }

// Room kept on the clock for the move to reach the opponent.
constexpr float SAFETY_FIXED = 0.25f;
constexpr float SAFETY_SHARE = 0.05f;

void PrintStatistics() {
    double rate = ElapsedTime > 0 ? static_cast<double>(NodeCnt + QuiesCnt) / ElapsedTime : 0;
    std::fprintf(ofp, "\nTime = %.1f Rate=%ld Nodes=[%ld/%ld/%ld] GenCnt=%ld\n", ElapsedTime,
                 static_cast<long>(static_cast<unsigned long>(rate)), NodeCnt, QuiesCnt,
                 NodeCnt + QuiesCnt, static_cast<long>(static_cast<unsigned>(GenCnt)));
    std::fprintf(ofp, "Eval=[%ld/%ld] RptCnt=%ld NullCut=%ld FutlCut=%ld\n",
                 static_cast<long>(EvalCnt), static_cast<long>(EvalCall), RepeatCnt, NullCutCnt,
                 FutlCutCnt);
    std::fprintf(ofp, "Ext: Chk=%ld Recap=%ld Pawn=%ld OneRep=%ld Horz=%ld Mate=%ld KThrt=%ld\n",
                 ChkExtCnt, RcpExtCnt, PawnExtCnt, OneRepCnt, HorzExtCnt, ThrtExtCnt, KingExtCnt);
    std::fprintf(ofp, "Material=[%d/%d : %d/%d] ", board.pieceMaterial[SIDE_WHITE],
                 board.pieceMaterial[SIDE_BLACK], board.material[SIDE_WHITE],
                 board.material[SIDE_BLACK]);
    std::fprintf(ofp, "Lazy=[%d/%d] ", lazyscore[SIDE_WHITE], lazyscore[SIDE_BLACK]);
    std::fprintf(ofp, "MaxPosnScore=[%d/%d]\n", maxposnscore[SIDE_WHITE], maxposnscore[SIDE_BLACK]);
    auto percent = [](int part, int whole) {
        return static_cast<long>(static_cast<unsigned>(part) * 100u /
                                 (static_cast<unsigned>(whole) + 1u));
    };
    std::fprintf(ofp, "Hash: Success=%ld%% Collision=%ld%% Pawn=%ld%%\n",
                 percent(GoodGetHashCnt, TotalGetHashCnt), percent(CollHashCnt, TotalPutHashCnt),
                 percent(GoodPawnHashCnt, TotalPawnHashCnt));
}

void Setup(int s) {
    int x = s ^ 1;
    computerplays = s;
    RootPawns = static_cast<std::int16_t>(
        PopCount(board.byPiece[SIDE_WHITE][PIECE_PAWN] | board.byPiece[SIDE_BLACK][PIECE_PAWN]));
    RootPieces = static_cast<std::int16_t>(PopCount(board.occupied) - RootPawns);
    RootMaterial = static_cast<std::int16_t>(board.material[s] - board.material[x]);
    maxposnscore[0] = maxposnscore[1] = 150;
    lazyscore[0] = lazyscore[1] = 150;
    GenCnt = 0;
    EvalCall = EvalCnt = 0;
    ClearSearchCounters();
    TotalGetHashCnt = GoodGetHashCnt = TotalPutHashCnt = CollHashCnt = 0;
    TotalPawnHashCnt = GoodPawnHashCnt = 0;
    ElapsedTime = 0;
    gettimeofday(&StartTime, nullptr);
    ClearOrdering();
    flags = flags & ~FLAG_TIME_UP;
}

// The game's end after the engine's move, in the engine's words.
void ReportGameEnd() {
    const int end = EndGameIfOver();
    if (end & GAME_END_MATE) xboard_printf("Computer wins");
    if (end & GAME_END_STALEMATE) xboard_printf("Stalemate");
    if (end & GAME_END_DRAW) xboard_printf("Draw");
}

}  // namespace

float TimeCap(float timeLeft) {
    float cap = timeLeft - SAFETY_FIXED - SAFETY_SHARE * timeLeft;
    return cap >= MIN_SEARCH_TIME ? cap : MIN_SEARCH_TIME;
}

float BudgetSearchTime(float timeLeft, int movesToGo, int suddenDeath, int movesFromBook, int inc) {
    float t = (timeLeft - 2) / static_cast<float>(movesToGo > 0 ? movesToGo : 1) * 0.95f;
    if (suddenDeath) t *= 0.92f;
    if (movesFromBook <= 3) t *= 1.5f;
    if (inc != 0 && static_cast<float>(inc) > t && timeLeft > 30) t = static_cast<float>(inc);
    float cap = TimeCap(timeLeft);
    if (t > cap) t = cap;
    return t >= MIN_SEARCH_TIME ? t : MIN_SEARCH_TIME;  // also catches NaN
}

int SuddenDeathMoveLimit(float timeLeft) { return (timeLeft > 0 && timeLeft <= 60) ? 60 : 35; }

void Iterate() {
    int s = board.sideToMove;
    Setup(s);

    // Past the record's limit there is no room for the search's plies.
    if (GameRecordFull()) {
        xboard_printf("%s", GAME_RECORD_FULL);
        SetFlags(FLAG_TIME_UP | FLAG_GAME_ENDED);
        return;
    }

    const bool timed = (flags & FLAG_TIME_CONTROL) != 0;
    if (timed) {
        SearchTime =
            BudgetSearchTime(TimeLimit[s], MoveLimit[s], suddendeath, nmovesfrombook, TCinc);
        ShowTime();
    } else if (!(SearchTime >= MIN_SEARCH_TIME)) {
        SearchTime = MIN_SEARCH_TIME;
    }

    Idepth = 0;
    int nlegal = GenRootMoves();
    SortRoot();
    InChk[1] = static_cast<std::int16_t>(SqAtakd(board.kingSquare[s], s ^ 1));

    if (nlegal == 0) {
        if (!(flags & FLAG_GAME_ENDED)) xboard_printf(InChk[1] ? "Computer loses" : "Stalemate");
        SetFlags(FLAG_TIME_UP | FLAG_GAME_ENDED);
        return;
    }
    // A search stopped before its first root move is stored still plays a
    // move of this position: the best by the root order.
    pick(TreePtr[1], 1);
    RootPV = TreePtr[1]->move;
    if (nlegal == 1) SetFlags(FLAG_TIME_UP);

    int score = Evaluate(-INF_SCORE, INF_SCORE);
    wasbookmove = 0;
    lastrootscore = score;

    if (bookmode != BOOK_OFF && !(flags & FLAG_SOLVING) && nmovesfrombook <= 3) {
        if (BookQuery(0) == BOOK_SUCCESS) {
            SetFlags(FLAG_TIME_UP);
            nmovesfrombook = 0;
            wasbookmove = 1;
        } else {
            nmovesfrombook++;
            // The query rebuilt the root list; score it again.
            SortRoot();
        }
    } else {
        nmovesfrombook++;
    }

    maxtime = SearchTime * 4;
    if (timed && maxtime > TimeCap(TimeLimit[s])) maxtime = TimeCap(TimeLimit[s]);
    // With a fixed time per move ("st") that time is the clock: the search
    // may not run on past it.
    if (!timed && TCinc > 0 && maxtime > TimeCap(static_cast<float>(TCinc)))
        maxtime = SearchTime > TimeCap(static_cast<float>(TCinc))
                      ? SearchTime
                      : TimeCap(static_cast<float>(TCinc));

    if (ofp != stdout) {
        std::fprintf(ofp, "Entered Iterate() for %s.\n", "analyzing");
        std::fprintf(ofp, "Root = %d\t", score);
        std::fprintf(ofp, "Phase = %d\t", phase);
        if (SearchDepth == 0)
            std::fprintf(ofp, "\nTime = %.2f, Max = %.2f, Left = %.2f, Moves= %d\n", SearchTime,
                         maxtime, TimeLimit[s], MoveLimit[s]);
        else
            std::fprintf(ofp, "Depth = %d\n", SearchDepth);
        if (flags & FLAG_POST)
            std::fprintf(ofp, "Ply   Time     Eval      Nodes   Principal-Variation\n");
    }

    while (!(flags & FLAG_TIME_UP)) {
        int alpha, beta;
        if (score > MATE_BOUND) {
            alpha = score - 1;
            beta = INF_SCORE;
        } else if (score < -MATE_BOUND) {
            alpha = -INF_SCORE;
            beta = score + 1;
        } else {
            alpha = score - 75;
            beta = score + 75;
        }
        Idepth++;
        rootscore = NO_ROOT_SCORE;
        score = SearchRoot(Idepth, alpha, beta);
        // A line that came as the search ended may leave this position: it
        // is read before a thinking line tells the GUI about it.
        PollSearchStop();
        if (beta <= score && score <= 32766 && !(flags & FLAG_TIME_UP)) {
            ShowLine(RootPV, score, '+');
            rootscore = NO_ROOT_SCORE;
            score = SearchRoot(Idepth, beta, INF_SCORE);
            PollSearchStop();
        } else if (score <= alpha && !(flags & FLAG_TIME_UP)) {
            ShowLine(RootPV, score, '-');
            rootscore = NO_ROOT_SCORE;
            score = SearchRoot(Idepth, -INF_SCORE, alpha);
            PollSearchStop();
        }
        ShowLine(RootPV, score, '.');
        lastrootscore = score;
        if (SearchDepth <= 0 && timed && ElapsedTime >= 2.0 / 3.0 * SearchTime)
            SetFlags(FLAG_TIME_UP);
        if ((score < 0 ? -score : score) + Idepth >= 32768) SetFlags(FLAG_TIME_UP);
        if (Idepth == SearchDepth || Idepth >= MAX_ITERATION_DEPTH) break;
        FoldStopSignal();
        if (KeyPressedHook && KeyPressedHook()) SetFlags(FLAG_TIME_UP);
    }

    ElapsedTime = GetElapsed(StartTime);

    // Play (the root list holds the legal moves still).
    SANMove(RootPV, 1);
    std::snprintf(Game[GameCnt + 1].san, sizeof Game[GameCnt + 1].san, "%s", SANmv);
    Game[GameCnt + 1].elapsed = static_cast<float>(ElapsedTime);
    char san[sizeof SANmv];
    std::memcpy(san, SANmv, sizeof san);
    MakeMove(s, &RootPV);

    if (timed) {
        if (!suddendeath)
            MoveLimit[s]--;
        else
            MoveLimit[s] = SuddenDeathMoveLimit(TimeLimit[s]);
        TimeLimit[s] -= static_cast<float>(ElapsedTime);
        if (TCinc != 0) TimeLimit[s] += static_cast<float>(TCinc);
        if (MoveLimit[s] == 0) MoveLimit[s] = TCMove;
    }

    if (flags & FLAG_XBOARD) {
        xboard_printf("My move is %s", AlgbrMove(RootPV));
    } else {
        if (!wasbookmove) PrintStatistics();
        if (!(flags & FLAG_SOLVING)) ShowBoard();
        if (ofp != stdout) {
            std::fprintf(ofp, "\nMy move is : %s\n", san);
            std::fflush(ofp);
        }
    }

    ReportGameEnd();
}
