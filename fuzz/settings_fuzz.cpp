// libFuzzer target for the settings reader: any bytes as a settings file.
// Whatever it reads, the values the interface relies on stay in range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ui/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VORKA = {};
    VORKA.chess_book = 1;
    FILE* fp = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!fp) return 0;
    psp_parse_configuration_stream(fp);
    std::fclose(fp);
    const VorkaSettings& v = VORKA;
    if (v.chess_player_color < 0 || v.chess_player_color > 1 || v.chess_side_color < 0 ||
        v.chess_side_color > 1 || v.chess_game_mode < 0 || v.chess_game_mode > PSP_GAME_MODE_LAST ||
        v.chess_book < 0 || v.chess_book > PSP_BOOK_MODE_LAST || v.chess_search_depth < 0 ||
        v.chess_search_depth > PSP_SEARCH_DEPTH_MAX)
        std::abort();
    return 0;
}
