// libFuzzer target: any bytes as a PGN file, read game after game as the
// loader and the book builder's scanner loop read them. A crash, a sanitizer
// report or a hang is a finding; messages are the expected outcome.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/board/init.h"
#include "engine/records/pgn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        zarnikchess_init();
        // The reader's messages would drown the fuzzer's own.
        std::freopen("/dev/null", "w", stdout);
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    FILE* fp = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!fp) return 0;
    PGNScanFrom(fp);
    for (int game = 0; game < 64; ++game) {
        InitVars();
        data_dest = DEST_GAME;
        if (yylex() != 0) break;
        // Write what was read, as "pgnsave" would, to exercise the writer.
        PGNSaveToFile("/dev/null", "", 1);
    }
    data_dest = DEST_NONE;
    PGNScanFrom(nullptr);
    std::fclose(fp);
    return 0;
}
