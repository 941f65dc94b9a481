/* The part of SDL_image 1.2's interface the handheld game uses: PNG pictures
 * loaded into SDL surfaces. Built by scripts/build-arm-sdl.sh into the ARM
 * library prefix in place of SDL_image, whose sources the build cannot get.
 *
 * RGB and RGBA pictures come back as SDL_image returns them: 24-bit and
 * 32-bit surfaces with the bytes in file order (R, G, B[, A]); 16-bit
 * channels are cut to 8. Palette and grey pictures are widened to RGB, and a
 * tRNS chunk to an alpha channel, where SDL_image keeps a palette or a colour
 * key; the game ships none of those. */
#ifndef ZARNIK_SDL_IMAGE_H
#define ZARNIK_SDL_IMAGE_H

#include "SDL.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SDL_IMAGE_MAJOR_VERSION 1
#define SDL_IMAGE_MINOR_VERSION 2
#define SDL_IMAGE_PATCHLEVEL 12

/* Reads a PNG picture from src (closed afterwards when freesrc is non-zero);
 * null with SDL_GetError's text when it is not a readable PNG. */
extern DECLSPEC SDL_Surface* SDLCALL IMG_Load_RW(SDL_RWops* src, int freesrc);
extern DECLSPEC SDL_Surface* SDLCALL IMG_Load(const char* file);

#define IMG_SetError SDL_SetError
#define IMG_GetError SDL_GetError

#ifdef __cplusplus
}
#endif

#endif
