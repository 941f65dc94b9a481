#include "platform/clock.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if ZARNIK_GP2X_CONSOLE
#include <fcntl.h>
#include <sys/mman.h>
#endif

int psp_dev = 0;
volatile std::uint16_t* MEM_REG = nullptr;
volatile std::uint32_t* psp_memregl = nullptr;
volatile std::uint16_t* psp_memregs = nullptr;

namespace {

// Nothing set yet: the first request, 60 MHz included, is written.
int loc_psp_speed = 0;

#if !ZARNIK_GP2X_CONSOLE
// Stands in for the console's registers, so tests can read what was written.
std::uint16_t simulated_block[GP2X_REG_BLOCK_SIZE / 2];
#endif

volatile std::uint16_t& reg(int offset) { return MEM_REG[offset >> 1]; }

}  // namespace

void cpulcd_init() {
#if ZARNIK_GP2X_CONSOLE
    if (!psp_dev) psp_dev = open("/dev/mem", O_RDWR);
    if (psp_dev <= 0) {  // nothing to map: every register access is skipped
        psp_dev = 0;
        return;
    }
    void* block =
        mmap(nullptr, GP2X_REG_BLOCK_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, psp_dev, 0xC0000000);
    if (block == MAP_FAILED) return;
    MEM_REG = static_cast<volatile std::uint16_t*>(block);
    psp_memregl = static_cast<volatile std::uint32_t*>(block);
    psp_memregs = MEM_REG;
#else
    MEM_REG = simulated_block;
    psp_memregl = reinterpret_cast<volatile std::uint32_t*>(simulated_block);
    psp_memregs = MEM_REG;
#endif
}

int cpulcd_deinit() {
    if (psp_dev) {
        close(psp_dev);
        psp_dev = 0;
    }
    return 0;
}

void gp2xPowerSetClockFrequency(int mhz) {
    if (mhz >= 33 && mhz <= 266) set_speed_clock(mhz);
}

void set_speed_clock(int mhz) {
    if (mhz == loc_psp_speed) return;
    loc_psp_speed = mhz;
    if (!MEM_REG) return;

    // Display divider: d = MHz * 14 / 200, at most 63, in bits 15-8 with 0x40.
    long d = static_cast<long>(mhz) * 14 / 200;
    if (d > 63) d = 63;
    if (d < 0) d = 0;
    reg(GP2X_REG_DISPLAY) =
        static_cast<std::uint16_t>(((d | 0x40) << 8) | (reg(GP2X_REG_DISPLAY) & 0xFF));

    // PLL: q = MHz * 3 000 000 / 7 372 800, multiplier field q - 8, pre-divider 1.
    long long q = static_cast<long long>(mhz) * 3000000 / 7372800;
    reg(GP2X_REG_PLL) = static_cast<std::uint16_t>(((q - 8) << 8) + 4);

    // Dividers: clear DCLK (bits 8-6), then the 920 core divider (bits 1-0).
    reg(GP2X_REG_DIVIDER) = static_cast<std::uint16_t>(reg(GP2X_REG_DIVIDER) & ~0x1C0);
    reg(GP2X_REG_DIVIDER) = static_cast<std::uint16_t>(reg(GP2X_REG_DIVIDER) & ~0x3);
}

int gp2x_clock_mhz() { return loc_psp_speed; }

void psp_sdl_exit(int status) {
    SDL_Quit();
    set_speed_clock(200);
    cpulcd_deinit();
    sync();
#if ZARNIK_GP2X_CONSOLE
    if (chdir("/usr/gp2x") != 0) {
        // the menu program is started by its full path all the same
    }
    execl("/usr/gp2x/gp2xmenu", "/usr/gp2x/gp2xmenu", static_cast<char*>(nullptr));
    fprintf(stderr, "can't start /usr/gp2x/gp2xmenu\n");
#endif
    exit(status);
}
