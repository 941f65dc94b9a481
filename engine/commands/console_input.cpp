#include "engine/commands/console_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>

namespace {

constexpr int INPUT_FD = STDIN_FILENO;
// Lines kept during a search; a GUI rarely sends more than a few, and the
// rest wait unread in the buffer and the pipe.
constexpr size_t HELD_MAX = 32;

// Bytes read from the descriptor and not yet taken: [first, last).
char buffer[1 << 16];
size_t first, last;
bool atEnd;    // the descriptor has nothing more
bool endRead;  // ... and a read has returned LINE_END
bool inputIsFile;
std::deque<HeldLine> held;

// Reads what the descriptor has into the buffer; with wait, waits until
// some bytes or the end arrive.
void Fill(bool wait) {
    if (atEnd) return;
    if (first == last) first = last = 0;
    if (last == sizeof buffer && first > 0) {
        std::memmove(buffer, buffer + first, last - first);
        last -= first;
        first = 0;
    }
    if (last == sizeof buffer) return;
    if (!wait) {
        pollfd p = {INPUT_FD, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
    }
    ssize_t n;
    do n = read(INPUT_FD, buffer + last, sizeof buffer - last);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        atEnd = true;
    else
        last += static_cast<size_t>(n);
}

int NextByte(void*) {
    if (first == last) Fill(true);
    if (first == last) return EOF;
    return static_cast<unsigned char>(buffer[first++]);
}

bool WholeLineBuffered() {
    return atEnd || last - first == sizeof buffer ||
           std::memchr(buffer + first, '\n', last - first) != nullptr;
}

}  // namespace

void ConsoleInputStart() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    struct stat input;
    inputIsFile = fstat(INPUT_FD, &input) == 0 && S_ISREG(input.st_mode);
}

bool ConsoleInputIsFile() { return inputIsFile; }

bool ConsoleLineWaiting() {
    if (endRead) return false;
    if (WholeLineBuffered()) return true;
    Fill(false);
    return WholeLineBuffered();
}

int ConsoleReadLine(char* buf, size_t size, int* column) {
    const int status = ReadBoundedLine(NextByte, nullptr, buf, size, column, COMMAND_LINE_RULES);
    if (status == LINE_END) endRead = true;
    return status;
}

bool ConsoleInputEnded() { return endRead; }

void ConsoleHold(HeldLine line) { held.push_back(std::move(line)); }

bool ConsoleHeldEmpty() { return held.empty(); }

HeldLine& ConsoleHeldFront() { return held.front(); }

HeldLine ConsoleTakeHeld() {
    HeldLine line = std::move(held.front());
    held.pop_front();
    return line;
}

bool ConsoleHoldFull() { return held.size() >= HELD_MAX; }
