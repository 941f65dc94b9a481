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
#include "engine/commands/uci.h"
#include "engine/search/engine_turn.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"
#include "engine/search/trace.h"

namespace {

// What the line that stopped the search asked for (LINE_LATER: nothing has).
SearchLineAction stopAction = LINE_LATER;
bool thinking;   // inside Iterate
bool analyzing;  // ... for analyze mode, whose move is taken back

bool LineWaiting() {
    // A file given as input is read line by line, each after the last search
    // ended: nobody is there to hurry the engine, and what it does must not
    // depend on how fast it reads. Its next line, or its end, has always
    // arrived: it ends an analysis at once, but waits for the engine's own
    // move.
    if (ConsoleInputIsFile()) return analyzing && !ConsoleInputEnded();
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

// The search's stop hook: non-zero when the search must end now.
int StopSearch() {
    if (stopAction != LINE_LATER) return 1;
    while (!ConsoleHoldFull() && LineWaiting()) {
        char text[sizeof inputstr];
        int column = 0;
        const int status = ConsoleReadLine(text, sizeof text, &column);
        if (status == LINE_END) {
            // Nothing more will come: an analysis ends, a move is finished.
            if (!analyzing) break;
            stopAction = LINE_ABANDON;
            return 1;
        }
        SearchLineAction action =
            status == LINE_OK ? ActionDuringSearch(text, analyzing) : LINE_LATER;
        if (action == LINE_QUIT_AT_ONCE) QuitNow();
        if (action == LINE_SKIP) continue;
        ConsoleHold({status, column, text});
        if (action != LINE_LATER) {
            stopAction = action;
            return 1;
        }
    }
    return ConsoleQueueForcesMove() ? 1 : 0;
}

// Each engine message gets a line of its own, at once, so it stays in order
// with what the commands print directly. A thinking line has been printed
// whole, in the GUI's form, by the search.
void PrintMessage(const char* message) {
    if (IsThinkingHead(message)) return;
    // A move that will be taken back, and the game ends it would bring, are
    // not told.
    if (thinking && (analyzing || stopAction == LINE_ABANDON)) return;
    char line[sizeof xboard_buffer + 32];
    ProtocolLine(message, line, sizeof line);
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
}

// The engine's move, unless the line that stopped the search abandons it.
void Think() {
    const ThinkingMark before = MarkBeforeThinking();
    ClearStopSignal();
    stopAction = LINE_LATER;
    thinking = true;
    PlayComputerMove();
    thinking = false;
    if (stopAction == LINE_ABANDON) TakeBackThinking(before, false);
    stopAction = LINE_LATER;
    Flush();
}

// Analyze mode: thinking lines on the position until a line arrives; the
// move found is never played.
void Analyze() {
    const unsigned flagWord = flags;
    const int depth = SearchDepth;
    const float searchTime = SearchTime;
    SearchDepth = 0;
    SearchTime = 1e7f;  // only a line, a mate or the deepest ply ends it
    flags = flags & ~FLAG_TIME_CONTROL;
    ClearStopSignal();
    stopAction = LINE_LATER;
    thinking = analyzing = true;
    ThinkWithoutPlaying(false);
    thinking = analyzing = false;
    flags = flagWord;
    SearchDepth = depth;
    SearchTime = searchTime;
    stopAction = LINE_LATER;
    Flush();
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
    // xboard's periodic request for analysis status, which is optional.
    if (tokeneq(text, ".")) return;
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
        if ((flags & FLAG_ANALYZE) && ConsoleHeldEmpty() && !(flags & FLAG_QUIT)) Analyze();
        Flush();
    }
    Flush();
    return 0;
}
