// What a fuzz target does once, before its first input: the engine started,
// its printing silenced, nothing to wait for on standard input and, for the
// targets of files in the working folder, a folder of its own in memory.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/board/init.h"

// folder: the start of the scratch folder's name under /dev/shm, or null to
// stay where the fuzzer runs.
inline bool FuzzStart(const char* folder = nullptr) {
    zarnikchess_init();
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "r", stdin);
    if (folder) {
        char scratch[96];
        std::snprintf(scratch, sizeof scratch, "/dev/shm/%s_XXXXXX", folder);
        if (!mkdtemp(scratch) || chdir(scratch) != 0) std::abort();
    }
    return true;
}

// The input as the file name of the working folder, after head (headSize
// bytes) when given.
inline void FuzzWriteFile(const char* name, const void* head, std::size_t headSize,
                          const std::uint8_t* data, std::size_t size) {
    FILE* fp = std::fopen(name, "wb");
    if (!fp) std::abort();
    if (headSize) std::fwrite(head, 1, headSize, fp);
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
}
