// libFuzzer target: any bytes as UCI lines. "position", "go" (its limits
// read and applied, without the search), "setoption" and "ucinewgame" go to
// the engine's UCI side as the UCI loop hands them over. The Hash options
// are left out: a table of a gigabyte a run is no finding.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/board/init.h"
#include "engine/commands/uci.h"
#include "engine/search/hashtable.h"
#include "fuzz/fuzz_start.h"

namespace {

// The first word of line and, in *args, what follows it.
std::string Word(const std::string& line, std::string* args) {
    args->clear();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    const std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos) return line.substr(start);
    const std::size_t rest = line.find_first_not_of(" \t", end);
    if (rest != std::string::npos) *args = line.substr(rest);
    return line.substr(start, end - start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        FuzzStart();
        UciStart();
        // Every run starts a game, which clears the tables: keep them small.
        ResizeHashTables(1024);
        return true;
    }();
    (void)started;
    UciNewGame();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (int lines = 0; lines < 64 && at < input.size(); ++lines) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(at, end - at);
        at = end + 1;
        line = line.c_str();  // the loop's lines end at a NUL as C text does
        std::string args, note;
        const std::string word = Word(line, &args);
        (void)IsUciHandshake(line.c_str());
        if (word == "position") {
            UciPosition(args.c_str(), &note);
        } else if (word == "go") {
            const UciGo go = UciParseGo(args.c_str(), &note);
            const UciLimits limits = UciApplyGo(go);
            (void)limits;
        } else if (word == "setoption") {
            if (!strcasestr(args.c_str(), "hash")) UciSetOption(args.c_str(), &note);
        } else if (word == "ucinewgame") {
            UciNewGame();
        }
    }
    return 0;
}
