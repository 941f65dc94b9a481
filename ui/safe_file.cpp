/*
 * Supplies the steps for replacing a file: a name for the temporary, a plain copy, and the final
 * sync and rename. The temporary lies in the target's own folder, so the rename need not cross
 * filesystems.
 */
#include "ui/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

bool psp_temp_path(const char* path, char* out, std::size_t size) {
    const int n = std::snprintf(out, size, "%s.tmp", path);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

bool psp_copy_file(const char* from, const char* to) {
    FILE* in = std::fopen(from, "rb");
    if (!in) return false;
    FILE* out = std::fopen(to, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buf[8192];
    bool ok = true;
    std::size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        ok = std::fwrite(buf, 1, n, out) == n;
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    // Closing writes out what is still buffered, so a write error may appear only here.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

bool psp_commit_file(const char* temp, const char* path) {
    bool ok = false;
    // A full disk often shows only when the data reaches it.
    const int fd = open(temp, O_RDONLY);
    if (fd >= 0) {
        ok = fsync(fd) == 0;
        if (close(fd) != 0) ok = false;
    }
    if (ok) ok = std::rename(temp, path) == 0;
    if (!ok) std::remove(temp);
    return ok;
}
