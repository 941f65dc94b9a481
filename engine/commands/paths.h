// Where the programs find their own read-only data (the opening book; for
// the handheld game also its pictures, keyboard skins and help text): from
// where the program itself lies, so an installed tree, a moved tree and the
// build folder all work, and no path of the machine that built it is kept.
#pragma once

#include <cstddef>

// Folders tried, in order, relative to the folder holding the program,
// ended by a null entry: the installed tree's (programs in the games bin
// folder, data under share/), then a tree with the programs at its top (the
// build folder).
extern const char* const datadirs[];

// The first of datadirs that is a folder, for the program at exe_path,
// written to out as a canonical path. 1 when found; 0 when none is or out is
// too small (out is then empty).
int FindDataDir(const char* exe_path, char* out, std::size_t size);

// The running program's data folder, looked up once: through
// /proc/self/exe, else the install prefix's data folder when it is there.
// "" when there is none.
const char* ZarnikDataDir();
