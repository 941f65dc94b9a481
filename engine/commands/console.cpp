#include "engine/commands/console.h"

#include <cstring>

#include "engine/board/board.h"

int ReadCommandLine(FILE* in, char* buf, size_t size, int* column) {
    size_t n = 0;
    int bad = 0, status = LINE_OK, c;
    bool any = false;
    while ((c = std::getc(in)) != EOF && c != '\n') {
        any = true;
        if (status != LINE_OK) continue;
        // A carriage return counts only as the end of a CR LF pair.
        if (c == '\r') {
            int next = std::getc(in);
            if (next == '\n' || next == EOF) break;
            std::ungetc(next, in);
        }
        if ((c < 0x20 && c != '\t') || c >= 0x7f) {
            status = LINE_BAD_BYTE;
            bad = static_cast<int>(n) + 1;
            continue;
        }
        if (n + 1 >= size) {
            status = LINE_TOO_LONG;
            continue;
        }
        buf[n++] = static_cast<char>(c);
    }
    if (!any && c == EOF) {
        buf[0] = '\0';
        *column = 0;
        return LINE_END;
    }
    buf[status == LINE_OK ? n : 0] = '\0';
    *column = bad;
    return status;
}

namespace {

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

}  // namespace

void ProtocolLine(const char* message, char* out, size_t size) {
    if (!(flags & FLAG_XBOARD)) {
        std::snprintf(out, size, "%s", message);
        return;
    }
    // Both "Computer wins" and "Computer loses" come when the side to move
    // has been mated.
    const char* mate = board.sideToMove == SIDE_WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
    if (StartsWith(message, "My move is "))
        std::snprintf(out, size, "move %s", message + std::strlen("My move is "));
    else if (StartsWith(message, "Illegal move ("))
        std::snprintf(out, size, "%s", message);
    else if (StartsWith(message, "Illegal move "))
        std::snprintf(out, size, "Illegal move: %s", message + std::strlen("Illegal move "));
    else if (!std::strcmp(message, "Computer wins") || !std::strcmp(message, "Computer loses"))
        std::snprintf(out, size, "%s", mate);
    else if (!std::strcmp(message, "Stalemate"))
        std::snprintf(out, size, "1/2-1/2 {Stalemate}");
    else if (!std::strcmp(message, "Draw"))
        std::snprintf(out, size, "1/2-1/2 {Draw}");
    else
        std::snprintf(out, size, "%s", message);
}
