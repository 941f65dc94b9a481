// The console engine: command lines from standard input, replies on
// standard output, line by line so a GUI on a pipe sees each at once.
//
// While the engine thinks, the search asks the stop hook at its clock check
// whether to stop; the hook reads any line that has arrived, so a GUI's
// "?", "force" or "quit" acts within milliseconds, and every other line is
// kept and obeyed after the move.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "apps/zarnik/subcommands.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/commands/console.h"
#include "engine/commands/console_input.h"
#include "engine/commands/record_commands.h"
#include "engine/commands/uci.h"
#include "engine/movegen/movegen.h"
#include "engine/records/notation.h"
#include "engine/search/engine_turn.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "engine/search/trace.h"

namespace {

// What the line that stopped the search asked for (LINE_LATER: nothing has).
SearchLineAction stopAction = LINE_LATER;
bool thinking;                       // inside Iterate
SearchKind searchKind = SEARCH_OWN;  // ... for what
bool obeyingNow;                     // a line read during the search is being obeyed
int rootGameCnt;                     // GameCnt at the root of the search
char ponderText[8];                  // the reply a ponder search assumes, as xboard sends it
unsigned ponderPost;                 // FLAG_POST as wanted, held clear while pondering

void HandleLine(int status, int column);

bool LineWaiting() {
    // A file given as input is read line by line, each after the last search
    // ended: nobody is there to hurry the engine, and what it does must not
    // depend on how fast it reads. Its next line, or its end, has always
    // arrived: it ends an analysis at once, but waits for the engine's own
    // move.
    if (ConsoleInputIsFile()) return searchKind == SEARCH_ANALYSIS && !ConsoleInputEnded();
    return ConsoleLineWaiting();
}

void Flush() {
    std::fflush(stdout);
    if (ofp != stdout) std::fflush(ofp);
}

[[noreturn]] void QuitNow() {
    Flush();
    std::exit(0);
}

// xboard's "." in analysis: "stat01: time nodes ply mvleft mvtot mvname",
// the root move being searched read from the game record (the search has
// played it there).
void PrintStatus() {
    const int total = static_cast<int>(TreePtr[2] - TreePtr[1]);
    int left = 0;
    const char* name = "";
    if (GameCnt > rootGameCnt) {
        const int move = Game[rootGameCnt + 1].move;
        for (const TreeLeaf* leaf = TreePtr[1]; leaf < TreePtr[2]; ++leaf)
            if (leaf->move == move) left = static_cast<int>(TreePtr[2] - leaf) - 1;
        name = AlgbrMove(move);
    }
    std::printf("stat01: %ld %ld %d %d %d%s%s\n", static_cast<long>(GetElapsed(StartTime) * 100),
                NodeCnt + QuiesCnt, Idepth, left, total, *name ? " " : "", name);
}

// Obeys a line read during a search that does not end it.
void ObeyNow(const HeldLine& line) {
    std::snprintf(inputstr, sizeof inputstr, "%s", line.text.c_str());
    obeyingNow = true;
    if (searchKind == SEARCH_PONDER) flags = flags | ponderPost;
    HandleLine(line.status, line.column);
    if (searchKind == SEARCH_PONDER) {
        ponderPost = flags & FLAG_POST;
        flags = flags & ~FLAG_POST;
    }
    obeyingNow = false;
    Flush();
}

// Judges one line read during a search; true when the search must end.
bool Judge(const HeldLine& line) {
    if (line.status != LINE_OK) {
        // Refused lines are reported after an own move, at once otherwise.
        if (searchKind == SEARCH_OWN) {
            ConsoleHold(line);
            return false;
        }
        ObeyNow(line);
        return false;
    }
    if (searchKind == SEARCH_PONDER &&
        std::strcmp(line.text.c_str() + std::strspn(line.text.c_str(), " \t"), ponderText) == 0) {
        // The expected reply: the search goes on as the engine's own.
        PonderHit();
        searchKind = SEARCH_OWN;
        flags = flags | ponderPost;
        return false;
    }
    // While pondering the hint is the reply the engine expects.
    if (searchKind == SEARCH_PONDER &&
        tokeneq(line.text.c_str() + std::strspn(line.text.c_str(), " \t"), "hint")) {
        std::printf("Hint: %s\n", ponderText);
        Flush();
        return false;
    }
    const SearchLineAction action = ActionDuringSearch(line.text.c_str(), searchKind);
    switch (action) {
        case LINE_QUIT_AT_ONCE: QuitNow();
        case LINE_SKIP: return false;
        case LINE_STATUS: PrintStatus(); return false;
        case LINE_IN_PASSING: ObeyNow(line); return false;
        case LINE_LATER: ConsoleHold(line); return false;
        default:
            ConsoleHold(line);
            stopAction = action;
            return true;
    }
}

// Reads the next line during a search, waiting for it when wait; true when
// the search must end.
bool ReadDuringSearch() {
    char text[sizeof inputstr];
    int column = 0;
    const int status = ConsoleReadLine(text, sizeof text, &column);
    if (status == LINE_END) {
        // Nothing more will come: an analysis or a ponder search ends, a move
        // is finished.
        if (searchKind == SEARCH_OWN) return false;
        stopAction = LINE_ABANDON;
        return true;
    }
    return Judge({status, column, text});
}

// The search's stop hook: non-zero when the search must end now. A full
// queue leaves the input unread until it drains.
int StopSearch() {
    if (stopAction != LINE_LATER) return 1;
    while (!ConsoleHoldFull() && LineWaiting() && !ConsoleInputEnded())
        if (ReadDuringSearch()) return 1;
    return 0;
}

// A ponder search that ended by itself waits here for the opponent's move.
void WaitForReply() {
    while (searchKind == SEARCH_PONDER && stopAction == LINE_LATER) {
        if (ConsoleInputEnded() || ConsoleHoldFull()) {
            stopAction = LINE_ABANDON;
            return;
        }
        ReadDuringSearch();
    }
}

// Each engine message gets a line of its own, at once, so it stays in order
// with what the commands print directly. A thinking line has been printed
// whole, in the GUI's form, by the search.
void PrintMessage(const char* message) {
    if (IsThinkingHead(message)) return;
    if (!obeyingNow && thinking) {
        // Nothing is told of a ponder search before the hit; of a move that
        // will be taken back, and the game ends it would bring, nothing
        // either.
        if (searchKind == SEARCH_PONDER) return;
        if (searchKind == SEARCH_ANALYSIS || stopAction == LINE_ABANDON) return;
    }
    char line[sizeof xboard_buffer + 32];
    ProtocolLine(message, line, sizeof line);
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
}

void StartSearch(SearchKind kind) {
    ClearStopSignal();
    stopAction = LINE_LATER;
    searchKind = kind;
    rootGameCnt = GameCnt;
    thinking = true;
}

void EndSearch() {
    thinking = false;
    searchKind = SEARCH_OWN;
    stopAction = LINE_LATER;
    Flush();
}

// The engine's move, unless the line that stopped the search abandons it.
void Think() {
    const ThinkingMark before = MarkBeforeThinking();
    StartSearch(SEARCH_OWN);
    PlayComputerMove();
    if (stopAction == LINE_ABANDON) TakeBackThinking(before, false);
    EndSearch();
}

// Analyze mode: thinking lines on the position until a line arrives; the
// move found is never played.
void Analyze() {
    const unsigned timeControl = flags & FLAG_TIME_CONTROL;
    const int depth = SearchDepth;
    const float searchTime = SearchTime;
    SearchDepth = 0;
    SearchTime = 1e7f;  // only a line, a mate or the deepest ply ends it
    flags = flags & ~FLAG_TIME_CONTROL;
    StartSearch(SEARCH_ANALYSIS);
    ThinkWithoutPlaying(false);
    // Lines obeyed during the search may have changed other flags.
    flags = (flags & ~FLAG_TIME_CONTROL) | timeControl;
    SearchDepth = depth;
    SearchTime = searchTime;
    EndSearch();
}

// Whether to think on the opponent's time now: "hard" is set, the engine
// plays a side and the other is to move, and nothing is waiting.
bool PonderDue() {
    return (flags & FLAG_HARD) &&
           !(flags & (FLAG_FORCE | FLAG_ANALYZE | FLAG_GAME_ENDED | FLAG_QUIT)) &&
           board.sideToMove != computer && ConsoleHeldEmpty() && !ConsoleInputIsFile() &&
           !ConsoleLineWaiting() && !ConsoleInputEnded() && !GameRecordFull();
}

// Thinks on the opponent's time: plays the expected reply and searches the
// position after it until the opponent moves. The expected reply makes the
// search the engine's own (its move is played at the end); anything else
// ends it, both moves are taken back, and the line is obeyed as usual.
// True on a hit whose move was played.
bool Ponder() {
    const int reply = ExpectedReply();
    if (!reply) return false;
    const ThinkingMark beforeReply = MarkBeforeThinking();
    std::snprintf(ponderText, sizeof ponderText, "%s", AlgbrMove(reply));
    PlayAndRecord(reply);
    if (GenRootMoves() == 0 || GameRecordFull()) {
        TakeBackThinking(beforeReply, false);
        return false;
    }
    const ThinkingMark afterReply = MarkBeforeThinking();
    // No thinking lines before the hit: their variation would leave out the
    // reply assumed.
    ponderPost = flags & FLAG_POST;
    flags = flags & ~FLAG_POST;
    StartSearch(SEARCH_PONDER);
    Pondering = true;
    xboard_buffer[0] = '\0';
    Iterate();
    const bool hit = searchKind == SEARCH_OWN;
    flags = flags | ponderPost;
    const bool played = hit && stopAction != LINE_ABANDON;
    if (played) {
        RealSide = board.sideToMove;
        RealGameCnt = GameCnt;
    } else {
        // The clocks the GUI sent meanwhile stay.
        const float time[2] = {TimeLimit[0], TimeLimit[1]};
        const int moves[2] = {MoveLimit[0], MoveLimit[1]};
        TakeBackThinking(afterReply, false);
        if (!hit) TakeBackThinking(beforeReply, false);
        for (int s = 0; s < 2; ++s) {
            TimeLimit[s] = time[s];
            MoveLimit[s] = moves[s];
        }
    }
    EndSearch();
    return played;
}

// Hands one line to the dispatcher, or refuses it with the reason.
void HandleLine(int status, int column) {
    switch (status) {
        case LINE_TOO_LONG:
            std::printf("Error (command line longer than %d characters): ignored\n",
                        static_cast<int>(sizeof inputstr) - 1);
            return;
        case LINE_BAD_BYTE:
            std::printf("Error (control character at column %d): ignored\n", column);
            return;
        default: break;
    }
    const char* text = inputstr + std::strspn(inputstr, " \t");
    if (*text == '\0') {
        std::printf("Error (empty command line): ignored\n");
        return;
    }
    // xboard's periodic request for analysis status, answered during the
    // analysis itself.
    if (tokeneq(text, ".") && !EditingPosition()) return;
    xboard_buffer[0] = '\0';
    parse_input();
}

// The next line: one kept during a search first, else one from the input.
int NextLine(int* column) {
    if (!ConsoleHeldEmpty()) {
        const HeldLine h = ConsoleTakeHeld();
        std::snprintf(inputstr, sizeof inputstr, "%s", h.text.c_str());
        *column = h.column;
        return h.status;
    }
    return ConsoleReadLine(inputstr, sizeof inputstr, column);
}

}  // namespace

int CommandLoopMain(int, char**) {
    zarnikchess_init();
    ConsoleInputStart();
    xboard_sink = PrintMessage;
    SearchPollHook = StopSearch;
    KeyPressedHook = StopSearch;
    PonderWaitHook = WaitForReply;
    if (isatty(STDIN_FILENO))
        std::printf(
            "Zarnik Chess: type a move (e2e4, Nf3) or a command (new, undo, force, quit).\n");
    Flush();
    bool firstLine = true;
    while (!(flags & FLAG_QUIT)) {
        int column = 0;
        int status = NextLine(&column);
        if (status == LINE_END) break;
        // A UCI GUI's first word: from here on the engine speaks UCI.
        if (firstLine && status == LINE_OK && IsUciHandshake(inputstr)) return UciAfterHandshake();
        firstLine = false;
        HandleLine(status, column);
        if (flags & FLAG_QUIT) break;
        if (EngineToMove()) Think();
        if ((flags & FLAG_ANALYZE) && ConsoleHeldEmpty() && !(flags & FLAG_QUIT) &&
            !EditingPosition())
            Analyze();
        while (PonderDue() && Ponder()) {}
        Flush();
    }
    Flush();
    return 0;
}
