/* Prints what IMG_Load makes of each picture named: size, pixel format,
 * surface flags and a hash of the pixels. Built once against SDL_image and
 * once against IMG_png.c, the two listings must be equal.
 *
 *   img_dump FILE... */
#include <stdio.h>

#include "SDL_image.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        SDL_Surface* s = IMG_Load(argv[i]);
        if (!s) {
            printf("%s: %s\n", argv[i], IMG_GetError());
            continue;
        }
        const SDL_PixelFormat* f = s->format;
        unsigned long long hash = 14695981039346656037ULL; /* FNV-1a */
        for (int y = 0; y < s->h; y++) {
            const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
            for (int x = 0; x < s->w * f->BytesPerPixel; x++)
                hash = (hash ^ row[x]) * 1099511628211ULL;
        }
        printf(
            "%s: %dx%d %d bits masks %08x %08x %08x %08x flags %08x key %08x alpha %d pixels "
            "%016llx\n",
            argv[i], s->w, s->h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask, s->flags,
            f->colorkey, f->alpha, hash);
        SDL_FreeSurface(s);
    }
    return 0;
}
