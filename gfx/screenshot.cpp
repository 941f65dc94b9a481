#include "gfx/screenshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "base/safe_file.h"
#include "gfx/screen.h"

namespace {

// One screen row as red, green, blue bytes; each field shifted left by the
// bits the screen format dropped.
void convert_row(const SDL_Surface* surface, int y, png_byte* out) {
    const SDL_PixelFormat* f = surface->format;
    const auto* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < PSP_SDL_SCREEN_WIDTH; x++) {
        const Uint32 v = row[x];
        out[3 * x + 0] = static_cast<png_byte>(((v & f->Rmask) >> f->Rshift) << f->Rloss);
        out[3 * x + 1] = static_cast<png_byte>(((v & f->Gmask) >> f->Gshift) << f->Gloss);
        out[3 * x + 2] = static_cast<png_byte>(((v & f->Bmask) >> f->Bshift) << f->Bloss);
    }
}

// libpng's errors end in a longjmp back to write_png; the caller reports.
[[noreturn]] void png_failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void png_warning_ignored(png_structp, png_const_charp) {}

// Nothing with a destructor lives in this frame. Returns false on any error.
bool write_png(FILE* fp, const SDL_Surface* surface) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warning_ignored);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_byte row[PSP_SDL_SCREEN_WIDTH * 3];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, PSP_SDL_SCREEN_WIDTH, PSP_SDL_SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < PSP_SDL_SCREEN_HEIGHT; y++) {
        convert_row(surface, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int psp_sdl_save_png(const char* path) {
    const SDL_Surface* s = screen_surface;
    if (!path || !s || !s->pixels || s->format->BytesPerPixel != 2 || s->w < PSP_SDL_SCREEN_WIDTH ||
        s->h < PSP_SDL_SCREEN_HEIGHT)
        return 1;
    // A failed save leaves the earlier picture of that name as it was: a
    // half-written picture is worse than none.
    SafeFile file;
    if (!SafeReplaceOpen(file, path) || !SafeFileClose(file, write_png(file.fp, s))) {
        fprintf(stderr, "can't save screenshot %s: %s\n", path, strerror(errno));
        return 1;
    }
    return 0;
}

int psp_sdl_save_screenshot(const char* home_dir, int* screenshot_id) {
    if (!home_dir || !screenshot_id) return 1;
    char path[256];
    const int id = *screenshot_id >= 0 && *screenshot_id <= 9 ? *screenshot_id : 0;
    *screenshot_id = id == 9 ? 0 : id + 1;
    int n = snprintf(path, sizeof(path), "%s/scr/screenshot_%d.png", home_dir, id);
    if (n < 0 || n >= static_cast<int>(sizeof(path))) return 1;
    return psp_sdl_save_png(path);
}
