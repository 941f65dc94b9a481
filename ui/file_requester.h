// The file requester: a scrolling list of a directory's entries, folders
// first, each group in name order ignoring case, for picking a saved game.
#pragma once

#include <cstddef>

constexpr int PSP_FMGR_MAX_FILES = 2048;
constexpr int PSP_FMGR_PATH_SIZE = 256;
constexpr int PSP_FMGR_NAME_SIZE = 256;

struct FmgrEntry {
    char name[PSP_FMGR_NAME_SIZE];  // a folder's name ends in "/"
    bool is_dir;
};

extern FmgrEntry files[PSP_FMGR_MAX_FILES];
extern FmgrEntry* sortfiles[PSP_FMGR_MAX_FILES];
extern int nfiles;
extern int sel;
extern int user_file_format;
extern char user_filedir_pgn[PSP_FMGR_PATH_SIZE];

// Lists dir (ending in "/") into files, sortfiles and nfiles.
void getDir(const char* dir);
// Sorts sortfiles[first..last]: folders first, then names ignoring case.
void sort(FmgrEntry** list, int first, int last);
// True when name a comes before name b in the requester's order (both of
// the same kind).
bool psp_fmgr_name_before(const char* a, const char* b);

// Runs the requester on dir (read and updated to the folder of the choice);
// 1 with the chosen path in out, 0 when cancelled.
int psp_file_request(char* out, std::size_t out_size, char* dir, int parent);

// Loading: 1 when a game was chosen and loaded, -1 when the chosen file is
// gone or does not read as a game, 0 when cancelled.
int psp_fmgr_menu_load(int format);

// Reads the game at path; on success its base name becomes the game file
// name. Returns the reader's result, 0 on success.
int psp_chess_load_pgn(const char* path);
