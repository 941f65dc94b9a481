// Writing the current game as one PGN game record.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "engine/board/board.h"
#include "engine/board/game_record.h"
#include "engine/commands/commands.h"
#include "engine/movegen/makemove.h"
#include "engine/records/epd.h"
#include "engine/records/pgn.h"
#include "engine/search/engine_turn.h"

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

// The FEN of a position, or "" for the initial position (no SetUp and FEN
// tags then).
std::string FenOf(const BoardSnapshot& position, const MoveCounters& counters) {
    char fen[100];
    BoardFEN(position, counters, fen, sizeof fen);
    return std::strcmp(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") ? fen : "";
}

// The part of the record a move list can show, and the position it starts
// from.
struct Playable {
    int first;        // the first half-move written
    std::string fen;  // its position, "" for the initial one
    int fullmove;     // the move number of that half-move
};

// The move number plies half-moves after the record's start.
int FullmoveAfter(int plies) {
    const int blackFirst = GameStartPosition().b.sideToMove == SIDE_BLACK ? 1 : 0;
    return GameStartCounters().fullmove + (plies + blackFirst) / 2;
}

// "switch" hands the move over without a move, which no move list can
// show: the record is written from the position after the last such pass.
// The passes are found by replaying the record from its start; the board
// and the record are put back as they were.
Playable PlayableRecord() {
    const BoardSnapshot now = TakeBoardSnapshot();
    const int count = GameCnt, fifty = Game50, exchanges[2] = {ExchCnt[0], ExchCnt[1]};
    const std::vector<GameEntry> entries(Game, Game + count + 1);
    Playable from{0, FenOf(GameStartPosition(), GameStartCounters()), GameStartCounters().fullmove};
    bool replayed = true;
    RestoreBoardSnapshot(GameStartPosition());
    GameCnt = -1;
    auto passed = [&](int i) {
        board.sideToMove = static_cast<std::int16_t>(board.sideToMove ^ 1);
        board.epSquare = -1;
        const int fullmove = FullmoveAfter(i);
        from = {i, FenOf(TakeBoardSnapshot(), {0, fullmove}), fullmove};
    };
    for (int i = 0; i <= count; ++i) {
        int m = entries[static_cast<size_t>(i)].move;
        const BitBoard origin = BitPosArray[FROMSQ(m)];
        if (!(board.occupied & origin)) {
            replayed = false;
            break;
        }
        if (!(board.bySide[board.sideToMove] & origin)) passed(i);
        MakeMove(board.sideToMove, &m);
    }
    if (replayed && board.sideToMove != now.b.sideToMove) passed(count + 1);
    // A record that does not lead to the board (nothing known makes one)
    // is written as the board alone, which at least loads back to it.
    const MoveCounters plain;
    if (!replayed || FenOf(TakeBoardSnapshot(), plain) != FenOf(now, plain)) {
        const int fullmove = FullmoveAfter(count + 1);
        from = {count + 1, FenOf(now, {0, fullmove}), fullmove};
    }
    RestoreBoardSnapshot(now);
    std::copy(entries.begin(), entries.end(), Game);
    GameCnt = count;
    Game50 = fifty;
    ExchCnt[0] = exchanges[0];
    ExchCnt[1] = exchanges[1];
    return from;
}

bool IsResult(const char* text) {
    return text && (!std::strcmp(text, "1-0") || !std::strcmp(text, "0-1") ||
                    !std::strcmp(text, "1/2-1/2") || !std::strcmp(text, "*"));
}

// A result just given outranks the board's, and a mate or stalemate on the
// board the result the game was loaded with, which outranks a draw by rule.
// Other programs drop a game without a result, so an unknown one is "*".
std::string RecordResult(const std::string& given) {
    if (!given.empty()) return given;
    const int end = GameEndOnBoard();
    if (end & GAME_END_MATE) return board.sideToMove == SIDE_WHITE ? "0-1" : "1-0";
    if (end & GAME_END_STALEMATE) return "1/2-1/2";
    if (IsResult(pgn_result)) return pgn_result;
    return (end & GAME_END_DRAW) ? "1/2-1/2" : "*";
}

// The leading part of a result text such as "1-0 {White mates}".
std::string ResultWord(const char* text) {
    if (!text) return "";
    return std::string(text, std::strcspn(text, " {"));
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
    const std::string given = ResultWord(resultText);
    const std::string result = RecordResult(given);
    Tag(out, "Result", result);
    const Playable playable = PlayableRecord();
    const std::string& fen = playable.fen;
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

    // Moves are numbered on from the FEN's move number; a game set up with
    // black to move starts with "N... ".
    const int first = fen.find(" b ") != std::string::npos ? 1 : 0;
    std::string line;
    for (int i = playable.first; i <= GameCnt; ++i) {
        const int ply = i - playable.first + first;
        if (ply % 2 == 0)
            Add(line, "%d. ", ply / 2 + playable.fullmove);
        else if (i == playable.first)
            Add(line, "%d... ", ply / 2 + playable.fullmove);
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
