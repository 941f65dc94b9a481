/*
 * Feeds made-up SDL button, key, mouse and quit events into the queue and checks the button mask
 * that the controller code reports. A poll takes at most one button or key event, so a test that
 * queues several has to poll as many times before it sees the final mask. The held mask and the
 * remembered presses are process state and outlive a test, which is why the fixture releases the
 * buttons first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/controller.h"

namespace {

void push_button(int button, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.type = e.type;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    // ASSERT returns from this helper only, so a failed push is reported but the calling test goes
    // on.
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void push_key(SDLKey key, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

ctrl_data poll() {
    // The first field starts as junk, so a peek that does not fill it in cannot pass for a proper
    // reading.
    ctrl_data c = {0xDEAD, 0};
    gp2xCtrlPeekBufferPositive(&c, 1);
    return c;
}

// Looks at the queue without removing anything. Callers only compare the result with zero, so do
// not rely on it as an exact count.
int pending() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_ALLEVENTS); }

class Controller : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The held mask lives as long as the process: start with all released.
        for (int b = 0; b <= GP2X_BUTTON_LAST; b++) push_button(b, false);
        while (pending() > 0) poll();
        // The queue is empty by now, so this poll reads the bare mask and stops the test if a
        // button is still held.
        ASSERT_EQ(poll().buttons, 0u);
    }
    void TearDown() override { SDL_Quit(); }
};

}  // namespace

TEST_F(Controller, EachButtonAloneAndReleased) {
    struct Case {
        int button;
        std::uint32_t reported;
    } cases[] = {
        {0, CTRL_UP},     {1, CTRL_UP | CTRL_LEFT},
        {2, CTRL_LEFT},   {3, CTRL_DOWN | CTRL_LEFT},
        {4, CTRL_DOWN},   {5, CTRL_DOWN | CTRL_RIGHT},
        {6, CTRL_RIGHT},  {7, CTRL_UP | CTRL_RIGHT},
        {8, CTRL_START},  {9, CTRL_SELECT},
        {10, CTRL_L},     {11, CTRL_R},
        {12, CTRL_A},     {13, CTRL_B},
        {14, CTRL_X},     {15, CTRL_Y},
        {16, CTRL_VOLUP}, {17, CTRL_VOLDOWN},
        {18, CTRL_CLICK}, {19, 0},
        {200, 0},
    };
    for (const Case& c : cases) {
        push_button(c.button, true);
        // One event is queued, so one poll is enough. The peek two lines below finds the queue
        // empty and repeats the mask; its return value tells whether any button is reported, which
        // makes it 0 for the unmapped 19 and 200.
        ctrl_data d = poll();
        EXPECT_EQ(d.buttons, c.reported) << "button " << c.button;
        EXPECT_EQ(gp2xCtrlPeekBufferPositive(&d, 1), c.reported ? 1 : 0);
        push_button(c.button, false);
        EXPECT_EQ(poll().buttons, 0u) << "button " << c.button;
    }
}

TEST_F(Controller, DiagonalOverADirection) {
    push_button(0, true);  // up
    EXPECT_EQ(poll().buttons, 0x1u);
    push_button(7, true);  // up-right
    EXPECT_EQ(poll().buttons, 0x3u);
    // Up-right covers up (0x1) and right (0x2). Simply clearing both bits on release would also
    // drop the up that button 0 still holds, so the mask has to fall back to 0x1, not to 0.
    push_button(7, false);
    EXPECT_EQ(poll().buttons, 0x1u);
    push_button(0, false);
    EXPECT_EQ(poll().buttons, 0u);
}

TEST_F(Controller, ExitChord) {
    for (int b : {8, 10, 11}) push_button(b, true);
    // Three presses are queued and each poll takes one, so only the third reading shows START, L
    // and R together as 0xE00.
    poll();
    poll();
    ctrl_data c = poll();
    EXPECT_EQ(c.buttons, 0xE00u);
    EXPECT_EQ(c.buttons & 0xE00, 0xE00u);
    for (int b : {8, 10, 11}) push_button(b, false);
}

TEST_F(Controller, OneEventPerPoll) {
    push_button(12, true);
    push_button(13, true);
    // Both presses are already queued, yet the first poll reports A alone.
    EXPECT_EQ(poll().buttons, CTRL_A);
    EXPECT_EQ(poll().buttons, CTRL_A | CTRL_B);
    // Other events are taken and change nothing.
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&e);
    EXPECT_EQ(poll().buttons, CTRL_A | CTRL_B);
    EXPECT_EQ(pending(), 0);
}

TEST_F(Controller, IdlePollRepeatsTheMaskWithAFreshTime) {
    push_button(14, true);
    ctrl_data first = poll();
    SDL_Delay(25);
    ctrl_data again = poll();
    EXPECT_EQ(again.buttons, CTRL_X);
    // The delay is 25 ms and the stamp counts microseconds, so 20000 leaves 5 ms of slack. The
    // stamp moves in whole milliseconds, hence the remainder of 0 below.
    EXPECT_GE(again.time_stamp, first.time_stamp + 20000) << "microseconds";
    EXPECT_EQ(again.time_stamp % 1000, 0u);
}

TEST_F(Controller, ReadWaitsForAPressAndWaitForRelease) {
    push_button(15, false);  // releases: still nothing held
    push_button(16, false);
    // The press must be queued before the read, which blocks until something is held; nothing else
    // in this test would wake it. The two releases ahead of it are consumed on the way.
    push_button(14, true);
    ctrl_data c = {};
    EXPECT_EQ(gp2xCtrlReadBufferPositive(&c, 1), 1);
    EXPECT_EQ(c.buttons, CTRL_X);
    EXPECT_EQ(pending(), 0);

    push_button(5, true);
    // X is 0x40, down 0x4 and right 0x2, which add up to 0x46.
    EXPECT_EQ(psp_chess_is_key_pressed(), 0x46) << "X and down-right";
    push_button(14, false);
    push_button(5, false);
    // Both releases are queued beforehand, since the wait returns only once nothing is held.
    psp_kbd_wait_no_button();
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(psp_chess_is_key_pressed(), 0);
}

TEST_F(Controller, PressesAreRememberedUntilForgotten) {
    // Presses from earlier tests may still be remembered; the fixture clears only the held mask.
    gp2x_ctrl_forget_presses();
    // SELECT and the up-left diagonal pressed and released between checks.
    for (int b : {9, 1}) {
        push_button(b, true);
        push_button(b, false);
    }
    while (pending() > 0) poll();
    EXPECT_EQ(poll().buttons, 0u) << "nothing held";
    EXPECT_EQ(gp2x_ctrl_presses(), CTRL_SELECT | CTRL_UP | CTRL_LEFT);
    EXPECT_EQ(gp2x_ctrl_presses(), CTRL_SELECT | CTRL_UP | CTRL_LEFT) << "reading keeps them";
    gp2x_ctrl_forget_presses();
    push_button(14, false);  // a release is no press
    poll();
    EXPECT_EQ(gp2x_ctrl_presses(), 0u);
}

TEST_F(Controller, KeyboardPlaysTheButtons) {
    struct Case {
        SDLKey key;
        std::uint32_t reported;
    } cases[] = {
        {SDLK_UP, CTRL_UP},        {SDLK_DOWN, CTRL_DOWN},
        {SDLK_LEFT, CTRL_LEFT},    {SDLK_RIGHT, CTRL_RIGHT},
        {SDLK_KP8, CTRL_UP},       {SDLK_KP9, 0x3},
        {SDLK_KP7, 0x9},           {SDLK_KP3, 0x6},
        {SDLK_KP1, 0xC},           {SDLK_HOME, 0x9},
        {SDLK_PAGEUP, 0x3},        {SDLK_END, 0xC},
        {SDLK_PAGEDOWN, 0x6},      {SDLK_KP5, CTRL_CLICK},
        {SDLK_x, CTRL_X},          {SDLK_SPACE, CTRL_X},
        {SDLK_a, CTRL_A},          {SDLK_b, CTRL_B},
        {SDLK_y, CTRL_Y},          {SDLK_l, CTRL_L},
        {SDLK_r, CTRL_R},          {SDLK_RSHIFT, CTRL_R},
        {SDLK_RETURN, CTRL_START}, {SDLK_TAB, CTRL_SELECT},
        {SDLK_EQUALS, CTRL_VOLUP}, {SDLK_MINUS, CTRL_VOLDOWN},
        {SDLK_ESCAPE, 0xE00},      {SDLK_F12, 0},
    };
    // A key may stand for several buttons: Escape sets all of 0xE00 with one event, so one poll
    // suffices here too. F12 is unmapped and reports 0.
    for (const Case& c : cases) {
        push_key(c.key, true);
        EXPECT_EQ(poll().buttons, c.reported) << SDL_GetKeyName(c.key);
        push_key(c.key, false);
        EXPECT_EQ(poll().buttons, 0u) << SDL_GetKeyName(c.key);
    }
}

TEST_F(Controller, TwoKeysForOneButton) {
    push_key(SDLK_RETURN, true);  // START
    push_key(SDLK_ESCAPE, true);  // START + L + R
    push_key(SDLK_ESCAPE, false);
    // Three events are queued. These two polls take the presses and the next takes the Escape
    // release, which must drop L and R but keep START.
    poll();
    poll();
    EXPECT_EQ(poll().buttons, CTRL_START) << "Return still holds START";
    push_key(SDLK_RETURN, false);
    EXPECT_EQ(poll().buttons, 0u);
    // A release without a press (the key went down before the window had
    // the focus) changes nothing.
    push_key(SDLK_a, false);
    EXPECT_EQ(poll().buttons, 0u);
    // If the stray release had been counted as minus one, this press would only bring the count
    // back to zero and A would not show.
    push_key(SDLK_a, true);
    EXPECT_EQ(poll().buttons, CTRL_A);
    push_key(SDLK_a, false);
    EXPECT_EQ(poll().buttons, 0u);
    // Key repeat sends more key-downs than key-ups; one release lets go.
    for (int i = 0; i < 3; i++) push_key(SDLK_ESCAPE, true);
    push_key(SDLK_ESCAPE, false);
    // Four events are queued: these polls take the three key-downs and the one below takes the
    // key-up.
    for (int i = 0; i < 3; i++) poll();
    EXPECT_EQ(poll().buttons, 0u);
}

TEST_F(Controller, ClosingTheWindowHoldsTheExitChord) {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // No release follows, so the chord stays held when this test ends; the next SetUp lets it go.
    EXPECT_EQ(poll().buttons & CTRL_EXIT_CHORD, CTRL_EXIT_CHORD);
}

TEST_F(Controller, MouseMotionIsDrainedNotCounted) {
    // A desktop queues motion by the hundred (SDL's queue holds 128); the
    // press behind it shows at the very next poll.
    for (int i = 0; i < 120; i++) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&e);
    }
    // With 120 motions this is event 121, still within the queue's 128. Taking one motion per poll
    // would delay the press by 120 polls.
    push_button(6, true);
    EXPECT_EQ(poll().buttons, CTRL_RIGHT);
    push_button(6, false);
    EXPECT_EQ(poll().buttons, 0u);
}
