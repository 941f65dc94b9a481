// The handheld program: Zarnik Chess on the GP2X's screen and buttons, or
// in a desktop window with the keyboard standing in for the buttons.
//
//   zarnik-gp2x [--scale N]
//
// Runs in the folder that holds its pictures, skin, help text, book and the
// save/ and scr/ folders (the build stages one as build/gp2x/).
#include "platform/clock.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    cpulcd_init();
    SDL_main(argc, argv);
    return 0;
}
