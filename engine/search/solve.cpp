// Solving an EPD test suite with the engine's own move choice.
#include "engine/search/solve.h"

#include <cstring>

namespace {

// Length of san without its trailing check, mate and annotation marks.
size_t Bare(const char* text, size_t n) {
    while (n > 0 && std::strchr("+#!?", text[n - 1])) --n;
    return n;
}

}  // namespace

int SolutionHasMove(const char* solution, const char* san) {
    const size_t want = Bare(san, std::strlen(san));
    if (!want) return 0;
    for (const char* p = solution; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        const size_t n = std::strcspn(p, " \t");
        if (n && Bare(p, n) == want && !std::strncmp(p, san, want)) return 1;
        p += n;
    }
    return 0;
}
