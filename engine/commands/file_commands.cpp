// Saving and loading games and positions, solving suites, the log files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/board/board.h"
#include "engine/board/game_record.h"
#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/commands/record_commands.h"
#include "engine/records/display.h"
#include "engine/records/epd.h"
#include "engine/records/pgn.h"
#include "engine/search/solve.h"

char logfile[128];
char gamefile[128];

void cmd_pgnsave() {
    if (!*token[1]) {
        std::printf("Invalid filename.\n");
        return;
    }
    PGNSaveToFile(token[1], "", 1);
}

void cmd_pgnload() { LoadKeepingGame(PGNReadFromFile, token[1]); }

void cmd_save() {
    if (!*token[1]) {
        std::printf("Invalid filename.\n");
        return;
    }
    SaveEPD(token[1]);
}

// The board is checked after the load whatever came of it; a bad one is marked as an ended game.
void cmd_load() {
    LoadEPD(token[1]);
    if (!ValidateBoard()) {
        flags = flags | FLAG_GAME_ENDED;
        std::printf("Board is wrong!\n");
    }
}

void cmd_epd() {
    if (ParseEPD(token[1]) != 0) {
        std::printf("Not a valid EPD position: %s\n", token[1]);
        return;
    }
    SetUpGameFromEPD();
    ShowBoard();
    std::printf("\n%s : Best move = %s\n", id, solution);
}

void cmd_solve() { Solve(token[1]); }

// Runs from cmd_name and again at exit. Putting ofp back to stdout makes a repeated call return at
// once.
void CloseLog() {
    if (ofp == stdout || !ofp) return;
    // A full disk shows only here: the writes went into the stream's buffer.
    errno = 0;
    bool whole = std::fflush(ofp) == 0 && !std::ferror(ofp);
    // A flush error takes precedence over one from fclose. If an earlier write failed and errno is
    // still 0 here, the message falls back to EIO.
    int err = whole ? 0 : errno;
    if (std::fclose(ofp) != 0) {
        if (whole) err = errno;
        whole = false;
    }
    ofp = stdout;
    if (!whole)
        std::fprintf(stderr, "Could not write the log %s: %s\n", logfile,
                     std::strerror(err ? err : EIO));
}

void cmd_name() {
    std::snprintf(name, sizeof name, "%s", token[1]);
    // Every slot is looked at before any file is made, and the new log is
    // created, never truncated: an existing log is never lost.
    for (int n = 0; n < 1000; ++n) {
        // Built in locals because CloseLog still needs logfile to name the old log if closing it
        // fails.
        char log[sizeof logfile], game[sizeof gamefile];
        std::snprintf(log, sizeof log, "log.%03d", n);
        std::snprintf(game, sizeof game, "game.%03d", n);
        if (access(log, F_OK) == 0) continue;
        // O_EXCL settles the race with a program that makes the file after the access test: EEXIST
        // moves on to the next number, while another error ends with output on stdout.
        int fd = open(log, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        CloseLog();
        std::snprintf(logfile, sizeof logfile, "%s", log);
        std::snprintf(gamefile, sizeof gamefile, "%s", game);
        // A static initialiser runs once, so CloseLog is registered once however many logs are
        // opened.
        static const bool closedAtExit = std::atexit(CloseLog) == 0;
        (void)closedAtExit;
        ofp = fd >= 0 ? fdopen(fd, "w") : nullptr;
        if (!ofp) {
            std::fprintf(stderr, "Failed to open %s for writing: %s\n", logfile,
                         std::strerror(errno));
            // When fdopen fails no stream owns the descriptor, so it is closed by hand.
            if (fd >= 0) close(fd);
            ofp = stdout;
        }
        return;
    }
    // Reached when log.000 to log.999 are all taken; the current log stays open, though name has
    // already changed.
    std::fprintf(stderr, "Could not create logfile, all slots occupied.\n");
    std::fprintf(stderr, "You may consider deleting or renaming your existing logfiles.\n");
}
