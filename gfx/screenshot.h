// Screenshots: the screen surface as a 320 x 240 RGB PNG under the home
// directory, numbered 0-9 in rotation.
#pragma once

// Saves the screen as HOME/scr/screenshot_N.png with N = *screenshot_id,
// then advances the number (after 9 comes 0), also when saving fails. The
// "scr" directory is not created. home_dir and screenshot_id are the
// settings record's fields. Returns 0 when the file was written, else 1.
int psp_sdl_save_screenshot(const char* home_dir, int* screenshot_id);

// Writes the screen as an 8-bit RGB PNG (the 5-6-5 fields widened by
// shifting, so white is 248, 252, 248), first to a temporary beside path,
// which is then renamed over path. Returns 0 on success; 1 when there is no screen or the
// file cannot be written, and then path is as it was and no temporary file
// is left behind.
int psp_sdl_save_png(const char* path);
