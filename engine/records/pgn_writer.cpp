// Writing the current game as one PGN game record.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/safe_file.h"
#include "engine/board/board.h"
#include "engine/board/game_record.h"
#include "engine/commands/commands.h"
#include "engine/records/epd.h"
#include "engine/records/pgn.h"

char name[50];

namespace {

constexpr const char* kEngineName = "Zarnik Chess";
constexpr const char* kEngineVersion = "5.07";
// A move-text line is cut at the last blank once it passes this length.
constexpr size_t kLineLimit = 80;

void Add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(std::string& out, const char* format, ...) {
    char piece[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    out += piece;
}

// A tag line with the value's quotation marks and backslashes escaped.
void Tag(std::string& out, const char* tag, const std::string& value) {
    out += '[';
    out += tag;
    out += " \"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += "\"]\n";
}

std::string Or(const char* text, const std::string& otherwise) { return text ? text : otherwise; }

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::snprintf(date, sizeof date, "%4d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return date;
}

// The FEN of the position the game record started from, or "" when that is
// the initial position (no SetUp and FEN tags then).
std::string StartFEN() {
    char fen[100];
    BoardFEN(GameStartPosition(), fen, sizeof fen);
    return std::strcmp(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") ? fen : "";
}

// The leading part of a result text such as "1-0 {White mates}".
std::string ResultWord(const char* text) {
    if (!text) return "";
    return std::string(text, std::strcspn(text, " {"));
}

bool IsResult(const char* text) {
    return text && (!std::strcmp(text, "1-0") || !std::strcmp(text, "0-1") ||
                    !std::strcmp(text, "1/2-1/2") || !std::strcmp(text, "*"));
}

void EndWithLineBreak(std::string& out, const char* text) {
    out += text;
    if (*text && text[std::strlen(text) - 1] != '\n') out += '\n';
}

std::string Record(const char* resultText) {
    std::string out;
    const std::string engine = std::string(kEngineName) + " " + kEngineVersion;
    const bool engineBlack = computer == SIDE_BLACK;
    Tag(out, "Event", Or(pgn_event, ""));
    Tag(out, "Site", Or(pgn_site, ""));
    Tag(out, "Date", Or(pgn_date, Today()));
    Tag(out, "Round", Or(pgn_round, ""));
    Tag(out, "White", Or(pgn_white, engineBlack ? name : engine));
    Tag(out, "Black", Or(pgn_black, engineBlack ? engine : name));
    Tag(out, "WhiteELO", Or(pgn_whiteELO, std::to_string(engineBlack ? opprating : myrating)));
    Tag(out, "BlackELO", Or(pgn_blackELO, std::to_string(engineBlack ? myrating : opprating)));
    // A result just given outranks the one the game was loaded with. Other
    // programs drop a game without a result, so an unknown one is "*".
    const std::string given = ResultWord(resultText);
    const std::string result = !given.empty() ? given : IsResult(pgn_result) ? pgn_result : "*";
    Tag(out, "Result", result);
    const std::string fen = StartFEN();
    if (!fen.empty()) {
        Tag(out, "SetUp", "1");
        Tag(out, "FEN", fen);
    }
    if (pgn_othertags) out += pgn_othertags;
    out += '\n';

    if (initial_comments) {
        out += '\n';
        out += initial_comments;
        out += '\n';
        if (*initial_comments && initial_comments[std::strlen(initial_comments) - 1] != '\n')
            out += '\n';
    }

    // A game set up with black to move starts with "1... ".
    const int first = fen.find(" b ") != std::string::npos ? 1 : 0;
    std::string line;
    for (int i = 0; i <= GameCnt; ++i) {
        const int ply = i + first;
        if (ply % 2 == 0)
            Add(line, "%d. ", ply / 2 + 1);
        else if (i == 0)
            Add(line, "%d... ", ply / 2 + 1);
        Add(line, "%s ", Game[i].san);
        if (line.size() > kLineLimit) {
            size_t cut = line.rfind(' ', kLineLimit - 1);
            out.append(line, 0, cut);
            out += '\n';
            line.erase(0, cut + 1);
        }
        if (Game[i].comment) {
            out += line;
            out += '\n';
            EndWithLineBreak(out, Game[i].comment);
            line.clear();
        }
    }
    out += line;
    out += !given.empty() ? resultText : result.c_str();
    out += "\n\n";
    return out;
}

}  // namespace

int PGNSaveToFile(const char* path, const char* resultText, int append) {
    const std::string text = Record(resultText);
    const bool ok = append ? SafeAppend(path, text.data(), text.size())
                           : SafeReplace(path, text.data(), text.size());
    if (!ok) {
        std::printf("Cannot write to file %s: %s\n", path, std::strerror(errno));
        return -1;
    }
    return 0;
}
