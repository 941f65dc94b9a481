// "book add": compiling the games of a PGN file into "book.dat".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/safe_file.h"
#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/records/pgn.h"

namespace {

void SayWaiting(const char* path) {
    std::printf("Waiting for %s: another program is building it\n", path);
    // Flushed because the program may now stand still for a while, and buffered text would not
    // show until later.
    std::fflush(stdout);
}

// Gives each game a fresh start, and runs again when a build ends so that the last game's position
// does not stay on the board.
void StartGame() {
    InitVars();
    NewPosition();
    flags = flags & ~(FLAG_FORCE | FLAG_ENGINE_TURN);
    myrating = opprating = 0;
}

}  // namespace

void BookPGNReadFromFile(const char* path) {
    const std::time_t start = std::time(nullptr);
    FILE* fp = OpenForReading(path);
    if (!fp) {
        std::fprintf(stderr, "Cannot open file %s: %s\n", path, std::strerror(errno));
        return;
    }
    // Held from reading the old book to renaming the new one over it: a
    // second build meanwhile waits, then adds to this one's book.
    FileLock lock;
    if (!lock.Acquire(BOOK_FILE, SayWaiting)) {
        std::fprintf(stderr, "Cannot lock %s: %s; nothing built\n", BOOK_FILE,
                     std::strerror(errno));
        std::fclose(fp);
        return;
    }
    PGNScanFrom(fp);
    if (BookBuilderOpen() != BOOK_SUCCESS) {
        // The scanner must let go of fp before it is closed; the same order is kept after the
        // loop.
        PGNScanFrom(nullptr);
        std::fclose(fp);
        return;
    }
    data_dest = DEST_BOOK;
    // BookBuilder only ever adds to these, so counts from an earlier build must be cleared.
    existpos = newpos = 0;
    int games = 0;
    for (;;) {
        StartGame();
        // A nonzero result ends the loop before the game is counted.
        if (yylex() != 0) break;
        ++games;
        if (games % 10 == 0) std::printf("Games processed: %d\r", games);
        std::fflush(stdout);
    }
    // A file that could not be read to its end is not half built into the book.
    const int readError = std::ferror(fp) ? (errno ? errno : EIO) : 0;
    // The read error was taken first, as fp cannot be asked once it is closed.
    PGNScanFrom(nullptr);
    std::fclose(fp);
    data_dest = DEST_NONE;
    if (readError) {
        // Drops the table without writing it; the next query loads the old file.
        FreeBook();
        StartGame();
        std::fprintf(stderr, "\nCannot read file %s: %s; %s left as it was\n", path,
                     std::strerror(readError), BOOK_FILE);
        return;
    }
    if (BookBuilderClose() != BOOK_SUCCESS) {
        // StartGame may change errno, which perror prints below.
        const int err = errno;
        StartGame();
        errno = err;
        std::perror("Error writing opening book during BookBuilderClose");
        std::fprintf(stderr, "%s left as it was; nothing of this build was kept\n", BOOK_FILE);
        return;
    }
    // The new book is in place by now, so a waiting build can go on while the statistics print.
    lock.Release();
    StartGame();

    double elapsed = std::difftime(std::time(nullptr), start);
    // The clock may show no time passed, which would divide by zero: 30 games are then given as 30
    // per second.
    if (elapsed < 0.5) elapsed = 1.0;
    const int scanned = existpos + newpos;
    std::printf("\nTime = %.0f seconds\n", elapsed);
    std::printf("Games compiled: %d\n", games);
    std::printf("Games per second: %f\n", games / elapsed);
    std::printf("Positions scanned: %d\n", scanned);
    std::printf("Positions per second: %f\n", scanned / elapsed);
    std::printf("New & unique added: %d positions\n", newpos);
    std::printf("Duplicates not added: %d positions\n", existpos);
}
