/*
 * Loads the program's PNG pictures and copies them onto the screen surface, where they become
 * visible at the next psp_sdl_flip. Full-screen pictures load lazily through show_picture, while
 * the piece sprites are read in one pass by psp_sdl_load_piece, which must run before a piece can
 * be drawn. The text routines of screen.cpp also read back2_surface and back3_surface, and get
 * black until those are loaded. psp_sdl_free_pictures returns the surfaces to the unloaded state.
 */
#include "gfx/image.h"

#include <SDL_image.h>

#include <cstdio>

#include "gfx/screen.h"
#include "platform/clock.h"
#include "platform/controller.h"

SDL_Surface* splash_surface = nullptr;
SDL_Surface* back2_surface = nullptr;
SDL_Surface* back3_surface = nullptr;
SDL_Surface* piece_black_surface[PSP_SDL_PIECE_COUNT] = {};
SDL_Surface* piece_white_surface[PSP_SDL_PIECE_COUNT] = {};

const char* const psp_sdl_piece_black_names[PSP_SDL_PIECE_COUNT] = {
    "bdl29.png", "kdl29.png", "ndl29.png", "pdl29.png", "qdl29.png", "rdl29.png"};
const char* const psp_sdl_piece_white_names[PSP_SDL_PIECE_COUNT] = {
    "bll29.png", "kll29.png", "nll29.png", "pll29.png", "qll29.png", "rll29.png"};

namespace {

constexpr const char* IMAGE_DIR = "./images/";

// Ties a global surface to its file. The double pointer lets show_picture fill the global itself,
// so other readers of that global see the loaded picture.
struct Picture {
    SDL_Surface** surface;
    const char* path;
    bool first_use;
};

Picture splash_picture = {&splash_surface, "./images/splash.png", true};
Picture board_picture = {&back3_surface, "./images/board.png", true};
Picture background_picture = {&back2_surface, "./images/background.png", true};

// Loads on the first call only: a missing file stays missing for the run.
void show_picture(Picture& picture) {
    if (picture.first_use) {
        picture.first_use = false;
        // A surface that is already set is kept, since overwriting the pointer would leak it.
        if (!*picture.surface) *picture.surface = IMG_Load(picture.path);
    }
    if (!screen_surface) return;
    SDL_Surface* image = *picture.surface;
    if (!image) {
        psp_sdl_clear_screen(psp_sdl_rgb(0, 0, 0));
        return;
    }
    // A picture that is too small or see-through must not leave the last
    // frame showing around or behind it.
    if (image->w < screen_surface->w || image->h < screen_surface->h ||
        (image->flags & SDL_SRCALPHA))
        psp_sdl_clear_screen(psp_sdl_rgb(0, 0, 0));
    SDL_Rect dst = {0, 0, 0, 0};
    SDL_UpperBlit(image, nullptr, screen_surface, &dst);
}

void load_sprites(SDL_Surface** slots, const char* const* names) {
    char path[256];
    for (int i = 0; i < PSP_SDL_PIECE_COUNT; i++) {
        snprintf(path, sizeof(path), "%s%s", IMAGE_DIR, names[i]);
        slots[i] = IMG_Load(path);
        if (!slots[i]) {
            fprintf(stderr, "can't load image %s\n", path);
            psp_sdl_exit(1);
        }
    }
}

// A width and height of 0 cover one pixel because the fill includes both ends. A mode other than 1
// becomes a plain write.
void outline_pixel(int x, int y, int color, int mode) {
    // One pixel through the fill routine, which clips and combines.
    psp_sdl_fill_rectangle(x, y, 0, 0, color, mode == 1 ? 1 : 0);
}

void free_surface(SDL_Surface*& surface) {
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
}

}  // namespace

void psp_sdl_load_piece() {
    load_sprites(piece_black_surface, psp_sdl_piece_black_names);
    load_sprites(piece_white_surface, psp_sdl_piece_white_names);
}

void psp_sdl_blit_piece_xy(int x, int y, int color, int index) {
    if (!screen_surface || index < 0 || index >= PSP_SDL_PIECE_COUNT) return;
    SDL_Surface* sprite = color ? piece_black_surface[index] : piece_white_surface[index];
    if (!sprite) return;
    SDL_Rect src = {0, 0, PSP_SDL_PIECE_SIZE, PSP_SDL_PIECE_SIZE};
    SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), PSP_SDL_PIECE_SIZE,
                    PSP_SDL_PIECE_SIZE};
    SDL_UpperBlit(sprite, &src, screen_surface, &dst);
}

void psp_sdl_blit_splash() { show_picture(splash_picture); }

void psp_sdl_blit_board() { show_picture(board_picture); }

void psp_sdl_blit_background() { show_picture(background_picture); }

void psp_sdl_display_splash() {
    psp_sdl_blit_splash();
    psp_sdl_flip();
    psp_sdl_blit_splash();
    psp_sdl_flip();
    // 50 polls with 100 ms between them give the five seconds.
    for (int polls = 0; polls < 50; polls++) {
        ctrl_data c;
        gp2xCtrlPeekBufferPositive(&c, 1);
        // The exit chord contains START, so it is tested first; after the test below it would only
        // end the splash.
        gp2x_ctrl_leave_on_chord(c.buttons);
        if (c.buttons & (CTRL_START | CTRL_X)) return;
        SDL_Delay(100);
    }
}

void psp_sdl_draw_rectangle(int x, int y, int w, int h, int color, int mode) {
    if (w < 0 || h < 0) return;
    // The side loops further down would visit some pixels of a flat box twice: with w = 0 and h =
    // 3, rows y + 1 and y + 2 would be written by both sides, and an XOR would cancel there.
    if (w == 0 || h == 0) {  // a line or a single pixel
        for (int i = 0; i <= w; i++)
            for (int j = 0; j <= h; j++) outline_pixel(x + i, y + j, color, mode);
        return;
    }
    // Round the box so that every border pixel is written exactly once,
    // which keeps an XOR outline reversible.
    for (int i = 0; i < w; i++) {
        outline_pixel(x + i, y, color, mode);          // top, from the top-left corner
        outline_pixel(x + w - i, y + h, color, mode);  // bottom, from the bottom-right corner
    }
    // Each side leaves its far corner to the next side. With w = 3 and h = 2 the two loops write 6
    // + 4 = 10 pixels, the whole border of a 4 x 3 box.
    for (int j = 0; j < h; j++) {
        outline_pixel(x + w, y + j, color, mode);  // right, from the top-right corner
        outline_pixel(x, y + h - j, color, mode);  // left, from the bottom-left corner
    }
}

void psp_sdl_black_screen() {
    if (!screen_surface) return;
    for (int i = 0; i < 2; i++) {
        SDL_FillRect(screen_surface, nullptr, 0);
        psp_sdl_flip();
    }
}

void psp_sdl_free_pictures() {
    free_surface(splash_surface);
    free_surface(back2_surface);
    free_surface(back3_surface);
    for (int i = 0; i < PSP_SDL_PIECE_COUNT; i++) {
        free_surface(piece_black_surface[i]);
        free_surface(piece_white_surface[i]);
    }
    // Without this reset show_picture would find a null surface with its one load already spent,
    // and keep painting black.
    splash_picture.first_use = board_picture.first_use = background_picture.first_use = true;
}
