// The "show" command: diagnostic displays of the engine's state.
#include <cstdio>

#include "engine/board/board.h"
#include "engine/commands/info_commands.h"
#include "engine/eval/endgame.h"
#include "engine/eval/eval.h"
#include "engine/movegen/attacks.h"
#include "engine/movegen/movegen.h"
#include "engine/movegen/swap.h"
#include "engine/records/display.h"

namespace {

// Lists the moves one generator finds at ply 1, filtered or not.
void ShowGenerated(void (*generate)(int), bool filter) {
    // Equal pointers make ply 1's list empty before the generator fills it, and GenCnt restarts at
    // 0 so that the count printed covers this display alone.
    TreePtr[2] = TreePtr[1];
    GenCnt = 0;
    generate(1);
    if (filter) FilterIllegalMoves(1);
    ShowMoveList(1);
    printf("No. of moves generated = %ld\n", static_cast<long>(GenCnt));
}

// The evaluation term by term for both colours, then the total.
void ShowEval() {
    // EvalSetUp goes first: it fills the shared piece sets, phase, hung counts and pins for the
    // board as it stands.
    const EvalTerms terms = EvalSetUp();
    const int* pawnScore = terms.pawn;
    for (int c = SIDE_WHITE; c <= SIDE_BLACK; c++) {
        // Called into locals rather than inside printf, whose arguments are evaluated in no fixed
        // order.
        const int n = ScoreN(c);
        const int b = ScoreB(c);
        const int r = ScoreR(c);
        const int q = ScoreQ(c);
        const int k = ScoreK(c);
        const int dev = ScoreDev(c);
        printf("%s:  Mat:%4d/%4d  P:%d  N:%d  B:%d  R:%d  Q:%d  K:%d  Dev:%d  h:%d x:%d\n",
               c == SIDE_WHITE ? "White" : "Black", board.pieceMaterial[c], board.material[c],
               pawnScore[c], n, b, r, q, k, dev, hunged[c], ExchCnt[c]);
    }
    printf("Phase: %d\t", phase);
    // A draw shows as 0 whatever the terms say. The wide window keeps Evaluate out of its
    // material-only mate shortcut; the call can still raise the lazy margins that later
    // evaluations use.
    const int score = EvaluateDraw() ? 0 : Evaluate(-32767, 32767);
    printf("score = %d\n\n", score);
}

void ShowRating() {
    printf("My rating = %d\n", myrating);
    printf("Opponent rating = %d\n", opprating);
}

void ShowMoves() { ShowGenerated(GenMoves, false); }
void ShowEscapes() { ShowGenerated(GenCheckEscapes, false); }
void ShowNonCaptures() { ShowGenerated(GenNonCaptures, true); }
void ShowCaptures() { ShowGenerated(GenCaptures, true); }

void ShowPins() {
    // Same order as EvalSetUpAttacks: attacks are generated before the pins are looked for. The
    // shared pinned set is overwritten.
    GenAtaks();
    FindPins(&pinned);
    ShowBitBoard(pinned);
}

struct ShowEntry {
    const char* word;
    void (*show)();
};

// Matched in this order, whole words as commands are.
constexpr ShowEntry SHOW_WORDS[] = {
    {"board", ShowBoard},      {"rating", ShowRating},  {"time", ShowTime},
    {"moves", ShowMoves},      {"escape", ShowEscapes}, {"noncapture", ShowNonCaptures},
    {"capture", ShowCaptures}, {"eval", ShowEval},      {"score", ShowEval},
    {"game", ShowGame},        {"pin", ShowPins},
};

}  // namespace

void cmd_show() {
    for (const ShowEntry& e : SHOW_WORDS) {
        if (tokeneq(token[1], e.word)) {
            e.show();
            return;
        }
    }
    // The sub-word alone, not the rest of the line.
    const char* sub = token[1];
    // An int, since the precision that %.*s takes must be one.
    int length = 0;
    while (sub[length] && sub[length] != ' ' && sub[length] != '\t') ++length;
    printf("Unknown show option \"%.*s\"; one of:", length, sub);
    // Listed from the table itself, so a new entry shows up here unaided.
    for (const ShowEntry& e : SHOW_WORDS) printf(" %s", e.word);
    printf("\n");
}
