/* PNG pictures into SDL surfaces through libpng (see SDL_image.h). */
#include <png.h>
#include <setjmp.h>
#include <stdlib.h>

#include "SDL_image.h"

/* With an item size of 1, SDL_RWread's result is a byte count, so a short read ends in png_error,
   which jumps back into load_png. */
static void read_from_rwops(png_structp png, png_bytep data, png_size_t length) {
    SDL_RWops* src = (SDL_RWops*)png_get_io_ptr(png);
    if (SDL_RWread(src, data, 1, (int)length) != (int)length) png_error(png, "file too short");
}

/* libpng's reason becomes the error text; nothing is printed. */
static void on_error(png_structp png, png_const_charp message) {
    /* The text is set before the jump because load_png destroys png after it; libpng requires that
       an error handler does not return. */
    IMG_SetError("PNG: %s", message);
    png_longjmp(png, 1);
}

static void on_warning(png_structp png, png_const_charp message) {
    (void)png;
    (void)message;
}

/* The surface and row table live outside the setjmp frame's locals, so a
 * libpng error in the middle still frees them. */
struct load {
    SDL_Surface* surface;
    png_bytep* rows;
};

static SDL_Surface* load_png(SDL_RWops* src) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    /* Volatile because the members change after setjmp, and their values would otherwise be
       indeterminate after a longjmp. Both start null, which free and SDL_FreeSurface accept. */
    volatile struct load l = {NULL, NULL};
    if (!info) {
        png_destroy_read_struct(&png, NULL, NULL);
        IMG_SetError("out of memory for the PNG reader");
        return NULL;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, NULL);
        free(l.rows);
        SDL_FreeSurface(l.surface);
        return NULL;
    }
    png_set_read_fn(png, src, read_from_rwops);
    png_read_info(png, info);

    const int color_type = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    /* Packing alone would leave a white 1-bit pixel as 1; this scales it to 255. */
    if (color_type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    /* The transforms must be set before this call, which updates info to the output layout: a
       palette with tRNS then reports 4 channels, plain grey 3. */
    png_read_update_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    const Uint32 rmask = 0x000000FF, gmask = 0x0000FF00, bmask = 0x00FF0000;
    const Uint32 amask = channels == 4 ? 0xFF000000 : 0;
#else
    /* With three channels the masks move down a byte, red from 0xFF000000 to 0x00FF0000, to fit a
       24-bit pixel. */
    const int s = channels == 4 ? 0 : 8;
    const Uint32 rmask = 0xFF000000 >> s, gmask = 0x00FF0000 >> s, bmask = 0x0000FF00 >> s;
    const Uint32 amask = channels == 4 ? 0x000000FF : 0;
#endif
    l.surface = SDL_CreateRGBSurface(SDL_SWSURFACE, (int)w, (int)h, 8 * channels, rmask, gmask,
                                     bmask, amask);
    l.rows = (png_bytep*)malloc(sizeof(png_bytep) * (h ? h : 1));
    if (!l.surface || !l.rows) png_error(png, "out of memory for the picture");
    /* Rows are pitch bytes apart, which may include padding: 5 RGB pixels fill 15 bytes, but the
       pitch may be 16. */
    for (png_uint_32 y = 0; y < h; y++)
        l.rows[y] = (png_bytep)l.surface->pixels + y * l.surface->pitch;
    png_read_image(png, l.rows);
    png_read_end(png, NULL);

    /* The row table is freed here, while the surface passes to the caller. */
    png_destroy_read_struct(&png, &info, NULL);
    free(l.rows);
    return l.surface;
}

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    if (!src) return NULL; /* SDL_RWFromFile has said why */
    SDL_Surface* surface = load_png(src);
    /* The stream is closed after a failed load too. */
    if (freesrc) SDL_RWclose(src);
    return surface;
}

SDL_Surface* IMG_Load(const char* file) { return IMG_Load_RW(SDL_RWFromFile(file, "rb"), 1); }
