/*
 * Gives the graphics tests an SDL screen and the means to check it pixel by pixel. The fixture
 * opens the screen into the global screen_surface, and the pixel helpers read and write that
 * surface directly, without bounds checks, so they work between SetUp and TearDown. A typical test
 * fills the pattern, takes a copy, draws, then counts the differences. The directory classes undo
 * their work in their destructors, and the PNG reader turns libpng errors into a false result.
 */
#include "tests/gfx/gfx_test_util.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gfx/image.h"
#include "gfx/screen.h"

void ScreenTest::SetUp() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen_surface = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF);
    ASSERT_NE(screen_surface, nullptr) << SDL_GetError();
    // The pixel helpers treat a pixel as one 16-bit value, so another depth has to stop the test
    // here.
    ASSERT_EQ(screen_surface->format->BytesPerPixel, 2);
}

void ScreenTest::TearDown() {
    // Pictures are SDL surfaces, so they go before SDL_Quit. The screen belongs to SDL, which
    // frees it on quitting; its pointer is just cleared.
    psp_sdl_free_pictures();
    screen_surface = nullptr;
    SDL_Quit();
}

std::uint16_t screen_pixel(int x, int y) {
    // The pitch counts bytes and may exceed 640, so the row is found in bytes before the cast.
    auto* row = static_cast<Uint8*>(screen_surface->pixels) + y * screen_surface->pitch;
    return reinterpret_cast<std::uint16_t*>(row)[x];
}

void set_screen_pixel(int x, int y, std::uint16_t v) {
    auto* row = static_cast<Uint8*>(screen_surface->pixels) + y * screen_surface->pitch;
    reinterpret_cast<std::uint16_t*>(row)[x] = v;
}

// Values run from 0x5A5A at (0, 0) to 0x6F36 at (319, 239) without wrapping, so black and the
// tests' ink colours are outside the range.
void fill_screen_pattern() {
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            set_screen_pixel(x, y, static_cast<std::uint16_t>(0x5a5a + x * 7 + y * 13));
}

std::vector<std::uint16_t> screen_copy() {
    std::vector<std::uint16_t> v;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) v.push_back(screen_pixel(x, y));
    return v;
}

// A pixel rewritten with its old value does not count.
int changed_pixels(const std::vector<std::uint16_t>& before) {
    int n = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) n += screen_pixel(x, y) != before[y * 320 + x];
    return n;
}

// Meant for x up to 319 and y up to 239, where red and green fit a byte; blue wraps. (99, 49)
// gives 79, 49, 30.
void picture_colour(int x, int y, Uint8* r, Uint8* g, Uint8* b) {
    *r = static_cast<Uint8>(x * 255 / 319);
    *g = static_cast<Uint8>(y);
    *b = static_cast<Uint8>((x * 3 + y * 5) & 0xFF);
}

SDL_Surface* make_rgb_picture(int w, int h) {
    // Masks that put red, green and blue bytes in that order in memory.
    const bool big = SDL_BYTEORDER == SDL_BIG_ENDIAN;
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, big ? 0xFF0000 : 0x0000FF,
                                          0x00FF00, big ? 0x0000FF : 0xFF0000, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
            picture_colour(x, y, &p[0], &p[1], &p[2]);
        }
    return s;
}

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zarnik-gfx-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp replaces the X's in place, hence the writable, terminated buffer. On failure path_
    // stays empty and the destructor removes nothing.
    if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

WorkingDir::WorkingDir(const std::string& dir) {
    char buf[4096];
    if (getcwd(buf, sizeof(buf))) saved_ = buf;
    if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "can't enter " << dir;
}

WorkingDir::~WorkingDir() {
    if (!saved_.empty() && chdir(saved_.c_str()) != 0)
        ADD_FAILURE() << "can't return to " << saved_;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void copy_file(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    ASSERT_FALSE(ec) << from << " -> " << to << ": " << ec.message();
}

namespace {

bool read_png_file(FILE* fp, PngImage* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here, so both structures are freed in one place.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, fp);
    png_read_info(png, info);
    out->width = static_cast<int>(png_get_image_width(png, info));
    out->height = static_cast<int>(png_get_image_height(png, info));
    // Depth and colour type are taken before the transformations, so they describe the file;
    // channels and row size are taken after png_read_update_info and describe the expanded rows.
    out->bit_depth = png_get_bit_depth(png, info);
    out->color_type = png_get_color_type(png, info);
    out->interlace = png_get_interlace_type(png, info);
    if (out->color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_read_update_info(png, info);
    out->channels = png_get_channels(png, info);
    const size_t rowbytes = png_get_rowbytes(png, info);
    out->data.assign(rowbytes * out->height, 0);
    for (int y = 0; y < out->height; y++) png_read_row(png, &out->data[y * rowbytes], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return out->bit_depth == 8;
}

}  // namespace

bool read_png(const std::string& path, PngImage* out) {
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp) return false;
    bool ok = read_png_file(fp, out);
    fclose(fp);
    return ok;
}
