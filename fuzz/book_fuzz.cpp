// libFuzzer target: any bytes as the records of "book.dat" (after the
// signature, which is always written: without it the query would go on to
// the shipped book). The book is loaded and asked in a few positions in
// every book mode; a crash, a sanitizer report or an endless probe walk is
// a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/board/init.h"
#include "engine/book/book.h"
#include "engine/commands/commands.h"
#include "engine/movegen/makemove.h"
#include "engine/records/notation.h"
#include "fuzz/fuzz_start.h"

namespace {

constexpr unsigned char kSignature[5] = {0x42, 0x23, 0x08, 0x15, 0x03};

void Play(const char* move) {
    if (TreeLeaf* leaf = ValidateMove(move)) MakeMove(board.sideToMove, &leaf->move);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // "./book.dat" is the first book a query tries: a folder of our own.
    static const bool started = FuzzStart("book_fuzz");
    (void)started;
    FuzzWriteFile("book.dat", kSignature, sizeof kSignature, data, size);

    FreeBook();
    InitVars();
    NewPosition();
    flags = FLAG_XBOARD;
    bookfirstlast = 2;
    for (int mode = BOOK_OFF; mode <= BOOK_PREFER; ++mode) {
        bookmode = static_cast<std::int16_t>(mode);
        BookQuery(1);
    }
    Play("e4");
    BookQuery(1);
    Play("e5");
    bookmode = BOOK_RANDOM;
    BookQuery(1);
    FreeBook();
    return 0;
}
