// The console's buttons as a polled state: SDL joystick 0 button events
// become a mask of held buttons with a time stamp in microseconds.
//
// Away from the console a keyboard stands in for the buttons (see
// psp_ctrl_key_map in controller.cpp); a game pad's joystick 0 buttons work
// as they are.
#pragma once

#include <cstdint>

// Buttons as reported in ctrl_data::buttons.
constexpr std::uint32_t CTRL_UP = 0x0001;
constexpr std::uint32_t CTRL_RIGHT = 0x0002;
constexpr std::uint32_t CTRL_DOWN = 0x0004;
constexpr std::uint32_t CTRL_LEFT = 0x0008;
constexpr std::uint32_t CTRL_Y = 0x0010;
constexpr std::uint32_t CTRL_B = 0x0020;
constexpr std::uint32_t CTRL_X = 0x0040;
constexpr std::uint32_t CTRL_A = 0x0080;
constexpr std::uint32_t CTRL_SELECT = 0x0100;
constexpr std::uint32_t CTRL_START = 0x0200;
constexpr std::uint32_t CTRL_L = 0x0400;
constexpr std::uint32_t CTRL_R = 0x0800;
constexpr std::uint32_t CTRL_CLICK = 0x1000;
constexpr std::uint32_t CTRL_VOLUP = 0x2000;
constexpr std::uint32_t CTRL_VOLDOWN = 0x4000;

// The joystick's diagonals are buttons of their own; held internally with
// these bits and reported as the two directions they combine.
constexpr std::uint32_t CTRL_UPRIGHT = 0x10000;
constexpr std::uint32_t CTRL_UPLEFT = 0x20000;
constexpr std::uint32_t CTRL_DOWNRIGHT = 0x40000;
constexpr std::uint32_t CTRL_DOWNLEFT = 0x80000;

// START + L + R held together leaves the program.
constexpr std::uint32_t CTRL_EXIT_CHORD = CTRL_START | CTRL_L | CTRL_R;

// Leaves the program when buttons hold the exit chord; every screen, wait
// and the engine's thinking pass each poll's buttons through it.
void gp2x_ctrl_leave_on_chord(std::uint32_t buttons);

// Largest SDL joystick button number the console reports.
constexpr int GP2X_BUTTON_LAST = 18;

struct ctrl_data {
    std::uint32_t buttons;     // held at the poll, CTRL_* bits
    std::uint32_t time_stamp;  // microseconds since SDL started (SDL_GetTicks * 1000)
};

// Takes at most one pending button event into the held mask (away from the
// console, events that concern no button are drained on the way) and fills c with
// the buttons held and the poll's time. Never waits. Returns 1 when any
// button is held, else 0. The count is ignored.
int gp2xCtrlPeekBufferPositive(ctrl_data* c, int count);

// Rests a few milliseconds when the last poll found no event, so loops that
// wait for a button do not keep a processor busy.
void gp2x_ctrl_idle_wait();

// Waits ms milliseconds (a message on the screen), polling meanwhile so the
// held mask stays current; leaves the program on the exit chord.
void gp2x_ctrl_pause(int ms);

// Called at the start of every poll when set; tests feed scripted presses
// through it. Null in the program.
extern void (*gp2x_ctrl_poll_hook)();

// Polls until some button is held; returns 1 with c filled.
int gp2xCtrlReadBufferPositive(ctrl_data* c, int count);

// Polls once; the low 16 bits of the buttons, non-zero while any is held.
int psp_chess_is_key_pressed();

// The buttons pressed (as reported, low 16 bits) since the presses were last
// forgotten, also those released again since: a tap between two polls is
// seen here though no poll saw it held.
std::uint32_t gp2x_ctrl_presses();
void gp2x_ctrl_forget_presses();

// Polls until no button is held (resting between idle polls); leaves the
// program on the exit chord.
void psp_kbd_wait_no_button();

// A question's answer: waits until no button is held, then for a press;
// returns its buttons. Leaves the program on the exit chord.
std::uint32_t psp_kbd_wait_press();

// The internal CTRL_* bit of an SDL joystick button number, 0 for none.
std::uint32_t gp2x_button_bit(int sdl_button);
