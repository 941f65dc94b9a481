/*
 * Supplies the evaluation tests with positions from wac.epd, cut to their first four fields, and
 * rewrites such a text with the colours exchanged so that symmetric scores can be compared.
 */
#include "tests/eval/eval_fixture.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace evaltest {

std::vector<std::string> SuitePositions() {
    std::vector<std::string> out;
    std::ifstream in(std::string(ZARNIK_TEST_DATA) + "/wac.epd");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string placement, side, castle, ep;
        // A line with fewer than four fields fails the chain and is skipped; EPD operations after
        // the fourth are dropped.
        if (words >> placement >> side >> castle >> ep)
            out.push_back(placement + " " + side + " " + castle + " " + ep);
    }
    return out;
}

std::string ColourFlipped(const std::string& epd) {
    std::istringstream words(epd);
    std::string placement, side, castle, ep;
    words >> placement >> side >> castle >> ep;

    std::vector<std::string> ranks;
    std::istringstream rs(placement);
    for (std::string r; std::getline(rs, r, '/');) ranks.push_back(r);
    std::string flipped;
    // Only the order of the ranks is reversed, so each man stays on its file.
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!flipped.empty()) flipped += '/';
        for (char c : *it)
            flipped += std::isalpha(static_cast<unsigned char>(c))
                           ? (std::isupper(c) ? std::tolower(c) : std::toupper(c))
                           : c;
    }

    std::string rights;
    // Testing in KQkq order keeps the output in that order: Kq becomes Qk.
    for (char c : std::string("KQkq")) {
        const char mirrored = std::isupper(c) ? std::tolower(c) : std::toupper(c);
        if (castle.find(mirrored) != std::string::npos) rights += c;
    }
    if (rights.empty()) rights.push_back('-');

    std::string target = ep;
    // The file letter stays: e3 becomes e6.
    if (ep != "-") target[1] = ep[1] == '3' ? '6' : '3';
    return flipped + " " + (side == "w" ? "b" : "w") + " " + rights + " " + target;
}

}  // namespace evaltest
