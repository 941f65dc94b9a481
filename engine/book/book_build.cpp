// "book add": compiling the games of a PGN file into "book.dat".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/records/pgn.h"

namespace {

void StartGame() {
    InitVars();
    NewPosition();
    flags = flags & ~(FLAG_FORCE | FLAG_ENGINE_TURN);
    myrating = opprating = 0;
}

}  // namespace

void BookPGNReadFromFile(const char* path) {
    const std::time_t start = std::time(nullptr);
    FILE* fp = std::fopen(path, "r");
    if (!fp) {
        std::fprintf(stderr, "Cannot open file %s: %s\n", path, std::strerror(errno));
        return;
    }
    PGNScanFrom(fp);
    if (BookBuilderOpen() != BOOK_SUCCESS) {
        PGNScanFrom(nullptr);
        std::fclose(fp);
        return;
    }
    data_dest = DEST_BOOK;
    existpos = newpos = 0;
    int games = 0;
    for (;;) {
        StartGame();
        if (yylex() != 0) break;
        ++games;
        if (games % 10 == 0) std::printf("Games processed: %d\r", games);
        std::fflush(stdout);
    }
    PGNScanFrom(nullptr);
    std::fclose(fp);
    data_dest = DEST_NONE;
    if (BookBuilderClose() != BOOK_SUCCESS)
        std::perror("Error writing opening book during BookBuilderClose");
    StartGame();

    double elapsed = std::difftime(std::time(nullptr), start);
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
