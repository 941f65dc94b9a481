// Solving an EPD test suite with the engine's own move choice.
#include "engine/search/solve.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/safe_file.h"
#include "engine/board/board.h"
#include "engine/board/init.h"
#include "engine/records/display.h"
#include "engine/records/epd.h"
#include "engine/records/notation.h"
#include "engine/search/iterate.h"
#include "engine/search/search.h"

namespace {

// Longest suite line taken; a longer one is a refused record.
constexpr ssize_t MAX_LINE = 1024;

// Length of san without its trailing check, mate and annotation marks.
size_t Bare(const char* text, size_t n) {
    while (n > 0 && std::strchr("+#!?", text[n - 1])) --n;
    return n;
}

}  // namespace

int SolutionHasMove(const char* moves, const char* san) {
    const size_t want = Bare(san, std::strlen(san));
    if (!want) return 0;
    for (const char* p = moves; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        const size_t n = std::strcspn(p, " \t");
        if (n && Bare(p, n) == want && !std::strncmp(p, san, want)) return 1;
        p += n;
    }
    return 0;
}

void Solve(const char* path) {
    // Read here, from the first line: a file "load" left open must not be
    // read on, and a refused record keeps its number in the count.
    FILE* fp = OpenForReading(path);
    if (!fp) std::printf("Error opening file %s: %s\n", path, std::strerror(errno));
    flags = flags | FLAG_SOLVING;
    long total = 0;
    int count = 0, correct = 0;
    char* line = nullptr;
    size_t cap = 0;
    ssize_t len;
    while (fp && (len = getline(&line, &cap, fp)) >= 0) {
        if (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
        if (len > 0 && line[len - 1] == '\r') line[--len] = '\0';
        if (line[std::strspn(line, " \t")] == '\0') continue;
        ++count;
        if (len > MAX_LINE || std::strlen(line) != static_cast<size_t>(len) ||
            ParseEPD(line) != 0) {
            std::printf("Record %d refused: not a valid EPD position\n", count);
            std::printf("Correct=%d Total=%d\n", correct, count);
            continue;
        }
        std::printf("\n%s : Best move = %s\n", id, solution);
        NewPosition();
        ShowBoard();
        // A position without a legal move plays nothing: judge an empty text.
        SANmv[0] = '\0';
        const int before = GameCnt;
        Iterate();
        char played[sizeof SANmv] = "";
        if (GameCnt > before) std::snprintf(played, sizeof played, "%s", Game[GameCnt].san);
        const bool ok = SolutionHasMove(solution, played);
        if (ok) ++correct;
        std::printf("%s : %s%s %s\n", id, ok ? "Correct:  " : "Incorrect:  ", played, solution);
        std::printf("Correct=%d Total=%d\n", correct, count);
        total += NodeCnt + QuiesCnt;
    }
    std::free(line);
    if (fp && std::ferror(fp))
        std::printf("Error reading file %s: %s\n", path, std::strerror(errno));
    if (fp) std::fclose(fp);
    std::printf("\nTotal nodes = %ld\n", total);
    flags = flags & ~FLAG_SOLVING;
}
