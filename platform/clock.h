// The console's processor clock, set through its memory-control registers,
// and leaving the program for the console's menu.
//
// Only a build for the console itself (ZARNIK_GP2X_CONSOLE) maps "/dev/mem"
// and starts "/usr/gp2x/gp2xmenu"; every other build writes the same values
// into a simulated register block that MEM_REG then points at.
#pragma once

#include <cstdint>

// Register offsets in bytes from the start of the block.
constexpr int GP2X_REG_PLL = 0x910;      // main PLL setting (FCLK)
constexpr int GP2X_REG_DIVIDER = 0x91C;  // clock dividers
constexpr int GP2X_REG_DISPLAY = 0x924;  // display clock divider
constexpr int GP2X_REG_BLOCK_SIZE = 0x10000;

// The "/dev/mem" descriptor (0 while not open; never opened off the console).
extern int psp_dev;
// The register block, addressed as 16-bit registers: MEM_REG[offset >> 1].
// Null until cpulcd_init, and on the console when the mapping failed.
extern volatile std::uint16_t* MEM_REG;
extern volatile std::uint32_t* psp_memregl;
extern volatile std::uint16_t* psp_memregs;

// Makes the register block reachable; called first by main.
void cpulcd_init();

// Closes "/dev/mem" when open; returns 0.
int cpulcd_deinit();

// Sets the clock for 33 to 266 MHz; other values are ignored.
void gp2xPowerSetClockFrequency(int mhz);

// Writes the display divider, the PLL and the divider register for mhz,
// unless mhz is the frequency set last (none at start). Nothing is written
// while the block is not reachable.
void set_speed_clock(int mhz);

// The frequency set last, in MHz.
int gp2x_clock_mhz();

// Leaves the program: SDL_Quit, clock back to 200 MHz, cpulcd_deinit, sync,
// then on the console the console's menu replaces the process. Where that
// cannot be started, and on every other build, the process ends with the
// given status.
[[noreturn]] void psp_sdl_exit(int status);
