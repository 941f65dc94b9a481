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
// Time held back for the moves after this control: 2 s, or a tenth of a
// clock under 20 s.
constexpr float RESERVE = 2.0f;
constexpr float RESERVE_SHARE = 0.1f;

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

// This search plays on the clock of a time control.
bool clockRuns;
// Seconds into the search when the engine's own clock started: 0, or when a
// ponder search was hit.
double clockFrom;
// The budget of a search that only a line (or the hit) ends.
constexpr float UNBOUNDED_TIME = 1e7f;
// SearchTime as the commands left it, while a ponder search holds it.
float configuredTime;

// SearchTime for the side to move: the clock's budget, or the fixed time
// the commands set.
void SetBudget(int s) {
    clockRuns = (flags & FLAG_TIME_CONTROL) != 0;
    if (clockRuns) {
        SearchTime =
            BudgetSearchTime(TimeLimit[s], MoveLimit[s], suddendeath, nmovesfrombook, TCinc);
        ShowTime();
    } else if (!(SearchTime > 0)) {
        SearchTime = MIN_SEARCH_TIME;
    }
}

// maxtime from SearchTime, capped by the time the clock has left after
// clockFrom; SearchTime itself counts from the search's start, so time
// spent pondering on the right move counts as thought.
void SetMaxTime(int s) {
    maxtime = SearchTime * 4;
    if (clockRuns && maxtime > clockFrom + TimeCap(TimeLimit[s]))
        maxtime = static_cast<float>(clockFrom + TimeCap(TimeLimit[s]));
    // With a fixed time per move ("st") that time is the clock: the search
    // may not run on past it.
    if (!clockRuns && TCinc > 0 && maxtime > clockFrom + TimeCap(TCinc)) {
        const float cap = static_cast<float>(clockFrom + TimeCap(TCinc));
        maxtime = SearchTime > cap ? SearchTime : cap;
    }
}

// The reply the variation of RootPV expects, read from the table while the
// iteration's entries are fresh (a small table soon loses them).
int expectedFor, expectedReply;

void NoteExpectedReply(int s) {
    if (RootPV != expectedFor) expectedFor = expectedReply = 0;
    int move = RootPV, score = 0, reply = 0;
    MakeMove(s, &move);
    if (TTGet(s ^ 1, 0, 2, &score, &reply) != TT_EMPTY && reply != 0) {
        expectedFor = RootPV;
        expectedReply = reply;
    }
    UnmakeMove(s ^ 1, &move);
}

// The game's end after the engine's move, in the engine's words.
void ReportGameEnd() {
    const int end = EndGameIfOver();
    if (end & GAME_END_MATE) xboard_printf("Computer wins");
    if (end & GAME_END_STALEMATE) xboard_printf("Stalemate");
    if (end & GAME_END_DRAW) xboard_printf("Draw");
}

}  // namespace

float LeastThink(float timeLeft) {
    const float half = timeLeft / 2;
    if (!(half > 0)) return 0;  // also catches NaN
    return half < MIN_SEARCH_TIME ? half : MIN_SEARCH_TIME;
}

float TimeCap(float timeLeft) {
    float cap = timeLeft - SAFETY_FIXED - SAFETY_SHARE * timeLeft;
    const float least = LeastThink(timeLeft);
    return cap >= least ? cap : least;
}

float BudgetSearchTime(float timeLeft, int movesToGo, int suddenDeath, int movesFromBook,
                       float inc) {
    // The reserve for the moves after this control shrinks with the clock, so
    // the last move before the control may use most of what is left.
    const float reserve = RESERVE_SHARE * timeLeft < RESERVE ? RESERVE_SHARE * timeLeft : RESERVE;
    float t = (timeLeft - reserve) / static_cast<float>(movesToGo > 0 ? movesToGo : 1) * 0.95f;
    if (suddenDeath) t *= 0.92f;
    if (movesFromBook <= 3) t *= 1.5f;
    if (inc != 0 && inc > t && timeLeft > 30) t = inc;
    float cap = TimeCap(timeLeft);
    if (t > cap) t = cap;
    const float least = LeastThink(timeLeft);
    return t >= least ? t : least;  // also catches NaN
}

int ExpectedReplyTo(int move) { return move != 0 && move == expectedFor ? expectedReply : 0; }

bool Pondering;
void (*PonderWaitHook)() = nullptr;
int DepthCap;

void PonderHit() {
    if (!Pondering) return;
    const int s = computerplays;  // the board is somewhere in the tree
    Pondering = false;
    clockFrom = GetElapsed(StartTime);
    SearchTime = configuredTime;
    SetBudget(s);
    SetMaxTime(s);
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

    // Thinking on the opponent's time runs no clock until the hit.
    configuredTime = SearchTime;
    clockFrom = 0;
    if (Pondering) {
        clockRuns = false;
        SearchTime = maxtime = UNBOUNDED_TIME;
    } else {
        SetBudget(s);
    }

    Idepth = 0;
    expectedFor = expectedReply = 0;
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

    if (bookmode != BOOK_OFF && !(flags & FLAG_SOLVING) && !Pondering && nmovesfrombook <= 3) {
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

    if (!Pondering) SetMaxTime(s);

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
        NoteExpectedReply(s);
        lastrootscore = score;
        if (SearchDepth <= 0 && clockRuns && ElapsedTime >= 2.0 / 3.0 * SearchTime)
            SetFlags(FLAG_TIME_UP);
        if ((score < 0 ? -score : score) + Idepth >= 32768) SetFlags(FLAG_TIME_UP);
        if (Idepth == SearchDepth || Idepth >= MAX_ITERATION_DEPTH) break;
        if (DepthCap > 0 && Idepth >= DepthCap) break;
        FoldStopSignal();
        if (KeyPressedHook && KeyPressedHook()) SetFlags(FLAG_TIME_UP);
    }

    // A ponder search that ended by itself waits for the opponent's move.
    if (Pondering && PonderWaitHook) PonderWaitHook();
    if (Pondering) SearchTime = configuredTime;  // never hit: nothing was budgeted
    Pondering = false;

    ElapsedTime = GetElapsed(StartTime);
    // The engine's clock ran from the hit only.
    const double charged = ElapsedTime - clockFrom;

    // Play (the root list holds the legal moves still).
    SANMove(RootPV, 1);
    std::snprintf(Game[GameCnt + 1].san, sizeof Game[GameCnt + 1].san, "%s", SANmv);
    Game[GameCnt + 1].elapsed = static_cast<float>(charged);
    char san[sizeof SANmv];
    std::memcpy(san, SANmv, sizeof san);
    MakeMove(s, &RootPV);

    if (clockRuns) {
        if (!suddendeath)
            MoveLimit[s]--;
        else
            MoveLimit[s] = SuddenDeathMoveLimit(TimeLimit[s]);
        TimeLimit[s] -= static_cast<float>(charged);
        if (TCinc != 0) TimeLimit[s] += TCinc;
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
