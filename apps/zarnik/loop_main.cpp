// The console engine: command lines from standard input, replies on
// standard output, flushed after every line so a GUI on a pipe sees them.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "apps/zarnik/subcommands.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/commands/console.h"

namespace {

// Each engine message gets a line of its own, at once, so it stays in order
// with what the commands print directly.
void PrintMessage(const char* message) {
    char line[sizeof xboard_buffer + 32];
    ProtocolLine(message, line, sizeof line);
    std::printf("%s\n", line);
}

bool EngineToMove() {
    return (flags & FLAG_ENGINE_TURN) && !(flags & (FLAG_FORCE | FLAG_GAME_ENDED | FLAG_QUIT));
}

// The engine's reply to a typed move or to "go" is played here once the
// search exists; until then its turn stays pending and nothing is printed.
void PlayEngineMove() {}

// Hands one read line to the dispatcher, or refuses it with the reason.
void HandleLine(int status, int column) {
    switch (status) {
        case LINE_TOO_LONG:
            std::printf("Error (command line longer than %d characters): ignored\n",
                        static_cast<int>(sizeof inputstr) - 1);
            return;
        case LINE_BAD_BYTE:
            std::printf("Error (control character or non-ASCII byte at column %d): ignored\n", column);
            return;
        default:
            break;
    }
    if (inputstr[std::strspn(inputstr, " \t")] == '\0') {
        std::printf("Error (empty command line): ignored\n");
        return;
    }
    xboard_buffer[0] = '\0';
    parse_input();
    if (EngineToMove()) PlayEngineMove();
}

}  // namespace

int CommandLoopMain(int, char**) {
    zarnikchess_init();
    xboard_sink = PrintMessage;
    if (isatty(STDIN_FILENO))
        std::printf("Zarnik Chess: type a move (e2e4, Nf3) or a command (new, undo, force, quit).\n");
    std::fflush(stdout);
    while (!(flags & FLAG_QUIT)) {
        int column = 0;
        int status = ReadCommandLine(stdin, inputstr, sizeof inputstr, &column);
        if (status == LINE_END) break;
        HandleLine(status, column);
        std::fflush(stdout);
        if (ofp != stdout) std::fflush(ofp);
    }
    std::fflush(stdout);
    return 0;
}
