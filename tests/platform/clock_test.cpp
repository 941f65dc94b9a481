/*
 * Checks the clock code by reading back the registers it writes through MEM_REG. The tests share a
 * pattern: fill three registers with known values, request a speed, then compare the registers and
 * gp2x_clock_mhz(). The last speed set is remembered within the process, so the tests about start
 * and exit run in a child process.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "tests/support/program.h"

namespace {

// Offsets count bytes while MEM_REG is indexed in 16-bit units, hence the halving.
std::uint16_t reg(int offset) { return MEM_REG[offset >> 1]; }
void set_reg(int offset, std::uint16_t v) { MEM_REG[offset >> 1] = v; }

void poison() {
    set_reg(GP2X_REG_PLL, 0x1111);
    set_reg(GP2X_REG_DIVIDER, 0xFFFF);
    set_reg(GP2X_REG_DISPLAY, 0x22AB);
}

bool untouched() {
    return reg(GP2X_REG_PLL) == 0x1111 && reg(GP2X_REG_DIVIDER) == 0xFFFF &&
           reg(GP2X_REG_DISPLAY) == 0x22AB;
}

class Clock : public ::testing::Test {
  protected:
    void SetUp() override {
        cpulcd_init();
        ASSERT_NE(MEM_REG, nullptr);
        EXPECT_EQ(psp_dev, 0) << "no /dev/mem off the console";
    }
};

}  // namespace

TEST_F(Clock, WritesThePllAndDividers) {
    // The PLL word is ((mhz * 3000000 / 7372800 - 8) << 8) + 4 in integer arithmetic: 200 gives 81
    // - 8 = 73 = 0x49, so 0x4904.
    struct Case {
        int mhz;
        std::uint16_t pll, display_high;
    } cases[] = {{200, 0x4904, 0x4E}, {260, 0x6104, 0x52}, {33, 0x0504, 0x42}, {266, 0x6404, 0x52}};
    for (const Case& c : cases) {
        // A repeated speed is not written, so a different one goes first; otherwise the poison
        // could remain.
        set_speed_clock(100);
        poison();
        gp2xPowerSetClockFrequency(c.mhz);
        EXPECT_EQ(gp2x_clock_mhz(), c.mhz);
        EXPECT_EQ(reg(GP2X_REG_PLL), c.pll) << c.mhz;
        EXPECT_EQ(reg(GP2X_REG_DISPLAY) >> 8, c.display_high) << c.mhz;
        EXPECT_EQ(reg(GP2X_REG_DISPLAY) & 0xFF, 0xAB) << "low byte kept";
        EXPECT_EQ(reg(GP2X_REG_DIVIDER), 0xFFFF & ~0x1C0 & ~0x3)
            << "DCLK and core dividers cleared";
    }
}

TEST_F(Clock, RepeatedOrOutOfRangeRequestsWriteNothing) {
    gp2xPowerSetClockFrequency(260);
    poison();
    gp2xPowerSetClockFrequency(260);
    set_speed_clock(260);
    EXPECT_TRUE(untouched());
    // The test above accepts 33 and 266, so 32 and 267 lie just outside the limits.
    for (int mhz : {300, 267, 32, 0, -5}) {
        gp2xPowerSetClockFrequency(mhz);
        EXPECT_TRUE(untouched()) << mhz;
        EXPECT_EQ(gp2x_clock_mhz(), 260) << mhz;
    }
    EXPECT_EQ(cpulcd_deinit(), 0);
}

TEST(ClockStart, FirstRequestOfSixtyIsWritten) {
    GTEST_FLAG_SET(death_test_style, enginetest::FreshProcessDeathTestStyle());
    // A fresh process: nothing set yet, so a saved 60 MHz reaches the clock.
    EXPECT_EXIT(
        {
            cpulcd_init();
            poison();
            set_speed_clock(60);
            std::exit(reg(GP2X_REG_PLL) == ((60 * 3000000 / 7372800 - 8) << 8) + 4 &&
                              gp2x_clock_mhz() == 60
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ClockExit, LeavesAtTwoHundredMegahertz) {
    GTEST_FLAG_SET(death_test_style, enginetest::FreshProcessDeathTestStyle());
    EXPECT_EXIT(
        {
            SDL_Init(SDL_INIT_VIDEO);
            cpulcd_init();
            set_speed_clock(120);
            std::atexit([] {
                // Registered before psp_sdl_exit, this handler runs as the process exits and
                // prints the state left behind to stderr, where the death test matches it.
                std::fprintf(stderr, "pll=0x%04x display=0x%02x sdl=%u mhz=%d\n", reg(GP2X_REG_PLL),
                             reg(GP2X_REG_DISPLAY) >> 8, SDL_WasInit(SDL_INIT_EVERYTHING),
                             gp2x_clock_mhz());
            });
            psp_sdl_exit(3);
        },
        ::testing::ExitedWithCode(3), "pll=0x4904 display=0x4e sdl=0 mhz=200");
}
