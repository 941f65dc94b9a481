// The stop an interrupt asks for survives whatever the commands do to flags
// at the moment it lands.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <csignal>
#include <cstring>

#include "engine/board/init.h"

namespace {

volatile std::sig_atomic_t delivered = 0;

void Interrupt(int sig) {
    EndSearch(sig);
    delivered = 1;
}

TEST(StopSignal, AStopDuringABurstOfFlagChangesIsNeverLost) {
    struct sigaction sa, old;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = Interrupt;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &sa, &old), 0);
    for (int i = 0; i < 400; ++i) {
        flags = flags & ~FLAG_TIME_UP;
        ClearStopSignal();
        delivered = 0;
        itimerval shot{};
        shot.it_value.tv_usec = 30 + i % 50;
        ASSERT_EQ(setitimer(ITIMER_REAL, &shot, nullptr), 0);
        // What the commands do: read, change and write the word back.
        while (!delivered) {
            flags = flags | FLAG_POST;
            flags = flags & ~FLAG_POST;
        }
        FoldStopSignal();
        ASSERT_TRUE(flags & FLAG_TIME_UP) << "stop lost at round " << i;
    }
    sigaction(SIGALRM, &old, nullptr);
    flags = flags & ~FLAG_TIME_UP;
}

}  // namespace
