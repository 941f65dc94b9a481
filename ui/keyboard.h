// The on-screen keyboard: nine cells of four characters, a cell chosen with
// the joystick and a character typed with Y, A, X or B; R shifts, L turns
// between the letter and the digit-and-symbol pages. Skins come from
// "./graphics/<skin>/".
#pragma once

#include <SDL.h>

#include <cstdint>

constexpr int TOVIK_PAGES = 4;
// The character table: page, row, column, then the codes Y, A, X and B
// type (and a closing 0). Control codes: 8 deletes, 12 clears, 0 nothing.
inline constexpr int modeChar[TOVIK_PAGES][3][3][5] = {
    {
        // lower-case letters
        {{',', 'a', 'b', 'c', 0}, {'.', 'd', 'e', 'f', 0}, {'!', 'g', 'h', 'i', 0}},
        {{'-', 'j', 'k', 'l', 0}, {8, 'm', ' ', 'n', 0}, {'|', 'o', 'p', 'q', 0}},
        {{'(', 'r', 's', 't', 0}, {':', 'u', 'v', 'w', 0}, {')', 'x', 'y', 'z', 0}},
    },
    {
        // capitals
        {{'^', 'A', 'B', 'C', 0}, {'\\', 'D', 'E', 'F', 0}, {'*', 'G', 'H', 'I', 0}},
        {{'_', 'J', 'K', 'L', 0}, {8, 'M', ' ', 'N', 0}, {'"', 'O', 'P', 'Q', 0}},
        {{'=', 'R', 'S', 'T', 0}, {';', 'U', 'V', 'W', 0}, {'/', 'X', 'Y', 'Z', 0}},
    },
    {
        // digits and control codes
        {{'0', 21, 0, '1', 0}, {14, 22, 0, '2', 0}, {12, 23, 0, '3', 0}},
        {{9, 24, 12, '4', 0}, {8, 25, ' ', '5', 0}, {19, 26, 13, '6', 0}},
        {{15, 27, 16, '7', 0}, {18, 28, 17, '8', 0}, {'.', 29, 0, '9', 0}},
    },
    {
        // symbols
        {{',', '(', '.', ')', 0}, {'"', '<', '\'', '>', 0}, {'-', '[', '_', ']', 0}},
        {{'!', '{', '?', '}', 0}, {8, 0, ' ', 0, 0}, {'+', '\\', '=', '/', 0}},
        {{':', '@', ';', '#', 0}, {'~', '$', '`', '%', 0}, {'*', '^', '|', '&', 0}},
    },
};
static_assert(modeChar[0][1][1][1] == 'm' && modeChar[2][1][1][1] == 25);

// Event codes when no character is typed.
constexpr int TOVIK_NOTHING = 0;
constexpr int TOVIK_SELECT = 1;
constexpr int TOVIK_START = 2;
constexpr int TOVIK_LEFT = 4;
constexpr int TOVIK_RIGHT = 5;
constexpr int TOVIK_UP = 6;
constexpr int TOVIK_DOWN = 7;

// Loads the skin's twelve pictures once; returns 1. Ends the process with
// status 1 when there is no skin or a picture is missing.
int tovik_load();
void tovik_set_screen(SDL_Surface* screen);
void tovik_moveTo(int dx, int dy);
int tovik_readInput(std::uint32_t buttons);
void tovik_render();

// The page in use, 0-3 (for tests and drawing).
int tovik_page();
// Back to the centre cell, first page, nothing held.
void tovik_reset();
