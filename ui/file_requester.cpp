/*
 * Lets the player browse the save folders, delete files and pick a game to load. A menu call opens
 * the requester, which reads a folder into a fixed table, sorts pointers to its entries and then
 * loops over drawing, waiting for buttons and acting on them. The chosen path goes to the loader,
 * and only a successful load resets the game screen. The table, its length and the highlight are
 * globals shared by these steps, so reading another folder invalidates the entries held from the
 * last one.
 */
#include "ui/file_requester.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/board/game_record.h"
#include "engine/records/pgn.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "platform/clock.h"
#include "platform/controller.h"
#include "ui/board_screen.h"
#include "ui/settings.h"

// Entries stay in the order they were read; sorting and deleting move only the pointers in
// sortfiles.
FmgrEntry files[PSP_FMGR_MAX_FILES];
FmgrEntry* sortfiles[PSP_FMGR_MAX_FILES];
int nfiles = 0;
// Index into sortfiles, not files. It outlives a request, so the next one opens on the same line
// if the list is long enough.
int sel = 0;
// With 1, files are listed beside the folders; any other value lists folders only.
int user_file_format = 1;
// Empty until the first load, then the folder last used, with its closing slash.
char user_filedir_pgn[PSP_FMGR_PATH_SIZE] = "";

namespace {

constexpr int SHOWN_LINES = 20;
constexpr int NAME_COLUMNS = 30;
constexpr std::uint32_t REPEAT_US = 150000;

// The longest name a load can make the game file name.
constexpr std::size_t LOADABLE_NAME_MAX = sizeof VORKA.edit_filename - 2;

// The byte-wise key of the order: letters upper-cased, except inside a
// two-byte character (lead byte 0x81-0x9F or 0xE0-0xEF), which is kept as
// it is. Never reads past the terminator.
int key_byte(const char* s, std::size_t i, bool* in_pair) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (*in_pair) {
        *in_pair = false;
        // The second byte is returned unchanged: 0x61 after a lead byte stays 97 instead of
        // becoming 'A', 65.
        return static_cast<signed char>(c);
    }
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) {
        *in_pair = s[i + 1] != '\0';
        return static_cast<signed char>(c);
    }
    // The signed cast puts bytes from 0x80 up before ASCII: 0x83 becomes -125, less than 'A' at
    // 65.
    return static_cast<signed char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

bool entry_before(const FmgrEntry* a, const FmgrEntry* b) {
    if (a->is_dir != b->is_dir) return a->is_dir;
    return psp_fmgr_name_before(a->name, b->name);
}

bool is_directory(const char* dir, const dirent* d) {
    if (d->d_type == DT_DIR) return true;
    // A definite type is trusted, but links and unknown types need stat, which follows a link to
    // its target. If stat fails the entry counts as a file.
    if (d->d_type != DT_UNKNOWN && d->d_type != DT_LNK) return false;
    char path[PSP_FMGR_PATH_SIZE + PSP_FMGR_NAME_SIZE];
    std::snprintf(path, sizeof path, "%s%s", dir, d->d_name);
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void draw_list(int first) {
    psp_sdl_blit_background();
    psp_sdl_back2_rectangle(0, 15, 190, 200);
    for (int i = 0; i < SHOWN_LINES && first + i < nfiles; i++) {
        char line[NAME_COLUMNS + 1];
        std::snprintf(line, sizeof line, "%.30s", sortfiles[first + i]->name);
        string_fill_with_space(line, NAME_COLUMNS);
        psp_sdl_back2_print(
            0, 15 + 10 * i, line,
            first + i == sel ? psp_sdl_rgb(0, 255, 255) : psp_sdl_rgb(192, 192, 192));
    }
}

// The list is drawn again before the note so that the flipped frame is complete.
void show_note(int first, const char* line1, const char* line2) {
    draw_list(first);
    const int red = psp_sdl_rgb(255, 0, 0);
    psp_sdl_back2_print(190, 70, line1, red);
    if (line2) psp_sdl_back2_print(190, 80, line2, red);
    psp_sdl_flip();
}

// The root the requester never leaves: HOME/save/.
void save_root(char* out, std::size_t size) {
    std::snprintf(out, size, "%s/save/", VORKA.home_dir);
}

// Cuts the last folder off path ("a/b/c/" -> "a/b/"), unless path is root.
void go_up(char* path, const char* root) {
    if (std::strcmp(path, root) == 0 || std::strlen(path) <= std::strlen(root)) return;
    std::size_t len = std::strlen(path);
    // The closing slash must go first, or strrchr would find it and nothing would be cut.
    if (len > 0 && path[len - 1] == '/') path[--len] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash) slash[1] = '\0';
}

}  // namespace

bool psp_fmgr_name_before(const char* a, const char* b) {
    // Each name tracks its own two-byte state, since the names may differ in where such characters
    // fall.
    bool pair_a = false, pair_b = false;
    for (std::size_t i = 0;; i++) {
        // A name that is a prefix of the other comes first. Equal names give false both ways, as
        // the sort requires.
        if (a[i] == '\0' || b[i] == '\0') return a[i] == '\0' && b[i] != '\0';
        const int ka = key_byte(a, i, &pair_a), kb = key_byte(b, i, &pair_b);
        if (ka != kb) return ka < kb;
    }
}

void sort(FmgrEntry** list, int first, int last) {
    // last is inclusive, so an empty list arrives as 0 and -1 and is left alone.
    if (first >= last) return;
    std::stable_sort(list + first, list + last + 1, entry_before);
}

void getDir(const char* dir) {
    nfiles = 0;
    int start = 0;
    // The ".." entry takes slot 0 and sorting begins at 1, so it stays on top. If the folder
    // cannot be opened, it is still there to leave by.
    if (std::strcmp(dir, "./") != 0) {
        std::snprintf(files[0].name, sizeof files[0].name, "..");
        files[0].is_dir = true;
        sortfiles[0] = &files[0];
        nfiles = start = 1;
    }
    DIR* d = opendir(dir);
    if (d) {
        const dirent* e;
        // The count is tested before reading, so a full table ends the scan and further entries
        // are not listed.
        while (nfiles < PSP_FMGR_MAX_FILES && (e = readdir(d))) {
            if (e->d_name[0] == '.') continue;
            const bool folder = is_directory(dir, e);
            if (!folder && user_file_format != 1) continue;
            const std::size_t len = std::strlen(e->d_name);
            // Names that would not fit the list, the path or the game file
            // name are left out rather than cut.
            if (folder ? len + 2 > PSP_FMGR_NAME_SIZE : len > LOADABLE_NAME_MAX) continue;
            FmgrEntry& f = files[nfiles];
            std::snprintf(f.name, sizeof f.name, folder ? "%s/" : "%s", e->d_name);
            f.is_dir = folder;
            sortfiles[nfiles] = &f;
            nfiles++;
        }
        closedir(d);
    }
    sort(sortfiles, start, nfiles - 1);
}

// Returns 1 with the full path in out, or 0 when the player cancels. dir must have
// PSP_FMGR_PATH_SIZE bytes and end in a slash, because names are appended directly.
int psp_file_request(char* out, std::size_t out_size, char* dir, int /*parent*/) {
    char root[PSP_FMGR_PATH_SIZE + 16];
    save_root(root, sizeof root);
    char path[PSP_FMGR_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s", dir);
    getDir(path);
    if (sel >= nfiles) sel = 0;
    int first = 0;
    std::uint32_t last_buttons = 0, last_time = 0;
    for (;;) {
        draw_list(first);
        psp_sdl_flip();
        ctrl_data c;
        for (;;) {
            gp2xCtrlPeekBufferPositive(&c, 1);
            // A change of buttons is acted on at once; an unchanged state gets through again only
            // after REPEAT_US, which makes held buttons repeat.
            if ((c.buttons & 0xFFFF) != last_buttons || c.time_stamp - last_time > REPEAT_US) break;
            gp2x_ctrl_idle_wait();
        }
        last_buttons = c.buttons & 0xFFFF;
        last_time = c.time_stamp;
        const std::uint32_t b = c.buttons;
        gp2x_ctrl_leave_on_chord(b);

        const FmgrEntry* entry = sel < nfiles ? sortfiles[sel] : nullptr;
        if (b & (CTRL_X | CTRL_B)) {
            if (!entry) {
                // nothing under the highlight
            } else if (std::strcmp(entry->name, "..") == 0) {
                go_up(path, root);
                getDir(path);
                sel = 0;
            } else if (entry->is_dir) {
                // The strict comparison leaves a byte for the terminator. The entry's own slash
                // keeps path ending in one.
                if (std::strlen(path) + std::strlen(entry->name) < sizeof path) {
                    std::strcat(path, entry->name);
                    getDir(path);
                    sel = 0;
                }
            } else {
                const int n = std::snprintf(out, out_size, "%s%s", path, entry->name);
                // snprintf returns the length it wanted, so a path too long for out is refused and
                // the requester stays open.
                if (n > 0 && static_cast<std::size_t>(n) < out_size) {
                    std::snprintf(dir, PSP_FMGR_PATH_SIZE, "%s", path);
                    return 1;
                }
            }
        } else if (b & CTRL_Y) {
            // moving to the parent is ".." 's job
        } else if (b & (CTRL_A | CTRL_SELECT)) {
            return 0;
        } else if (b & CTRL_UP) {
            sel--;
        } else if (b & CTRL_DOWN) {
            sel++;
        } else if (b & CTRL_LEFT) {
            sel -= 10;
        } else if (b & CTRL_RIGHT) {
            sel += 10;
        } else if ((b & CTRL_R) && entry && !entry->is_dir) {
            char victim[PSP_FMGR_PATH_SIZE + PSP_FMGR_NAME_SIZE];
            std::snprintf(victim, sizeof victim, "%s%s", path, entry->name);
            // The folder is remembered here even if the deletion is then declined.
            std::snprintf(dir, PSP_FMGR_PATH_SIZE, "%s", path);
            show_note(first, "Delete a file", "press X to confirm !");
            const std::uint32_t answer = psp_kbd_wait_press();
            // Waiting for the release keeps the confirming X from also opening an entry in the
            // list.
            psp_kbd_wait_no_button();
            if (answer & CTRL_X) {
                if (std::remove(victim) == 0) {
                    // Closes the gap in the pointers: with 5 entries and sel at 2, the last 2 move
                    // down.
                    std::memmove(&sortfiles[sel], &sortfiles[sel + 1],
                                 sizeof(sortfiles[0]) * (nfiles - sel - 1));
                    nfiles--;
                } else {
                    show_note(first, "Can't delete file !", nullptr);
                    gp2x_ctrl_pause(1000);
                }
            }
        }
        // The limits are applied in this order because short lists make first negative: 5 entries
        // give -15, then 0. Steps past either end are also cut back here. If sel reaches 20 while
        // first is 0, first becomes 1.
        if (first > nfiles - SHOWN_LINES) first = nfiles - SHOWN_LINES;
        if (first < 0) first = 0;
        if (sel > nfiles - 1) sel = nfiles - 1;
        // An empty list leaves sel at 0, which is why entry is checked against nfiles above.
        if (sel < 0) sel = 0;
        if (sel >= first + SHOWN_LINES) first = sel - SHOWN_LINES + 1;
        if (sel < first) first = sel;
    }
}

int psp_chess_load_pgn(const char* path) {
    const int result = LoadKeepingGame(PGNReadFromFile, path);
    // The game file name changes only after a successful load, and a name too long for it leaves
    // the old one in place.
    if (result == 0) {
        const char* slash = std::strrchr(path, '/');
        const char* base = slash ? slash + 1 : path;
        const std::size_t len = std::strlen(base);
        if (len < sizeof VORKA.edit_filename) std::memcpy(VORKA.edit_filename, base, len + 1);
    }
    return result;
}

// Returns 1 when a game was loaded, 0 when the player cancelled and -1 when the choice could not
// be loaded.
int psp_fmgr_menu_load(int format) {
    user_file_format = format;
    if (user_filedir_pgn[0] == '\0') save_root(user_filedir_pgn, sizeof user_filedir_pgn);
    // The button that opened the menu must be released first, or it could act on the list.
    psp_kbd_wait_no_button();
    char chosen[PSP_FMGR_PATH_SIZE + PSP_FMGR_NAME_SIZE];
    int result = 0;
    if (psp_file_request(chosen, sizeof chosen, user_filedir_pgn, 0)) {
        struct stat st;
        // Only a regular file can hold a game.
        if (stat(chosen, &st) != 0 || !S_ISREG(st.st_mode))
            result = -1;
        else if (psp_chess_load_pgn(chosen) == 0) {
            // Called only on success, so a failed load does not reset the sides or cursors of the
            // current game.
            psp_chess_after_load();
            result = 1;
        } else {
            result = -1;
        }
    }
    psp_kbd_wait_no_button();
    return result;
}
