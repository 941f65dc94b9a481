// libFuzzer target: any bytes as the console's command lines, read by the
// console's line reader and handed to the dispatcher as the console loop
// does (the search-time line filter and the protocol wording included). The
// words that write files, search, or read files named by the input are left
// out: their own targets and tests cover them, and here they would fill the
// disk or run for minutes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/board/init.h"
#include "engine/commands/commands.h"
#include "engine/commands/console.h"
#include "engine/records/line_reader.h"
#include "engine/search/hashtable.h"
#include "fuzz/fuzz_start.h"

namespace {

struct Bytes {
    const std::uint8_t* at;
    const std::uint8_t* end;
};

int Next(void* from) {
    Bytes* b = static_cast<Bytes*>(from);
    return b->at < b->end ? *b->at++ : EOF;
}

constexpr const char* kLeftOut[] = {"go",       "analyze", "solve",  "solveepd", "test",
                                    "hashsize", "name",    "result", "save",     "epdsave",
                                    "pgnsave",  "pgnload", "remove", "load",     "epdload"};

bool LeftOut(const char* line) {
    line += std::strspn(line, " \t");
    for (const char* word : kLeftOut)
        if (tokeneq(line, word)) return true;
    // "book add FILE" builds a book from a file; the modes are harmless.
    if (tokeneq(line, "book")) {
        const char* sub = line + 4 + std::strspn(line + 4, " \t");
        return tokeneq(sub, "add");
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        FuzzStart();
        // Every run starts a game, which clears the tables: keep them small.
        ResizeHashTables(1024);
        return true;
    }();
    (void)started;
    InitVars();
    NewPosition();
    flags = FLAG_XBOARD | FLAG_USE_HASH | FLAG_USE_NULL;
    Bytes bytes{data, data + size};
    for (int lines = 0; lines < 64; ++lines) {
        int column = 0;
        const int got =
            ReadBoundedLine(Next, &bytes, inputstr, sizeof inputstr, &column, COMMAND_LINE_RULES);
        if (got == LINE_END) break;
        if (got != LINE_OK) continue;
        for (SearchKind kind : {SEARCH_OWN, SEARCH_ANALYSIS, SEARCH_PONDER})
            (void)ActionDuringSearch(inputstr, kind);
        if (LeftOut(inputstr)) continue;
        xboard_buffer[0] = '\0';
        parse_input();
        char line[sizeof xboard_buffer + 32];
        ProtocolLine(xboard_buffer, line, sizeof line);
    }
    return 0;
}
