/*
 * Decides at start-up where the game reads its data and where it keeps its own files.
 * psp_folders_init first tests the working directory; when that is no game folder and a data
 * folder is configured, it has psp_user_folder build the user's folders and only then changes
 * directory. A failure of either step falls through to the working directory as home. The helpers
 * leave their reason in errno, which psp_folders_init prints.
 */
#include "ui/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/commands/paths.h"
#include "ui/settings.h"

namespace {

bool Exists(const char* dir, const char* name, bool folder) {
    char path[4096];
    const int n = std::snprintf(path, sizeof path, "%s/%s", dir, name);
    struct stat st;
    // A path cut short by snprintf could name some other file, so it counts as not found.
    return n > 0 && static_cast<std::size_t>(n) < sizeof path && stat(path, &st) == 0 &&
           (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

// mkdir that takes an existing folder as success.
bool MakeFolder(const char* path) {
    struct stat st;
    if (mkdir(path, 0700) == 0) return true;
    if (errno != EEXIST) return false;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return true;
    // The name is taken by something that is no folder; EEXIST would read like success in the
    // printed message.
    errno = ENOTDIR;
    return false;
}

// Every folder along path, as mkdir -p.
bool MakeFolders(char* path) {
    // Starting at the second character keeps the leading slash from being cut to an empty path.
    // For "/a/b/c" the loop makes "/a" and "/a/b", and the call after it makes "/a/b/c".
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        const bool made = MakeFolder(path);
        *p = '/';
        if (!made) return false;
    }
    return MakeFolder(path);
}

void WorkingDirectoryAsHome() {
    // A working directory too long for the record is no reason to put the
    // data paths under the filesystem root.
    if (!getcwd(VORKA.home_dir, sizeof VORKA.home_dir))
        std::snprintf(VORKA.home_dir, sizeof VORKA.home_dir, ".");
}

}  // namespace

int psp_is_game_folder(const char* dir) {
    return Exists(dir, "images/splash.png", false) || Exists(dir, "graphics", true);
}

int psp_user_folder(char* out, std::size_t size) {
    // XDG: a relative XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    int n;
    if (xdg && xdg[0] == '/')
        n = std::snprintf(out, size, "%s/zarnik", xdg);
    else if (home && home[0] == '/')
        n = std::snprintf(out, size, "%s/.local/share/zarnik", home);
    else {
        errno = ENOENT;
        return 1;
    }
    // snprintf returns the length it wanted, so a result equal to size already means the last
    // character was lost to the terminator.
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        errno = ENAMETOOLONG;
        return 1;
    }
    if (!MakeFolders(out)) return 1;
    static const char* const subfolders[] = {"/save", "/scr"};
    for (const char* sub : subfolders) {
        char path[4096];
        std::snprintf(path, sizeof path, "%s%s", out, sub);
        if (!MakeFolder(path)) return 1;
    }
    return 0;
}

int psp_folders_init() {
#if !ZARNIK_GP2X_CONSOLE
    const char* data = ZarnikDataDir();
    if (!psp_is_game_folder(".") && *data) {
        // Starts empty because psp_user_folder can fail before writing to it; the message then
        // says "no HOME" instead of a path.
        char user[sizeof VORKA.home_dir] = "";
        if (psp_user_folder(user, sizeof user) != 0) {
            std::fprintf(stderr,
                         "zarnik-gp2x: can't make a folder for the settings and saves (%s): %s\n",
                         user[0] ? user : "no HOME", std::strerror(errno));
        } else if (chdir(data) != 0) {
            std::fprintf(stderr, "zarnik-gp2x: can't enter the data folder %s: %s\n", data,
                         std::strerror(errno));
        } else {
            // Recorded only after chdir has worked, so home_dir never names the user's folder
            // while the pictures are still sought in the old directory.
            std::snprintf(VORKA.home_dir, sizeof VORKA.home_dir, "%s", user);
            return 1;
        }
    }
#endif
    WorkingDirectoryAsHome();
    return 0;
}
