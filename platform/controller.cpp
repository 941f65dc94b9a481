#include "platform/controller.h"

#include <SDL.h>

#include "platform/clock.h"

namespace {

// Internal bit of each SDL joystick button number of the console.
constexpr std::uint32_t BUTTON_BITS[GP2X_BUTTON_LAST + 1] = {
    CTRL_UP,        CTRL_UPLEFT, CTRL_LEFT,    CTRL_DOWNLEFT, CTRL_DOWN,    // 0-4
    CTRL_DOWNRIGHT, CTRL_RIGHT,  CTRL_UPRIGHT, CTRL_START,    CTRL_SELECT,  // 5-9
    CTRL_L,         CTRL_R,      CTRL_A,       CTRL_B,        CTRL_X,       // 10-14
    CTRL_Y,         CTRL_VOLUP,  CTRL_VOLDOWN, CTRL_CLICK,                  // 15-18
};

std::uint32_t loc_CurrEventMask = 0;
// The last poll found no event: its caller may rest before the next.
bool loc_PollWasIdle = false;
constexpr Uint32 IDLE_WAIT_MS = 5;
std::uint32_t loc_CurrEventButtons = 0;
std::uint32_t loc_CurrTimeStamp = 0;
// Internal bits pressed since gp2x_ctrl_forget_presses.
std::uint32_t loc_Pressed = 0;

void press(int sdl_button) {
    loc_CurrEventMask |= gp2x_button_bit(sdl_button);
    loc_Pressed |= gp2x_button_bit(sdl_button);
}
void release(int sdl_button) { loc_CurrEventMask &= ~gp2x_button_bit(sdl_button); }

#if !ZARNIK_GP2X_CONSOLE
// Away from the console the keyboard plays the console's buttons: each row
// gives a key and the SDL joystick button number it stands for. A key may
// appear on several rows (Escape holds the START + L + R exit chord).
struct KeyButton {
    SDLKey key;
    int button;
};

constexpr KeyButton psp_ctrl_key_map[] = {
    {SDLK_UP, 0},      {SDLK_KP8, 0},                            // up
    {SDLK_KP7, 1},     {SDLK_HOME, 1},                           // up-left
    {SDLK_LEFT, 2},    {SDLK_KP4, 2},                            // left
    {SDLK_KP1, 3},     {SDLK_END, 3},                            // down-left
    {SDLK_DOWN, 4},    {SDLK_KP2, 4},                            // down
    {SDLK_KP3, 5},     {SDLK_PAGEDOWN, 5},                       // down-right
    {SDLK_RIGHT, 6},   {SDLK_KP6, 6},                            // right
    {SDLK_KP9, 7},     {SDLK_PAGEUP, 7},                         // up-right
    {SDLK_RETURN, 8},  {SDLK_KP_ENTER, 8},                       // START
    {SDLK_TAB, 9},                                               // SELECT
    {SDLK_l, 10},                                                // L
    {SDLK_r, 11},      {SDLK_LSHIFT, 11},   {SDLK_RSHIFT, 11},   // R (shift on the keyboard)
    {SDLK_a, 12},                                                // A
    {SDLK_b, 13},                                                // B
    {SDLK_x, 14},      {SDLK_SPACE, 14},                         // X
    {SDLK_y, 15},                                                // Y
    {SDLK_EQUALS, 16}, {SDLK_PLUS, 16},     {SDLK_KP_PLUS, 16},  // volume up
    {SDLK_MINUS, 17},  {SDLK_KP_MINUS, 17},                      // volume down
    {SDLK_KP5, 18},    {SDLK_c, 18},                             // joystick pressed
    {SDLK_ESCAPE, 8},  {SDLK_ESCAPE, 10},   {SDLK_ESCAPE, 11},   // leave: START + L + R
};

constexpr int KEY_MAP_SIZE = sizeof(psp_ctrl_key_map) / sizeof(psp_ctrl_key_map[0]);

// Which rows of the map are down, and how many per button, so that two keys
// for one button (Return and Escape both hold START) release it only when
// both are up. A repeated key-down (key repeat) counts once.
bool loc_KeyRowDown[KEY_MAP_SIZE] = {};
int loc_KeysHeld[GP2X_BUTTON_LAST + 1] = {};

bool key_event(SDLKey key, bool down) {
    bool mapped = false;
    for (int i = 0; i < KEY_MAP_SIZE; i++) {
        if (psp_ctrl_key_map[i].key == key) mapped = true;
        const KeyButton& k = psp_ctrl_key_map[i];
        if (k.key != key || loc_KeyRowDown[i] == down) continue;
        loc_KeyRowDown[i] = down;
        int& held = loc_KeysHeld[k.button];
        if (down) {
            if (held++ == 0) press(k.button);
        } else if (--held == 0) {
            release(k.button);
        }
    }
    return mapped;
}
#endif

// Takes one event into the held mask; true when it concerns a button.
bool take_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_JOYBUTTONDOWN: press(e.jbutton.button); return true;
        case SDL_JOYBUTTONUP: release(e.jbutton.button); return true;
#if !ZARNIK_GP2X_CONSOLE
        case SDL_KEYDOWN:
        case SDL_KEYUP: return key_event(e.key.keysym.sym, e.type == SDL_KEYDOWN);
        case SDL_QUIT:
            // Closing the window holds the exit chord, which every screen
            // answers by leaving the program.
            loc_CurrEventMask |= CTRL_EXIT_CHORD;
            loc_Pressed |= CTRL_EXIT_CHORD;
            return true;
#endif
        default: return false;
    }
}

std::uint32_t reported_mask(std::uint32_t held) {
    std::uint32_t buttons = held & 0x7FFF;
    if (held & CTRL_UPLEFT) buttons |= CTRL_UP | CTRL_LEFT;
    if (held & CTRL_UPRIGHT) buttons |= CTRL_UP | CTRL_RIGHT;
    if (held & CTRL_DOWNLEFT) buttons |= CTRL_DOWN | CTRL_LEFT;
    if (held & CTRL_DOWNRIGHT) buttons |= CTRL_DOWN | CTRL_RIGHT;
    return buttons;
}

}  // namespace

void (*gp2x_ctrl_poll_hook)() = nullptr;

void gp2x_ctrl_leave_on_chord(std::uint32_t buttons) {
    if ((buttons & CTRL_EXIT_CHORD) == CTRL_EXIT_CHORD) psp_sdl_exit(0);
}

std::uint32_t gp2x_button_bit(int sdl_button) {
    if (sdl_button < 0 || sdl_button > GP2X_BUTTON_LAST) return 0;
    return BUTTON_BITS[sdl_button];
}

int gp2xCtrlPeekBufferPositive(ctrl_data* c, int /*count*/) {
    c->buttons = 0;
    c->time_stamp = 0;
    loc_CurrTimeStamp = SDL_GetTicks() * 1000u;
    if (gp2x_ctrl_poll_hook) gp2x_ctrl_poll_hook();
    SDL_Event e;
    loc_PollWasIdle = true;
#if ZARNIK_GP2X_CONSOLE
    if (SDL_PollEvent(&e)) {
        take_event(e);
        loc_PollWasIdle = false;
    }
#else
    // A desktop sends mouse motion and other keys by the hundred; they are
    // drained here, so only button events are taken one per poll.
    while (SDL_PollEvent(&e)) {
        if (take_event(e)) {
            loc_PollWasIdle = false;
            break;
        }
    }
#endif
    if (!loc_PollWasIdle) loc_CurrEventButtons = reported_mask(loc_CurrEventMask);
    c->buttons = loc_CurrEventButtons;
    c->time_stamp = loc_CurrTimeStamp;
    return c->buttons ? 1 : 0;
}

int gp2xCtrlReadBufferPositive(ctrl_data* c, int count) {
    while (!gp2xCtrlPeekBufferPositive(c, count)) gp2x_ctrl_idle_wait();
    return 1;
}

void gp2x_ctrl_pause(int ms) {
    const Uint32 end = SDL_GetTicks() + static_cast<Uint32>(ms);
    ctrl_data c;
    while (static_cast<Sint32>(end - SDL_GetTicks()) > 0) {
        gp2xCtrlPeekBufferPositive(&c, 1);
        gp2x_ctrl_leave_on_chord(c.buttons);
        gp2x_ctrl_idle_wait();
    }
}

void gp2x_ctrl_idle_wait() {
    if (loc_PollWasIdle) SDL_Delay(IDLE_WAIT_MS);
}

int psp_chess_is_key_pressed() {
    ctrl_data c;
    gp2xCtrlPeekBufferPositive(&c, 1);
    return static_cast<int>(c.buttons & 0xFFFF);
}

std::uint32_t gp2x_ctrl_presses() { return reported_mask(loc_Pressed) & 0xFFFF; }

void gp2x_ctrl_forget_presses() { loc_Pressed = 0; }

void psp_kbd_wait_no_button() {
    ctrl_data c;
    while (gp2xCtrlPeekBufferPositive(&c, 1)) {
        gp2x_ctrl_leave_on_chord(c.buttons);
        gp2x_ctrl_idle_wait();
    }
}

std::uint32_t psp_kbd_wait_press() {
    psp_kbd_wait_no_button();
    ctrl_data c;
    gp2xCtrlReadBufferPositive(&c, 1);
    gp2x_ctrl_leave_on_chord(c.buttons);
    return c.buttons;
}
