/*
 * Locates the data folder from the running program's own path. ZarnikDataDir reads that path and
 * passes it to FindDataDir, which tries the datadirs entries in order beside the program; the
 * installed folder is the fallback. The answer stays in a static buffer for later calls.
 */
#include "engine/commands/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

const char* const datadirs[] = {ZARNIK_DATA_FROM_BIN, ZARNIK_DATA_IN_TREE, nullptr};

namespace {

bool IsFolder(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Canonical form of a folder into out; false when it does not fit.
bool Canonical(const char* path, char* out, std::size_t size) {
    char real[PATH_MAX];
    if (!realpath(path, real)) return false;
    const int n = std::snprintf(out, size, "%s", real);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

}  // namespace

int FindDataDir(const char* exe_path, char* out, std::size_t size) {
    if (size) out[0] = '\0';
    if (!exe_path) return 0;
    const char* slash = std::strrchr(exe_path, '/');
    // A bare program name lies in the working directory.
    const int dirlen = slash ? static_cast<int>(slash - exe_path) : 1;
    // For a program in the root folder dirlen is 0, so the candidate still starts with "/".
    const char* dir = slash ? exe_path : ".";
    for (int i = 0; datadirs[i]; ++i) {
        char candidate[PATH_MAX];
        const int n =
            std::snprintf(candidate, sizeof candidate, "%.*s/%s", dirlen, dir, datadirs[i]);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof candidate) continue;
        if (IsFolder(candidate) && Canonical(candidate, out, size)) return 1;
    }
    // Canonical may have left a cut-off path in out.
    if (size) out[0] = '\0';
    return 0;
}

const char* ZarnikDataDir() {
    static char dir[PATH_MAX];
    static bool looked;
    if (looked) return dir;
    // Set before the search, so a failed lookup is remembered as "" too.
    looked = true;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        // readlink writes no terminator; the byte held back above leaves room for it.
        exe[n] = '\0';
        if (FindDataDir(exe, dir, sizeof dir)) return dir;
    }
    // Without /proc (a bare chroot) the program's path is unknown.
    if (!IsFolder(ZARNIK_DATA_INSTALLED) || !Canonical(ZARNIK_DATA_INSTALLED, dir, sizeof dir))
        dir[0] = '\0';
    return dir;
}
