// libFuzzer target: any bytes as FEN/EPD text and as an EPD file. Every line
// is set up as "setboard" would; a position it takes must come back from
// BoardEPD as a text that sets up the same position again. The whole input
// is also loaded as a suite file ("load FILE 2", then "load next").
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/board/init.h"
#include "engine/records/epd.h"
#include "engine/search/hashtable.h"
#include "fuzz/fuzz_start.h"

namespace {

void RoundTrip(const std::string& line) {
    if (ParseEPD(line.c_str()) != 0) return;
    char first[128], second[128];
    BoardEPD(first, sizeof first);
    if (ParseEPD(first) != 0) std::abort();  // what was written is refused
    BoardEPD(second, sizeof second);
    if (std::strcmp(first, second) != 0) std::abort();  // ... or sets up another position
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int fd = -1;
    static char path[64];
    static const bool started = [] {
        FuzzStart();
        // Every run starts a game, which clears the tables: keep them small.
        ResizeHashTables(1024);
        // The suite file lives in memory; its /proc name opens it afresh.
        fd = memfd_create("epd_fuzz", 0);
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        return true;
    }();
    (void)started;
    const char* text = reinterpret_cast<const char*>(data);
    for (std::size_t at = 0; at < size;) {
        const void* nl = std::memchr(text + at, '\n', size - at);
        const std::size_t end = nl ? static_cast<const char*>(nl) - text : size;
        RoundTrip(std::string(text + at, end - at).c_str());
        at = end + 1;
    }
    if (fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size)) {
        LoadEPD((std::string(path) + " 2").c_str());
        LoadEPD("next");
        ReadEPDFile(path, 1);
    }
    InitVars();
    NewPosition();
    return 0;
}
