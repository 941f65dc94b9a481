#include "engine/records/epd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/board/tables.h"
#include "engine/movegen/attacks.h"
#include "engine/records/display.h"

char id[32];
char solution[64];

namespace {

// Longest EPD line read from a file, line feed excluded.
constexpr int EPD_LINE_MAX = 255;
// Most bytes of one line read before the rest of the file is given up (an
// input with no line feed, such as /dev/zero, would never end).
constexpr long EPD_SKIP_MAX = 1L << 20;
// Longest file name LoadEPD and SaveEPD take.
constexpr int EPD_NAME_MAX = 255;

FILE* epdfile;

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
            switch (*p) {
                case 'K': s.castle |= CASTLE_WHITE_SHORT; break;
                case 'Q': s.castle |= CASTLE_WHITE_LONG; break;
                case 'k': s.castle |= CASTLE_BLACK_SHORT; break;
                case 'q': s.castle |= CASTLE_BLACK_LONG; break;
                default: return nullptr;
            }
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

// Skips the FEN half-move clock and move number when present. They are not
// kept: a set-up position starts a fresh game record. Null when only one is.
const char* SkipCounters(const char* p) {
    p = SkipBlanks(p);
    int n = NumberLength(p);
    if (n == 0) return p;
    p = SkipBlanks(p + n);
    n = NumberLength(p);
    if (n == 0) return nullptr;
    return p + n;
}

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
        board.kingSquare[side] = static_cast<std::int16_t>(FirstSquare(s.byPiece[side][PIECE_KING]));
    }
    UpdateFriends();
    UpdateCBoard();
    UpdateMvboard();
    board.sideToMove = static_cast<std::int16_t>(s.side);
    board.castleRights = static_cast<std::uint16_t>(s.castle);
    board.epSquare = static_cast<std::int16_t>(s.ep);
    CalcHashKey();
    phase = 8 - (board.material[SIDE_WHITE] + board.material[SIDE_BLACK]) / 1150;
}

// What ParseEPD may change, kept so that a refused text changes nothing.
struct Saved {
    Board b;
    int cb[64];
    int mv[64];
    HashType key, pawnKey;
    int ph;
};

void Save(Saved& s) {
    s.b = board;
    std::memcpy(s.cb, cboard, sizeof cboard);
    std::memcpy(s.mv, Mvboard, sizeof Mvboard);
    s.key = HashKey;
    s.pawnKey = PawnHashKey;
    s.ph = phase;
}

void Restore(const Saved& s) {
    board = s.b;
    std::memcpy(cboard, s.cb, sizeof cboard);
    std::memcpy(Mvboard, s.mv, sizeof Mvboard);
    HashKey = s.key;
    PawnHashKey = s.pawnKey;
    phase = s.ph;
}

// What ReadLine found.
enum class Line {
    End,       // nothing left in the file
    Ok,        // a line in buf, without its line feed
    TooLong,   // a line longer than the buffer, consumed whole
    HasNul,    // a line holding a NUL byte, which no record text may hold
    Abandoned  // more than EPD_SKIP_MAX bytes without a line feed: reading stops
};

// Reads one line, up to its line feed or the end of the file, whatever bytes
// it holds. An over-long line is consumed up to its line feed, but never more
// than EPD_SKIP_MAX bytes of it.
Line ReadLine(FILE* fp, char* buf, int size) {
    int n = 0, c;
    long length = 0;
    bool nul = false;
    while ((c = std::getc(fp)) != EOF && c != '\n') {
        if (++length > EPD_SKIP_MAX) return Line::Abandoned;
        if (c == '\0') nul = true;
        if (n < size - 1) buf[n++] = static_cast<char>(c);
    }
    buf[n] = '\0';
    if (c == EOF && length == 0) return Line::End;
    if (length > size - 1) return Line::TooLong;
    return nul ? Line::HasNul : Line::Ok;
}

void CloseEPDFile() {
    if (epdfile) std::fclose(epdfile);
    epdfile = nullptr;
}

}  // namespace

int ParseEPD(const char* text) {
    if (!text) return 1;
    Setup s{};
    const char* p = ParsePlacement(text, s);
    if (p) p = ParseState(p, s);
    if (p) p = SkipCounters(p);
    if (!p) return 1;

    // Positions the move generator cannot work on are refused here: one king
    // per side, at most 16 men per side (the material fields are 16-bit).
    for (int side = 0; side < 2; side++) {
        BitBoard all = 0;
        for (int piece = PIECE_PAWN; piece <= PIECE_KING; piece++) all |= s.byPiece[side][piece];
        if (PopCount(s.byPiece[side][PIECE_KING]) != 1 || PopCount(all) > 16) return 1;
    }

    Saved saved;
    Save(saved);
    PutOnBoard(s);
    // A side to move that could take the king would end the search's world;
    // a castling right without its king and rook, or an en-passant square no
    // pawn skipped, would make the move generator move men that are not there.
    bool ep_taken = board.epSquare >= 0 && (board.occupied & BitPosArray[board.epSquare]);
    if (!ValidateBoard() || ep_taken) {
        Restore(saved);
        return 1;
    }
    ParseOperations(p);
    return 0;
}

int SaveEPD(const char* text) {
    char name[EPD_NAME_MAX + 1];
    if (!FirstWord(text, name, sizeof name)) {
        std::printf("Missing or too long file name\n");
        return 1;
    }

    char line[128];
    int n = 0;
    for (int rank = 7; rank >= 0; rank--) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int sq = rank * 8 + file;
            int piece = cboard[sq];
            if (!piece) {
                empty++;
                continue;
            }
            if (empty) n += std::snprintf(line + n, sizeof line - n, "%1d", empty);
            empty = 0;
            bool white = board.bySide[SIDE_WHITE] & BitPosArray[sq];
            n += std::snprintf(line + n, sizeof line - n, "%c", white ? notation[piece] : lnotation[piece]);
        }
        if (empty) n += std::snprintf(line + n, sizeof line - n, "%1d", empty);
        if (rank > 0) n += std::snprintf(line + n, sizeof line - n, "/");
    }
    n += std::snprintf(line + n, sizeof line - n, board.sideToMove == SIDE_WHITE ? " w " : " b ");
    int rights = board.castleRights;
    if (rights & CASTLE_WHITE_SHORT) n += std::snprintf(line + n, sizeof line - n, "K");
    if (rights & CASTLE_WHITE_LONG) n += std::snprintf(line + n, sizeof line - n, "Q");
    if (rights & CASTLE_BLACK_SHORT) n += std::snprintf(line + n, sizeof line - n, "k");
    if (rights & CASTLE_BLACK_LONG) n += std::snprintf(line + n, sizeof line - n, "q");
    if (!(rights & 15)) n += std::snprintf(line + n, sizeof line - n, "-");
    bool ep = board.epSquare >= 0 && board.epSquare < 64;
    std::snprintf(line + n, sizeof line - n, " %s bm 1; id 1;\n", ep ? algbr[board.epSquare] : "-");

    // An append that fails leaves the file exactly as it was: it is cut back
    // to its old length, and a file this call created is removed.
    bool created = false;
    int fd = open(name, O_WRONLY | O_APPEND);
    if (fd < 0 && errno == ENOENT) {
        fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0) {
        std::printf("Error opening file %s\n", name);
        return 1;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    const off_t old_length = ok ? st.st_size : 0;
    for (std::size_t done = 0, size = std::strlen(line); ok && done < size;) {
        ssize_t w = write(fd, line + done, size - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else done += static_cast<std::size_t>(w);
    }
    if (!ok && !created && S_ISREG(st.st_mode)) (void)!ftruncate(fd, old_length);
    const bool closed = close(fd) == 0;
    if (ok && !closed) {
        // The write failed late (a full disk seen at close): cut back by name.
        ok = false;
        if (!created && S_ISREG(st.st_mode)) (void)!truncate(name, old_length);
    }
    if (!ok && created) unlink(name);
    if (!ok) {
        std::printf("Error writing file %s\n", name);
        return 1;
    }
    return 0;
}

int ReadEPDFile(const char* path, int mode) {
    if (!epdfile) {
        epdfile = std::fopen(path, "r");
        if (!epdfile) {
            std::printf("Error opening file %s\n", path);
            return 0;
        }
    }
    if (mode != 1) {
        char line[EPD_LINE_MAX + 1];
        for (;;) {
            Line got = ReadLine(epdfile, line, sizeof line);
            if (got == Line::End) break;
            if (got == Line::Abandoned) {
                std::printf("EPD line too long, rest of file skipped\n");
                break;
            }
            if (got == Line::TooLong) {
                std::printf("EPD line too long, skipped\n");
                continue;
            }
            if (got == Line::HasNul || ParseEPD(line) != 0) continue;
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
    int count = 1;
    std::sscanf(SkipBlanks(text) + std::strlen(name), "%d", &count);

    if (std::strcmp(name, "next") == 0) {
        bool open = epdfile != nullptr;
        if (!ReadEPDFile(name, 0)) {
            if (open) std::printf("File position exceeded\n");
            return 1;
        }
    } else {
        // Start from the top of the file; a missing file is reported once.
        CloseEPDFile();
        epdfile = std::fopen(name, "r");
        if (!epdfile) {
            std::printf("Error opening file %s\n", name);
            return 1;
        }
        int last = count < 1 ? 1 : count;
        for (int i = 1; i <= last; i++) {
            if (!ReadEPDFile(name, i < last ? 2 : 0)) {
                std::printf("File position exceeded\n");
                // The last record read stays on the board, with a game record
                // that matches it.
                if (i > 1) NewPosition();
                return 1;
            }
        }
    }
    ShowBoard();
    NewPosition();
    return 0;
}

int ValidateBoard() {
    for (int side = 0; side < 2; side++)
        if (PopCount(board.byPiece[side][PIECE_KING]) != 1) return 0;

    int stm = board.sideToMove;
    int x = stm ^ 1;
    if (SqAtakd(FirstSquare(board.byPiece[x][PIECE_KING]), stm)) return 0;

    if (board.epSquare >= 0) {
        // The pawn that just advanced two squares stands beyond the target.
        int ep = board.epSquare;
        int needed_rank = x == SIDE_WHITE ? 2 : 5;
        if (ep > 63 || (ep >> 3) != needed_rank) return 0;
        int pawn = x == SIDE_WHITE ? ep + 8 : ep - 8;
        if (!(board.byPiece[x][PIECE_PAWN] & BitPosArray[pawn])) return 0;
    }

    struct Right {
        int bit, side, king, rook;
    };
    const Right rights[4] = {
        {CASTLE_WHITE_SHORT, SIDE_WHITE, 4, 7},
        {CASTLE_WHITE_LONG, SIDE_WHITE, 4, 0},
        {CASTLE_BLACK_SHORT, SIDE_BLACK, 60, 63},
        {CASTLE_BLACK_LONG, SIDE_BLACK, 60, 56},
    };
    for (const Right& r : rights) {
        if (!(board.castleRights & r.bit)) continue;
        if (!(board.byPiece[r.side][PIECE_KING] & BitPosArray[r.king])) return 0;
        if (!(board.byPiece[r.side][PIECE_ROOK] & BitPosArray[r.rook])) return 0;
    }
    return 1;
}
