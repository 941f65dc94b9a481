/*
 * Keeps the opening book as a hash table in memory and moves it to and from its file. A query
 * loads the first usable file once, looks up the position after each legal move, scores the hits
 * and puts a choice in RootPV. A build runs in the order BookBuilderOpen, BookBuilder for each
 * position, BookBuilderClose, which writes the table out and frees it. Both paths share one table
 * and its counters, so starting a build replaces the table a query had loaded. digest_bits has to
 * be set before a table is allocated, because it fixes both the size and the slot of every key.
 */
#include "engine/book/book.h"

#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/safe_file.h"
#include "engine/board/hash.h"
#include "engine/board/init.h"
#include "engine/commands/paths.h"
#include "engine/movegen/makemove.h"
#include "engine/movegen/movegen.h"
#include "engine/records/notation.h"

BookEntry* bookpos;
int digest_bits;
int bookcnt;
int bookhashcollisions;
int book_allocated;
int bookloaded;
int existpos;
int newpos;
// The help text calls prefer the default mode.
std::int16_t bookmode = BOOK_PREFER;
std::int16_t bookfirstlast;
// The working directory first (a book built there with "book add"), then
// the book installed with the program (filled in by the first load).
const char* bookbin[] = {"./book.dat", nullptr, nullptr};

namespace {

constexpr unsigned char kSignature[5] = {0x42, 0x23, 0x08, 0x15, 0x03};
constexpr int kHeaderSize = 9;
// Three 16-bit counters and one 64-bit key: 3 * 2 + 8 = 14 bytes.
constexpr int kRecordSize = 14;
constexpr int kBuildBits = 20;

// Legal moves never exceed 218, so this holds every list.
constexpr int kMaxLegal = 256;
// BookQuery stops as soon as it has stored this many, so its index never runs past bookmoves.
constexpr int kMaxBookMoves = 101;

// The book being built had no file yet.
bool newBook;

// Slots in use. Kept apart from bookcnt, which also counts repeated records,
// so that the table always keeps an empty slot and every walk ends.
std::uint64_t bookused;

// Runs parallel to ply 1's move list: movekeys[i] is the key after move i.
HashType movekeys[kMaxLegal];
BookMove bookmoves[kMaxBookMoves];

std::uint64_t TableSize() { return std::uint64_t{1} << digest_bits; }

// An entry with a nonzero key is in use even while its counters are all 0, which happens when a
// game's result counts for neither side nor as a draw.
bool IsEmpty(const BookEntry& e) {
    return e.key == 0 && e.wins == 0 && e.losses == 0 && e.draws == 0;
}

// The entry holding key, or the empty entry where it would go.
BookEntry* Probe(HashType key, bool count) {
    const std::uint64_t mask = TableSize() - 1;
    // Double hashing: the low bits of the key give the first slot, the bits above them the step.
    // The step is made odd because an odd step visits every slot of a power-of-two table before
    // repeating. With digest_bits 3 and key 0x2B the slot is 3 and the step 5, so the walk goes 3,
    // 0, 5, 2, 7, 4, 1, 6. It ends only at the key or at an empty entry.
    const std::uint64_t step = static_cast<std::uint32_t>(key >> digest_bits) | 1u;
    std::uint64_t slot = static_cast<std::uint32_t>(key) & mask;
    for (;;) {
        BookEntry& e = bookpos[slot];
        if (e.key == key || IsEmpty(e)) return &e;
        slot = (slot + step) & mask;
        // Counts steps, not keys: one key that passes three occupied slots adds 3.
        if (count) ++bookhashcollisions;
    }
}

bool AllocTable() {
    // calloc's zero bytes are what IsEmpty takes for an empty entry. The previous table is not
    // freed here, so a caller must have freed it or kept its pointer.
    bookpos = static_cast<BookEntry*>(std::calloc(TableSize(), sizeof(BookEntry)));
    bookused = 0;
    book_allocated = bookpos != nullptr;
    if (!bookpos)
        std::fprintf(stderr, "Not enough memory for an opening book of %llu entries\n",
                     static_cast<unsigned long long>(TableSize()));
    return bookpos != nullptr;
}

// Doubles the table when a corrupt header made it too small for the records.
bool GrowTable() {
    // AllocTable overwrites bookpos and resets bookused, so the old table and its size are kept
    // aside and the entries are counted again below.
    BookEntry* old = bookpos;
    const std::uint64_t oldSize = TableSize();
    ++digest_bits;
    if (!AllocTable()) {
        // On failure the old table goes too, which leaves no table at all and book_allocated at 0.
        std::free(old);
        return false;
    }
    // Slot and step both depend on digest_bits, so entries cannot be copied across by index; each
    // is probed afresh.
    for (std::uint64_t i = 0; i < oldSize; ++i) {
        if (!IsEmpty(old[i])) {
            *Probe(old[i].key, false) = old[i];
            ++bookused;
        }
    }
    std::free(old);
    return true;
}

// Counters stop at 65535: wrapping to 0 would make the most played lines
// look unplayed (the file keeps 16 bits).
std::uint16_t Add(std::uint16_t n, unsigned more) {
    // Summed in a wider type so that the excess is visible before narrowing: 65000 + 1000 gives
    // 66000, stored as 65535.
    const unsigned sum = n + more;
    return static_cast<std::uint16_t>(sum > 0xffff ? 0xffff : sum);
}

std::uint16_t Bump(std::uint16_t n) { return Add(n, 1); }

// Leaves fp just behind the signature, where both callers go on to read the record count. A file
// shorter than the signature fails as well.
bool ReadSignature(FILE* fp) {
    unsigned char sig[sizeof kSignature];
    return std::fread(sig, 1, sizeof sig, fp) == sizeof sig &&
           std::memcmp(sig, kSignature, sizeof sig) == 0;
}

std::uint32_t GetU32(const unsigned char* p) {
    // Each byte is widened to 32 unsigned bits first; otherwise it would be promoted to int, and a
    // top byte of 0x80 or more would be shifted into the sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void PutU32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

void PutU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// 1 + bit length of floor(1.06 * count): a table more than twice the count.
int DigestBitsFor(std::uint64_t count) {
    // For 1000 records x is 1060, which has 11 bits, so the result is 12 and the table has 4096
    // slots. A count of 0 gives 1, a table of two slots.
    std::uint64_t x = count * 106 / 100;
    int bits = 1;
    for (; x; x >>= 1) ++bits;
    return bits;
}

// Sizes the query table from the header's count, believing it only as far
// as the file has room for records.
void SizeFromHeader(FILE* fp) {
    unsigned char raw[4];
    if (std::fread(raw, 1, sizeof raw, fp) != sizeof raw) {
        // With no full count in the header the smallest table will do, since read_book grows it
        // when needed.
        digest_bits = 1;
        return;
    }
    std::uint64_t count = GetU32(raw);
    struct stat st;
    // Only a regular file has a size to check against; for anything else the header's count
    // stands.
    if (fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode)) {
        const std::uint64_t room =
            st.st_size > kHeaderSize ? (st.st_size - kHeaderSize) / kRecordSize : 0;
        // A file of 65 bytes has room for (65 - 9) / 14 = 4 records, so a header claiming a
        // million still gets a table of only 16 slots.
        if (count > room) count = room;
    }
    digest_bits = DigestBitsFor(count);
}

// The installed book's place, from the program's data folder.
void ListBookFiles() {
    // Static because bookbin[1] goes on pointing at it after the return.
    static char installed[PATH_MAX + 16];
    const char* dir = ZarnikDataDir();
    if (!*dir) return;
    const int n = std::snprintf(installed, sizeof installed, "%s/%s", dir, BOOK_FILE);
    // snprintf returns the length it needed, so a path that was cut short is not listed.
    // bookbin[2] stays null and ends the list.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof installed) bookbin[1] = installed;
}

// First query: finds and reads the book. 0, 5 (none found) or 7.
int LoadBook(bool listing) {
    const bool chatty = !(flags & FLAG_XBOARD);
    ListBookFiles();
    for (int i = 0; bookbin[i]; ++i) {
        const char* name = bookbin[i];
        if (chatty) std::fprintf(ofp, "Looking for opening book in %s...\n", name);
        FILE* fp = OpenForReading(name, "rb");  // a folder is no book
        if (!fp) continue;
        if (chatty) std::fprintf(ofp, "Read opening book (%s)...\n", name);
        if (!ReadSignature(fp)) {
            std::fprintf(stderr,
                         " File %s does not conform to the current format.\n"
                         " Consider rebuilding it.\n\n",
                         name);
            std::fclose(fp);
            // A file with the wrong signature does not end the search; the next one in the list is
            // tried.
            continue;
        }
        if (chatty) std::fprintf(ofp, "Loading book from %s.\n", name);
        SizeFromHeader(fp);
        const int rc = read_book(fp);
        std::fclose(fp);
        // Running out of memory does end the search, without trying the next file.
        if (rc != BOOK_SUCCESS) return rc;
        if (chatty) std::fprintf(ofp, "%d hash collisions... ", bookhashcollisions);
        return BOOK_SUCCESS;
    }
    if (listing) std::fprintf(ofp, " No book found.\n\n");
    return BOOK_ENOBOOK;
}

double Percent(double part, const BookMove& m) {
    // An entry may hold no games at all, hence the test before dividing.
    const int total = m.wins + m.losses + m.draws;
    return total ? 100.0 * part / total : 0.0;
}

// Stable, so equal scores keep the move-list order.
void SortBookMoves(int n) {
    for (int i = 1; i < n; ++i) {
        const BookMove x = bookmoves[i];
        int j = i;
        // Only a strictly better score moves ahead; shifting on equality would lose the stable
        // order.
        for (; j > 0 && compare(&bookmoves[j - 1], &x) > 0; --j) bookmoves[j] = bookmoves[j - 1];
        bookmoves[j] = x;
    }
}

int ChoosePrefer(int n, bool listing) {
    SortBookMoves(n);
    if (listing) {
        for (int i = 0; i < n; ++i) {
            SANMove(bookmoves[i].move, 1);
            std::printf(" %s(%d) ", SANmv, bookmoves[i].score);
            if ((i + 1) % 8 == 0) {
                // The moves go to stdout but the line break to ofp, so stdout is flushed first to
                // keep them in order.
                std::fflush(stdout);
                std::fputc('\n', ofp);
            }
        }
        std::fflush(stdout);
        if (n % 8) std::fprintf(ofp, " \n \n");
    }
    const int among = bookfirstlast > 0 ? bookfirstlast : BOOK_FIRST_LAST_DEFAULT;
    const int draw = n < among ? n : among;
    if (draw < 1) return BOOK_ENOMOVES;
    int total = 0;
    for (int i = 0; i < draw; ++i) total += bookmoves[i].score;
    // Scores are not negative and are sorted downwards, so a total of 0 means that every book move
    // scored 0. Returning here also keeps the modulo below from dividing by 0.
    if (total == 0) return BOOK_ENOMOVES;
    // A draw weighted by score: with scores 60 and 20, r runs from 0 to 79; 0 to 59 picks the
    // first move and 60 to 79 the second. A move scoring 0 is never picked, as it does not raise
    // sum.
    const int r = std::rand() % total;
    int sum = 0;
    for (int i = 0; i < draw; ++i) {
        sum += bookmoves[i].score;
        if (r < sum) {
            RootPV = bookmoves[i].move;
            break;
        }
    }
    return BOOK_SUCCESS;
}

}  // namespace

void FreeBook() {
    std::free(bookpos);
    bookpos = nullptr;
    bookused = 0;
    book_allocated = 0;
    // Also forgets a search that found nothing, so the next query looks through the files again.
    bookloaded = 0;
}

int read_book(FILE* fp) {
    // The caller must have set digest_bits already; the old table is freed before the new one is
    // requested, so the two are not held together.
    std::free(bookpos);
    bookpos = nullptr;
    if (!AllocTable()) return BOOK_ENOMEM;
    bookcnt = 0;
    bookhashcollisions = 0;

    unsigned char rec[kRecordSize];
    while (std::fread(rec, 1, sizeof rec, fp) == sizeof rec) {
        const HashType key = (HashType{GetU32(rec + 6)} << 32) | GetU32(rec + 10);
        BookEntry* e = Probe(key, true);
        // Taking this entry would fill the last empty slot, and a later Probe for an unknown key
        // would never end. A table of 16 slots therefore holds at most 15 entries and grows for
        // the next new key.
        if (IsEmpty(*e) && bookused + 1 >= TableSize()) {
            if (!GrowTable()) return BOOK_ENOMEM;
            // The earlier pointer led into the table GrowTable has freed, so the key must be
            // probed again; its steps were already counted the first time.
            e = Probe(key, false);
        }
        const bool wasEmpty = IsEmpty(*e);
        e->key = key;
        e->wins = Add(e->wins, (rec[0] << 8) | rec[1]);
        e->losses = Add(e->losses, (rec[2] << 8) | rec[3]);
        e->draws = Add(e->draws, (rec[4] << 8) | rec[5]);
        // A record of nothing but zeros leaves its entry empty and must not count as a used slot.
        if (wasEmpty && !IsEmpty(*e)) ++bookused;
        ++bookcnt;
    }
    return BOOK_SUCCESS;
}

int compare(const void* a, const void* b) {
    const int sa = static_cast<const BookMove*>(a)->score;
    const int sb = static_cast<const BookMove*>(b)->score;
    // Gives 1 when b scores higher, which puts b first: scores 40 and 70 compare as 1. Comparing
    // instead of subtracting cannot overflow.
    return (sb > sa) - (sb < sa);
}

int BookQuery(int verbose) {
    const bool listing = verbose == 1 || !(flags & FLAG_XBOARD);
    if (!bookloaded) {
        // Set before loading so that a failed load is not repeated by each query; later calls then
        // return BOOK_ENOBOOK, even if the first failure was lack of memory.
        bookloaded = 1;
        const int rc = LoadBook(listing);
        if (rc != BOOK_SUCCESS) return rc;
    } else if (!book_allocated) {
        return BOOK_ENOBOOK;
    }

    const int side = board.sideToMove;
    int nlegal = GenRootMoves();
    if (nlegal > kMaxLegal) nlegal = kMaxLegal;
    for (int i = 0; i < nlegal; ++i) {
        TreeLeaf& leaf = TreePtr[1][i];
        // The book is keyed by the position a move leads to, so each move is played, its key
        // noted, and the move taken back before the next one.
        MakeMove(side, &leaf.move);
        movekeys[i] = HashKey;
        UnmakeMove(side ^ 1, &leaf.move);
    }

    int n = 0;
    for (int i = 0; i < nlegal; ++i) {
        const BookEntry* e = Probe(movekeys[i], false);
        // Probe gives an empty entry for an unknown key, so such a move is not in the book.
        if (IsEmpty(*e)) continue;
        BookMove& m = bookmoves[n++];
        m.move = TreePtr[1][i].move;
        m.wins = e->wins;
        m.losses = e->losses;
        m.draws = e->draws;
        const int total = m.wins + m.losses + m.draws;
        // Percentage score plus half the wins, so that often-won moves rank higher. With 6 wins, 2
        // losses and 2 draws it is 100 * 7 / 10 + 3 = 73. The divisions are on integers, so a
        // single draw adds nothing; the divisor 1 covers an entry without games.
        m.score = 100 * (m.wins + m.draws / 2) / (total > 0 ? total : 1) + m.wins / 2;
        if (n == kMaxBookMoves) {
            std::fprintf(ofp, " Too many matches in book.\n\n");
            break;
        }
    }

    if (listing) std::fprintf(ofp, " Opening database: %d book positions.\n", bookcnt);
    if (n == 0) {
        if (listing) std::fprintf(ofp, " In this position, there is no book move.\n\n");
        return BOOK_ENOMOVES;
    }
    if (listing) {
        if (n == 1)
            std::fprintf(ofp, " In this position, there is one book move:\n");
        else
            std::fprintf(ofp, " In this position, there are %d book moves:\n", n);
        for (int i = 0; i < n; ++i) {
            const BookMove& m = bookmoves[i];
            SANMove(m.move, 1);
            std::fprintf(ofp, " %s(%2.0f/%d/%d/%d) ", SANmv, Percent(m.wins + 0.5 * m.draws, m),
                         m.wins, m.losses, m.draws);
            if ((i + 1) % 4 == 0) std::fputc('\n', ofp);
        }
        // Ends a last row that is not full; a full row of four has already had its line break.
        if (n % 4) std::fprintf(ofp, " \n \n");
    }

    switch (bookmode) {
        case BOOK_OFF: return BOOK_SUCCESS;
        case BOOK_RANDOM: {
            // n is at least 1 here, since an empty result returned above. The moves are still
            // unsorted, so k counts from 0 in the order they were listed.
            const int k = std::rand() % n;
            const BookMove& m = bookmoves[k];
            RootPV = m.move;
            if (!(flags & FLAG_XBOARD)) {
                std::printf("\n(Random picked move #%d %s%s from above list)\n", k,
                            algbr[FROMSQ(m.move)], algbr[TOSQ(m.move)]);
                if (m.wins + m.losses + m.draws == 0)
                    std::printf("p=NO EXPERIENCES");
                else
                    std::printf("B p=%2.0f\n", Percent(m.wins + m.draws, m));
            }
            return BOOK_SUCCESS;
        }
        case BOOK_BEST:
            // Sorted only after the listing above, which therefore shows move-list order.
            SortBookMoves(n);
            RootPV = bookmoves[0].move;
            return BOOK_SUCCESS;
        case BOOK_WORST:
            SortBookMoves(n);
            // Among equal lowest scores this is the one latest in the move list.
            RootPV = bookmoves[n - 1].move;
            return BOOK_SUCCESS;
        default:
            // Any other value is shown as "prefer" by the handheld's menu.
            return ChoosePrefer(n, listing);
    }
}

int BookBuilderOpen() {
    FILE* fp = OpenForReading(BOOK_FILE, "rb");
    if (fp) {
        std::printf("Opened existing book!\n");
        if (!ReadSignature(fp)) {
            std::fprintf(stderr,
                         "File %s does not conform to the current format.\n"
                         "Consider rebuilding your book.\n",
                         BOOK_FILE);
            std::fclose(fp);
            return BOOK_EFORMAT;
        }
        // The build table has a fixed starting size whatever the header says; read_book still
        // doubles it if the records need more room.
        digest_bits = kBuildBits;
        unsigned char count[4];
        // The value is not used; reading it moves fp on to the first record.
        if (std::fread(count, 1, sizeof count, fp) != sizeof count) {
            // Only the signature: an empty book.
        }
        const int rc = read_book(fp);
        std::fclose(fp);
        if (rc == BOOK_SUCCESS) {
            std::printf("Read %d book positions\n", bookcnt);
            std::printf("Got %d hash collisions\n", bookhashcollisions);
        }
        newBook = false;
        return rc;
    }
    // A book that exists but cannot be read must not be replaced by an empty one.
    if (errno != ENOENT) {
        std::fprintf(stderr, "Could not open %s for reading: %s\n", BOOK_FILE,
                     std::strerror(errno));
        return BOOK_EIO;
    }
    // A new book is made in memory only: a build that fails must leave no
    // file behind, since an empty "./book.dat" would hide the shipped book.
    std::free(bookpos);
    digest_bits = kBuildBits;
    // The caller sees a null bookpos on failure, not the pointer just freed.
    if (!AllocTable()) return BOOK_ENOMEM;
    bookcnt = 0;
    bookhashcollisions = 0;
    newBook = true;
    return BOOK_SUCCESS;
}

int BookBuilder(int result, int side) {
    if (GameCnt > 20) return BOOK_EMIDGAME;
    if (!book_allocated) return BOOK_EIO;

    CalcHashKey();
    BookEntry* e = Probe(HashKey, true);
    if (!IsEmpty(*e)) {
        // A known position skips the room checks below, because it takes no new slot.
        ++existpos;
    } else {
        // More than 95% of the slots counted: full.
        if (std::uint64_t(bookcnt) * 100 > 95 * TableSize() || bookused + 1 >= TableSize())
            return BOOK_EFULL;
        // Storing the key puts the slot in use at once, whatever the result below adds. In a table
        // of 2^20 slots new positions are refused once bookcnt reaches 996,148.
        e->key = HashKey;
        ++newpos;
        ++bookcnt;
        ++bookused;
    }

    // The counters are from the view of the side that moved: a white win counts as a win after a
    // white move and as a loss after a black one.
    if (result == 1) {
        if (side == SIDE_WHITE)
            e->wins = Bump(e->wins);
        else
            e->losses = Bump(e->losses);
    } else if (result == 2) {
        if (side == SIDE_WHITE)
            e->losses = Bump(e->losses);
        else
            e->wins = Bump(e->wins);
    } else if (result == 3) {
        e->draws = Bump(e->draws);
    }
    return BOOK_SUCCESS;
}

namespace {

// Writes the table in place of "book.dat"; errno tells why when it fails.
bool WriteBook() {
    SafeFile file;
    if (!SafeReplaceOpen(file, BOOK_FILE)) return false;

    unsigned char header[kHeaderSize];
    std::memcpy(header, kSignature, sizeof kSignature);
    // bookcnt includes repeated records that were merged on reading, so it can be higher than the
    // number of records written.
    PutU32(header + 5, static_cast<std::uint32_t>(bookcnt));
    bool ok = std::fwrite(header, 1, sizeof header, file.fp) == sizeof header;

    const std::uint64_t size = TableSize();
    // Records go out in slot order, and the loop stops at the first short write.
    for (std::uint64_t i = 0; ok && i < size; ++i) {
        const BookEntry& e = bookpos[i];
        if (IsEmpty(e)) continue;
        unsigned char rec[kRecordSize];
        PutU16(rec, e.wins);
        PutU16(rec + 2, e.losses);
        PutU16(rec + 4, e.draws);
        PutU32(rec + 6, static_cast<std::uint32_t>(e.key >> 32));
        PutU32(rec + 10, static_cast<std::uint32_t>(e.key));
        ok = std::fwrite(rec, 1, sizeof rec, file.fp) == sizeof rec;
    }
    // ok is handed on so that an incomplete file does not replace the old book.
    return SafeFileClose(file, ok);
}

}  // namespace

int BookBuilderClose() {
    int rc = BOOK_EIO;
    if (!book_allocated) {
        // Nothing failed in a system call here, so errno is set by hand for the caller's message.
        errno = EINVAL;
    } else if (WriteBook()) {
        if (newBook) std::printf("Created new book %s!\n", BOOK_FILE);
        std::printf("Got %d hash collisions\n", bookhashcollisions);
        rc = BOOK_SUCCESS;
    }
    // Printing and freeing may change errno, and the caller reports it.
    const int err = errno;
    // The table is freed after a failed write too, so the positions counted in this build are
    // gone.
    FreeBook();
    errno = err;
    return rc;
}
