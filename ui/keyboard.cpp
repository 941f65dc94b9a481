/*
 * Turns button readings into typed characters or event codes and draws the matching keyboard
 * picture. tovik_load must have read the pictures and tovik_set_screen given a surface before
 * anything appears. After that tovik_readInput updates the chosen cell, shift and page mode, and
 * tovik_render draws from the same variables. That state is shared by the whole file, so there is
 * one keyboard, and tovik_reset returns its input part to the start.
 */
#include "ui/keyboard.h"

#include <SDL_image.h>
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controller.h"
#include "ui/file_requester.h"

namespace {

constexpr int KEYBOARD_SIZE = 150;
constexpr int TILE_SIZE = 64;
// Smaller than a tile, so neighbouring tiles overlap by 21 pixels. The last column starts at 2 *
// 43 = 86 and ends at 86 + 64 = 150, exactly the keyboard's size.
constexpr int CELL_STEP = 43;
constexpr int MAX_SKINS = 128;
constexpr const char* SKIN_ROOT = "./graphics/";

// Per page: the page picture, the one shown off the centre, the tiles.
constexpr const char* SKIN_FILES[TOVIK_PAGES][3] = {
    {"/keys.png", "/keys_t.png", "/keys_s.png"},
    {"/keys_c.png", "/keys_c_t.png", "/keys_s_c.png"},
    {"/nums.png", "/nums_t.png", "/nums_s.png"},
    {"/nums_c.png", "/nums_c_t.png", "/nums_s_c.png"},
};

int selected_x = 1, selected_y = 1;
int shifted = 0;
int mode = 0;
// Buttons other than directions and R that were down at the last reading; while it is non-zero
// nothing new is typed.
std::uint32_t holding = 0;
int dirty = 1;
int initialized = 0;
int moved_x = 0, moved_y = 0;
// Three pictures for each page, in the order of SKIN_FILES: page 2's tiles are at 2 * 3 + 2 = 8.
SDL_Surface* keyBits[TOVIK_PAGES * 3] = {};
SDL_Surface* target = nullptr;

// An index into the sorted skin list; -1, or any other value outside the list, makes tovik_load
// choose one.
int psp_kbd_skin = -1;
int psp_kbd_skin_first = 1;
int psp_kbd_last_skin = -1;
struct SkinName {
    char name[PSP_FMGR_NAME_SIZE];
};
SkinName psp_kbd_skin_dir[MAX_SKINS];

constexpr std::uint32_t DIRECTIONS = CTRL_UP | CTRL_DOWN | CTRL_LEFT | CTRL_RIGHT;

void list_skins() {
    int count = 0;
    DIR* d = opendir(SKIN_ROOT);
    if (d) {
        const dirent* e;
        while (count < MAX_SKINS && (e = readdir(d))) {
            // Skips "." and ".." along with hidden folders.
            if (e->d_name[0] == '.') continue;
            char path[PSP_FMGR_NAME_SIZE + 16];
            std::snprintf(path, sizeof path, "%s%s", SKIN_ROOT, e->d_name);
            // Opening the entry as a directory is the test for a folder; plain files fail it and
            // are passed over.
            DIR* sub = opendir(path);
            if (!sub) continue;
            closedir(sub);
            const std::size_t len = std::strlen(e->d_name);
            // Room is needed for the added slash and the terminator, so names over 254 characters
            // are left out.
            if (len + 2 > PSP_FMGR_NAME_SIZE) continue;
            char* name = psp_kbd_skin_dir[count].name;
            std::memcpy(name, e->d_name, len);
            name[len] = '/';
            name[len + 1] = '\0';
            count++;
        }
        closedir(d);
    }
    std::sort(psp_kbd_skin_dir, psp_kbd_skin_dir + count, [](const SkinName& a, const SkinName& b) {
        return psp_fmgr_name_before(a.name, b.name);
    });
    // The last valid index, hence -1 when no skin was found, which tovik_load tests for.
    psp_kbd_last_skin = count - 1;
}

void blit(SDL_Surface* picture, SDL_Rect* src, int x, int y) {
    if (!picture || !target) return;
    SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_UpperBlit(picture, src, target, &dst);
}

}  // namespace

int tovik_load() {
    if (initialized) return 1;
    if (psp_kbd_skin_first) {
        psp_kbd_skin_first = 0;
        list_skins();
        if (psp_kbd_last_skin < 0) {
            std::printf("no keyboard skin in %s directory !\n", SKIN_ROOT);
            std::exit(1);
        }
    }
    if (psp_kbd_skin < 0 || psp_kbd_skin > psp_kbd_last_skin) {
        // The first skin in name order stands unless one called "default" is found, in whatever
        // case.
        psp_kbd_skin = 0;
        for (int i = 0; i <= psp_kbd_last_skin; i++)
            if (strcasecmp(psp_kbd_skin_dir[i].name, "default/") == 0) {
                psp_kbd_skin = i;
                break;
            }
    }
    for (int page = 0; page < TOVIK_PAGES; page++)
        for (int k = 0; k < 3; k++) {
            char path[PSP_FMGR_NAME_SIZE + 40];
            // The skin name is printed without its closing slash because each file name begins
            // with one: "default/" and "/keys.png" give "./graphics/default/keys.png".
            std::snprintf(path, sizeof path, "%s%.*s%s", SKIN_ROOT,
                          static_cast<int>(std::strlen(psp_kbd_skin_dir[psp_kbd_skin].name) - 1),
                          psp_kbd_skin_dir[psp_kbd_skin].name, SKIN_FILES[page][k]);
            SDL_Surface*& slot = keyBits[page * 3 + k];
            slot = IMG_Load(path);
            if (!slot) {
                // Frees what was loaded so far; slots not reached yet are still null and are
                // skipped.
                for (SDL_Surface*& s : keyBits) {
                    if (s) SDL_FreeSurface(s);
                    s = nullptr;
                }
                std::printf("can't load image %s\n", path);
                std::exit(1);
            }
        }
    initialized = 1;
    return 1;
}

void tovik_set_screen(SDL_Surface* screen) {
    target = screen;
    tovik_moveTo(0, 0);
}

void tovik_moveTo(int dx, int dy) {
    if (!target) return;
    // The offsets count from the bottom right corner: on a 320 by 240 surface, 0, 0 puts the
    // keyboard at 170, 90, and negative values move it left and up.
    moved_x = target->w - KEYBOARD_SIZE + dx;
    moved_y = target->h - KEYBOARD_SIZE + dy;
}

// Shift adds one and the mode adds two, so shift in the digit mode gives page 3.
int tovik_page() { return (shifted + 2 * mode) % TOVIK_PAGES; }

void tovik_reset() {
    selected_x = selected_y = 1;
    shifted = mode = 0;
    holding = 0;
    dirty = 1;
}

int tovik_readInput(std::uint32_t buttons) {
    // Opposite directions held together cancel out to the middle column; the rows work the same
    // way.
    const int x = (buttons & CTRL_LEFT) && !(buttons & CTRL_RIGHT)   ? 0
                  : (buttons & CTRL_RIGHT) && !(buttons & CTRL_LEFT) ? 2
                                                                     : 1;
    const int y = (buttons & CTRL_UP) && !(buttons & CTRL_DOWN)   ? 0
                  : (buttons & CTRL_DOWN) && !(buttons & CTRL_UP) ? 2
                                                                  : 1;
    if (x != selected_x || y != selected_y) dirty = 1;
    selected_x = x;
    selected_y = y;
    const int now_shifted = (buttons & CTRL_R) ? 1 : 0;
    if (now_shifted != shifted) dirty = 1;
    shifted = now_shifted;

    int result = TOVIK_NOTHING;
    // One press gives one result: all earlier buttons must be seen released first. The cell and
    // shift above still follow the joystick meanwhile.
    if (!holding) {
        // Looked up after the cell and shift are updated, so a direction or R pressed in the same
        // reading as a letter button already counts.
        const int* cell = modeChar[tovik_page()][selected_y][selected_x];
        if (buttons & CTRL_Y)
            result = cell[0];
        else if (buttons & CTRL_A)
            result = cell[1];
        else if (buttons & CTRL_X)
            result = cell[2];
        else if (buttons & CTRL_B)
            result = cell[3];
        else if (buttons & CTRL_L) {
            // Takes effect from the next lookup, and since L then counts as held, keeping it down
            // does not flip the page again.
            mode = !mode;
            dirty = 1;
        } else if (buttons & CTRL_LEFT)
            result = TOVIK_LEFT;
        else if (buttons & CTRL_RIGHT)
            result = TOVIK_RIGHT;
        else if (buttons & CTRL_DOWN)
            result = TOVIK_DOWN;
        else if (buttons & CTRL_UP)
            result = TOVIK_UP;
        else if (buttons & CTRL_SELECT)
            result = TOVIK_SELECT;
        else if (buttons & CTRL_START)
            result = TOVIK_START;
    }
    // Directions and R are left out so that they can stay down between characters. A held
    // direction alone therefore reports its code at each reading.
    holding = buttons & ~(DIRECTIONS | CTRL_R);
    return result;
}

void tovik_render() {
    const int page = tovik_page();
    const bool centre = selected_x == 1 && selected_y == 1;
    blit(keyBits[page * 3 + (centre ? 0 : 1)], nullptr, moved_x, moved_y);
    // The source is cut on the 64 pixel grid but placed on the 43 pixel one: the right column is
    // read from x = 128 and drawn at 86.
    SDL_Rect tile = {static_cast<Sint16>(TILE_SIZE * selected_x),
                     static_cast<Sint16>(TILE_SIZE * selected_y), TILE_SIZE, TILE_SIZE};
    blit(keyBits[page * 3 + 2], &tile, moved_x + CELL_STEP * selected_x,
         moved_y + CELL_STEP * selected_y);
    dirty = 0;
}
