#include "engine/records/epd.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/safe_file.h"
#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/board/tables.h"
#include "engine/commands/args.h"
#include "engine/movegen/attacks.h"
#include "engine/records/display.h"
#include "engine/records/line_reader.h"

char id[32];
char solution[64];
int EPDRecord;
int EPDRefused;

namespace {

// Longest EPD line read from a file, line feed excluded.
constexpr int EPD_LINE_MAX = 255;
// Most bytes of one line read before the rest of the file is given up (an
// input with no line feed, such as /dev/zero, would never end).
constexpr long EPD_SKIP_MAX = 1L << 20;
// Longest file name LoadEPD and SaveEPD take.
constexpr int EPD_NAME_MAX = 255;

FILE* epdfile;
// The name of the file opened last ("" when that failed), for the refusal
// reports and for "load next" after its end.
char epdname[EPD_NAME_MAX + 1];
const char* refusal = "";  // why the last ParseEPD refused its text

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) p++;
    return p;
}

// The fields of a FEN text, before they are put on the board.
struct Setup {
    BitBoard byPiece[2][7];
    int side;
    int castle;
    int ep;
    const char* ops;  // the text after the four or six fields
};

// Copies the first word of text into out (size bytes). False when there is
// none or it does not fit, so a long name is never cut to another file's.
bool FirstWord(const char* text, char* out, std::size_t size) {
    if (!text) return false;
    const char* p = SkipBlanks(text);
    std::size_t n = 0;
    while (!IsBlank(p[n]) && !IsEnd(p[n])) n++;
    if (n == 0 || n >= size) return false;
    std::memcpy(out, p, n);
    out[n] = '\0';
    return true;
}

// Reads the placement from rank 8 down; returns the text after it, or null.
const char* ParsePlacement(const char* p, Setup& s) {
    int rank = 7, file = 0;
    for (; !IsBlank(*p); p++) {
        char c = *p;
        if (IsEnd(c)) return nullptr;
        if (c == '/') {
            if (file != 8) return nullptr;
            if (rank == 0) {
                // A '/' after rank 1 is tolerated only when the field ends there.
                if (!IsBlank(p[1])) return nullptr;
                continue;
            }
            rank--;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return nullptr;
        } else {
            static const char letters[] = "PNBRQKpnbrqk";
            const char* hit = std::strchr(letters, c);
            if (!hit || file >= 8) return nullptr;
            int index = static_cast<int>(hit - letters);
            s.byPiece[index / 6][index % 6 + 1] |= BitPosArray[rank * 8 + file];
            file++;
        }
    }
    if (rank != 0 || file != 8) return nullptr;
    return p;
}

// Reads side, castling and en passant; returns the text after them, or null.
const char* ParseState(const char* p, Setup& s) {
    p = SkipBlanks(p);
    if (*p != 'w' && *p != 'b') return nullptr;
    s.side = *p == 'w' ? SIDE_WHITE : SIDE_BLACK;
    if (!IsBlank(*++p)) return nullptr;

    p = SkipBlanks(p);
    if (*p == '-') {
        p++;
    } else {
        for (; !IsBlank(*p) && !IsEnd(*p); p++) {
            int right = 0;
            for (const Castling& c : CASTLINGS)
                if (*p == c.letter) right = c.right;
            if (!right) return nullptr;
            s.castle |= right;
        }
        if (s.castle == 0) return nullptr;
    }
    if (!IsBlank(*p)) return nullptr;

    p = SkipBlanks(p);
    if (*p == '-') {
        s.ep = -1;
        p++;
    } else if (*p >= 'a' && *p <= 'h' && (p[1] == '3' || p[1] == '6')) {
        s.ep = (p[1] - '1') * 8 + (*p - 'a');
        p += 2;
    } else {
        return nullptr;
    }
    if (!IsBlank(*p) && !IsEnd(*p)) return nullptr;
    return p;
}

// Length of a run of digits ending at a blank or the end, else 0.
int NumberLength(const char* p) {
    int n = 0;
    while (p[n] >= '0' && p[n] <= '9') n++;
    return n > 0 && (IsBlank(p[n]) || IsEnd(p[n])) ? n : 0;
}

// Reads the FEN half-move clock and move number when present ({0, 1} when
// not; a number past the int range or a move number of 0 counts as absent).
// Null when only one is there.
const char* ReadCounters(const char* p, MoveCounters& counters) {
    counters = MoveCounters{};
    p = SkipBlanks(p);
    int n = NumberLength(p);
    if (n == 0) return p;
    const char* half = p;
    p = SkipBlanks(p + n);
    const int m = NumberLength(p);
    if (m == 0) return nullptr;
    if (n <= 6 && m <= 6) {
        const int full = std::atoi(p);
        if (full > 0) counters = {std::atoi(half), full};
    }
    return p + m;
}

MoveCounters lastCounters;

// First occurrence of the operation word op at the start of a word.
const char* FindOperation(const char* text, const char* op) {
    std::size_t len = std::strlen(op);
    for (const char* p = text; (p = std::strstr(p, op)) != nullptr; p++) {
        bool starts = p == text || IsBlank(p[-1]) || p[-1] == ';';
        if (starts && IsBlank(p[len])) return p;
    }
    return nullptr;
}

void ParseOperations(const char* ops) {
    solution[0] = '\0';
    id[0] = '\0';
    if (const char* p = FindOperation(ops, "bm"))
        if (std::sscanf(p, "bm %63[^;\r\n]", solution) != 1) solution[0] = '\0';
    if (const char* p = FindOperation(ops, "id"))
        if (std::sscanf(p, "id %31[^;\r\n]", id) != 1) id[0] = '\0';
}

void PutOnBoard(const Setup& s) {
    std::memset(&board, 0, sizeof board);
    for (int side = 0; side < 2; side++) {
        int material = 0, pawns = 0;
        for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++) {
            BitBoard b = s.byPiece[side][piece];
            board.byPiece[side][piece] = b;
            for (; b; b &= NotBitPosArray[FirstSquare(b)]) {
                int sq = FirstSquare(b);
                board.occupied90 |= BitPosArray[r90[sq]];
                board.occupied45 |= BitPosArray[r45[sq]];
                board.occupied315 |= BitPosArray[r315[sq]];
                if (piece != PIECE_KING) material += Value[piece];
                if (piece == PIECE_PAWN) pawns++;
            }
        }
        board.material[side] = static_cast<std::int16_t>(material);
        board.pieceMaterial[side] = static_cast<std::int16_t>(material - 100 * pawns);
        board.kingSquare[side] =
            static_cast<std::int16_t>(FirstSquare(s.byPiece[side][PIECE_KING]));
    }
    UpdateFriends();
    UpdateCBoard();
    UpdateMvboard();
    board.sideToMove = static_cast<std::int16_t>(s.side);
    board.castleRights = static_cast<std::uint16_t>(s.castle);
    board.epSquare = static_cast<std::int16_t>(s.ep);
    CalcHashKey();
    phase = GamePhase();
}

// Any byte but NUL may stand in a record line; an endless one is given up.
constexpr LineRules EPD_LINE_RULES = {false, EPD_SKIP_MAX};

bool OpenEPDFile(const char* path) {
    epdfile = OpenForReading(path);
    if (!epdfile) {
        std::printf("Error opening file %s: %s\n", path, std::strerror(errno));
        epdname[0] = '\0';
        return false;
    }
    std::snprintf(epdname, sizeof epdname, "%s", path);
    EPDRecord = 0;
    EPDRefused = 0;
    return true;
}

// What the next line of the open file held.
enum class Record { End, Set, Refused, Blank };

bool IsBlankLine(const char* line) {
    while (IsBlank(*line) || *line == '\r') line++;
    return *line == '\0';
}

// Reads the next line of the open file as record EPDRecord + 1 and sets it
// up. A refused record is counted in EPDRefused and, when report, said with
// its number and why; a line of blanks is no record, but keeps its number.
Record ReadRecord(bool report) {
    char line[EPD_LINE_MAX + 1];
    int column;
    errno = 0;
    const int got = ReadBoundedLine(epdfile, line, sizeof line, &column, EPD_LINE_RULES);
    if (got == LINE_END) {
        if (std::ferror(epdfile))
            std::printf("Error reading file %s: %s\n", epdname, std::strerror(errno ? errno : EIO));
        return Record::End;
    }
    EPDRecord++;
    const char* why = nullptr;
    switch (got) {
        case LINE_ABANDONED:
            EPDRefused++;
            std::printf(
                "EPD record %d of %s refused: more than 1 MB without a line feed, rest of file "
                "skipped\n",
                EPDRecord, epdname);
            return Record::End;
        case LINE_TOO_LONG: why = "longer than 255 bytes"; break;
        case LINE_BAD_BYTE: why = "a NUL byte in the line"; break;
        default:
            if (IsBlankLine(line)) return Record::Blank;
            if (ParseEPD(line) != 0) why = EPDRefusal();
            break;
    }
    if (!why) return Record::Set;
    EPDRefused++;
    if (report) std::printf("EPD record %d of %s refused: %s\n", EPDRecord, epdname, why);
    return Record::Refused;
}

void CloseEPDFile() {
    if (epdfile) std::fclose(epdfile);
    epdfile = nullptr;
}

}  // namespace

int ParseEPD(const char* text) {
    auto refuse = [](const char* why) {
        refusal = why;
        return 1;
    };
    if (!text) return refuse("no text");
    Setup s{};
    const char* p = ParsePlacement(text, s);
    if (!p) return refuse("bad piece placement");
    p = ParseState(p, s);
    if (!p) return refuse("bad side to move, castling or en-passant field");
    MoveCounters counters;
    p = ReadCounters(p, counters);
    if (!p) return refuse("bad move counters");

    // Positions the move generator cannot work on are refused here: one king
    // per side, at most 16 men per side (the material fields are 16-bit).
    for (int side = 0; side < 2; side++) {
        BitBoard all = 0;
        for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++) all |= s.byPiece[side][piece];
        if (PopCount(s.byPiece[side][PIECE_KING]) != 1) return refuse("not one king per side");
        if (PopCount(all) > 16) return refuse("more than 16 men of one side");
    }

    // What ParseEPD may change, kept so that a refused text changes nothing.
    const BoardSnapshot saved = TakeBoardSnapshot();
    PutOnBoard(s);
    // A side to move that could take the king would end the search's world;
    // a castling right without its king and rook, or an en-passant square no
    // pawn skipped, would make the move generator move men that are not there.
    const char* fault = BoardFault();
    if (!fault && board.epSquare >= 0 && (board.occupied & BitPosArray[board.epSquare]))
        fault = "a man on the en-passant square";
    if (fault) {
        RestoreBoardSnapshot(saved);
        return refuse(fault);
    }
    ParseOperations(p);
    lastCounters = counters;
    refusal = "";
    return 0;
}

const char* EPDRefusal() { return refusal; }

namespace {

// The four FEN fields of the position held by b and squares (its cboard).
int PositionEPD(const Board& b, const int* squares, char* out, std::size_t size) {
    int n = 0;
    auto put = [&](const char* format, auto value) {
        int w = std::snprintf(out + n, size - n, format, value);
        if (w > 0) n = std::min(n + w, static_cast<int>(size) - 1);
    };
    char letters[64];
    for (int sq = 0; sq < 64; sq++) {
        const int piece = squares[sq];
        const bool white = b.bySide[SIDE_WHITE] & BitPosArray[sq];
        letters[sq] = !piece ? '\0' : white ? notation[piece] : lnotation[piece];
    }
    put("%s", FenPlacement(letters).c_str());
    put("%s", b.sideToMove == SIDE_WHITE ? " w " : " b ");
    int rights = b.castleRights;
    for (const Castling& c : CASTLINGS)
        if (rights & c.right) put("%c", c.letter);
    if (!(rights & CASTLE_ALL)) put("%s", "-");
    bool ep = b.epSquare >= 0 && b.epSquare < 64;
    put(" %s", ep ? algbr[b.epSquare] : "-");
    return n;
}

}  // namespace

std::string FenPlacement(const char letters[64]) {
    std::string text;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            const char c = letters[rank * 8 + file];
            if (!c) {
                empty++;
                continue;
            }
            if (empty) text += static_cast<char>('0' + empty);
            empty = 0;
            text += c;
        }
        if (empty) text += static_cast<char>('0' + empty);
        if (rank > 0) text += '/';
    }
    return text;
}

int BoardEPD(char* out, std::size_t size) { return PositionEPD(board, cboard, out, size); }

const MoveCounters& EPDCounters() { return lastCounters; }

void SetUpGameFromEPD() {
    NewPosition();
    SetGameStartCounters(lastCounters);
}

void BoardFEN(const BoardSnapshot& position, const MoveCounters& counters, char* out,
              std::size_t size) {
    const int n = PositionEPD(position.b, position.cboard, out, size);
    std::snprintf(out + n, size - n, " %d %d", counters.halfmove, counters.fullmove);
}

int SaveEPD(const char* text) {
    char name[EPD_NAME_MAX + 1];
    if (!FirstWord(text, name, sizeof name)) {
        std::printf("Missing or too long file name\n");
        return 1;
    }

    char line[128];
    int n = BoardEPD(line, sizeof line);
    std::snprintf(line + n, sizeof line - n, " bm 1; id 1;\n");

    // An append that fails leaves the file exactly as it was.
    SafeFile file;
    if (!SafeAppendOpen(file, name)) {
        std::printf("Error opening file %s: %s\n", name, std::strerror(errno));
        return 1;
    }
    if (!SafeFileClose(file, std::fputs(line, file.fp) >= 0)) {
        std::printf("Error writing file %s: %s\n", name, std::strerror(errno));
        return 1;
    }
    return 0;
}

int ReadEPDFile(const char* path, int mode) {
    if (!epdfile && !OpenEPDFile(path)) return 0;
    if (mode != 1) {
        for (;;) {
            Record r = ReadRecord(true);
            if (r == Record::End) break;
            if (r != Record::Set) continue;
            if (mode == 0) std::printf("\n%s : Best move = %s\n", id, solution);
            return 1;
        }
    }
    CloseEPDFile();
    return 0;
}

int LoadEPD(const char* text) {
    char name[EPD_NAME_MAX + 1];
    if (!FirstWord(text, name, sizeof name)) {
        std::printf("Missing or too long file name\n");
        return 1;
    }
    // A record number too large for an int reads as the largest one.
    int count = 1;
    ReadInt(SkipBlanks(text) + std::strlen(name), &count);

    if (std::strcmp(name, "next") == 0) {
        // "next" names the file loaded last, never a file called "next".
        if (!epdfile) {
            if (*epdname)
                std::printf("File position exceeded\n");
            else
                std::printf("No EPD file is loaded: load FILE first\n");
            return 1;
        }
        if (!ReadEPDFile(name, 0)) {
            std::printf("File position exceeded\n");
            return 1;
        }
    } else {
        // Start from the top of the file; a missing file is reported once.
        CloseEPDFile();
        if (!OpenEPDFile(name)) return 1;
        // Records are numbered by lines: a refused record still counts.
        const int last = count < 1 ? 1 : count;
        const BoardSnapshot before = TakeBoardSnapshot();
        bool set = false;
        for (int i = 1; i <= last; i++) {
            Record r = ReadRecord(i == last);
            if (r == Record::End) {
                std::printf("File position exceeded\n");
                // The last record read stays on the board, with a game record
                // that matches it.
                if (set) NewPosition();
                return 1;
            }
            if (r == Record::Set) {
                set = true;
                continue;
            }
            if (i < last) continue;
            // The record asked for was refused (and said why): the board is
            // as it was before the load.
            if (r == Record::Blank)
                std::printf("EPD record %d of %s refused: empty line\n", EPDRecord, epdname);
            RestoreBoardSnapshot(before);
            return 1;
        }
        std::printf("\n%s : Best move = %s\n", id, solution);
    }
    ShowBoard();
    NewPosition();
    return 0;
}

const char* BoardFault() {
    for (int side = 0; side < 2; side++)
        if (PopCount(board.byPiece[side][PIECE_KING]) != 1) return "not one king per side";

    int stm = board.sideToMove;
    int x = stm ^ 1;
    if (SqAtakd(FirstSquare(board.byPiece[x][PIECE_KING]), stm))
        return "the side to move can take the king";

    if (board.epSquare >= 0) {
        // The pawn that just advanced two squares stands beyond the target.
        int ep = board.epSquare;
        int needed_rank = x == SIDE_WHITE ? 2 : 5;
        if (ep > 63 || (ep >> 3) != needed_rank) return "an en-passant square on the wrong rank";
        int pawn = x == SIDE_WHITE ? ep + 8 : ep - 8;
        if (!(board.byPiece[x][PIECE_PAWN] & BitPosArray[pawn]))
            return "an en-passant square without the pawn beyond it";
    }

    for (const Castling& c : CASTLINGS) {
        if (!(board.castleRights & c.right)) continue;
        if (!(board.byPiece[c.side][PIECE_KING] & BitPosArray[c.kingFrom]) ||
            !(board.byPiece[c.side][PIECE_ROOK] & BitPosArray[c.rookFrom]))
            return "a castling right without its king and rook at home";
    }
    return nullptr;
}

int ValidateBoard() { return BoardFault() == nullptr; }
