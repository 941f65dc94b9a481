// Start-up of the handheld program: the screen, the pictures, the engine,
// the settings, then the game loop.
#pragma once

// The whole start-up; ends in the game loop, which never returns. Off the
// console "--scale N" shows the 320 x 240 screen N times larger.
int SDL_main(int argc, char** argv);

// SDL, the joystick, the screen, the splash, the sprites and the keyboard
// skin. Returns 1, or 0 when SDL or the screen cannot be opened.
int psp_sdl_init();

// Defaults, the settings file, and the settings applied to the engine.
// Returns 0.
int psp_global_init();

// The window scale asked for on the command line (1 without the option).
int psp_window_scale(int argc, char** argv);
