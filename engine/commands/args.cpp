#include "engine/commands/args.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

const char* SkipBlanks(const char* p) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// strtol and strtof also take hex, "inf" and "nan"; command arguments are
// plain decimals, so the text must start with a sign, a digit or a point.
bool StartsDecimal(const char* p, bool point) {
    if (*p == '+' || *p == '-') ++p;
    if (point && *p == '.') ++p;
    return std::isdigit(static_cast<unsigned char>(*p)) != 0;
}

bool HexPrefix(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    return p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

}  // namespace

int ReadInt(const char* text, int* value, const char** end) {
    const char* p = SkipBlanks(text);
    if (end) *end = text;
    if (!StartsDecimal(p, false)) return 0;
    char* stop = nullptr;
    long long n = std::strtoll(p, &stop, 10);
    if (n > INT_MAX) n = INT_MAX;
    if (n < INT_MIN) n = INT_MIN;
    *value = static_cast<int>(n);
    if (end) *end = stop;
    return 1;
}

int ReadFloat(const char* text, float* value, const char** end) {
    const char* p = SkipBlanks(text);
    if (end) *end = text;
    if (!StartsDecimal(p, true) || HexPrefix(p)) return 0;
    char* stop = nullptr;
    float f = std::strtof(p, &stop);
    if (!std::isfinite(f)) return 0;
    *value = f;
    if (end) *end = stop;
    return 1;
}
