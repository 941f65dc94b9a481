/*
 * Pulls bytes one at a time from a caller's source and sorts each into the buffer or a fault.
 * After the first fault nothing more is stored, but the loop still consumes up to the line feed.
 * The stdio overload only supplies getc as the source.
 */
#include "engine/records/line_reader.h"

namespace {

bool Refused(int c, const LineRules& rules) {
    if (!rules.textOnly) return c == '\0';
    // Bytes above 127 are UTF-8 or Latin-1 letters of names and file names.
    return (c < 0x20 && c != '\t') || c == 0x7f;
}

int StreamByte(void* from) { return std::getc(static_cast<FILE*>(from)); }

}  // namespace

int ReadBoundedLine(ByteSource next, void* from, char* buf, size_t size, int* column,
                    const LineRules& rules) {
    size_t n = 0;
    long length = 0;
    int bad = 0, status = LINE_OK, c;
    bool carriageReturn = false;  // one held back: it ends the line if a line feed follows
    auto take = [&](int b) {
        if (status != LINE_OK) return;
        if (Refused(b, rules)) {
            status = LINE_BAD_BYTE;
            // n counts the bytes stored so far, so a NUL after "ab" gives column 3.
            bad = static_cast<int>(n) + 1;
        } else if (n + 1 >= size) {
            status = LINE_TOO_LONG;
        } else {
            buf[n++] = static_cast<char>(b);
        }
    };
    while ((c = next(from)) != EOF && c != '\n') {
        if (++length > rules.skipMax && rules.skipMax > 0) {
            buf[0] = '\0';
            *column = 0;
            return LINE_ABANDONED;
        }
        // The held return proved to be data: "a\r\r\n" stores "a\r".
        if (carriageReturn) take('\r');
        carriageReturn = c == '\r';
        if (!carriageReturn) take(c);
    }
    // A last line without a line feed has length above 0 and is still returned.
    if (length == 0 && c == EOF) {
        buf[0] = '\0';
        *column = 0;
        return LINE_END;
    }
    buf[status == LINE_OK ? n : 0] = '\0';
    *column = bad;
    return status;
}

int ReadBoundedLine(FILE* in, char* buf, size_t size, int* column, const LineRules& rules) {
    return ReadBoundedLine(StreamByte, in, buf, size, column, rules);
}
