// The help viewer: "help.txt" of the working directory, 24 lines a page over
// the menu background, read once per run.
#pragma once

constexpr int PSP_HELP_MAX_LINES = 4096;
constexpr int PSP_HELP_PAGE_LINES = 24;

extern char* psp_help[PSP_HELP_MAX_LINES];
extern int psp_help_size;     // -1 before the first opening
extern int psp_help_current;  // first line shown

// Runs the viewer until SELECT; returns 1.
int psp_help_menu();
// Reads the help text when it has not been read (for tests too).
void psp_help_load();
