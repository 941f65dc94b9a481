// Shared by the graphics tests: a dummy-driver screen, pixel access, test
// pictures, temporary directories and a PNG reader.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Opens SDL (dummy video driver) and a 320 x 240 x 16 double-buffered
// screen; frees the pictures and quits SDL afterwards.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

std::uint16_t screen_pixel(int x, int y);
void set_screen_pixel(int x, int y, std::uint16_t v);
// Fills the screen with a pattern no routine draws, so every write shows.
void fill_screen_pattern();
// A copy of the screen's pixels, row by row.
std::vector<std::uint16_t> screen_copy();
// Pixels of the screen that differ from a copy.
int changed_pixels(const std::vector<std::uint16_t>& before);

// A 24-bit picture in red-green-blue byte order with a known colour per
// pixel (picture_colour); the caller frees it.
SDL_Surface* make_rgb_picture(int w, int h);
void picture_colour(int x, int y, Uint8* r, Uint8* g, Uint8* b);

// A fresh directory under TMPDIR, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& file_name) const { return path_ + "/" + file_name; }

  private:
    std::string path_;
};

// Runs code with the working directory changed, then changes back.
class WorkingDir {
  public:
    explicit WorkingDir(const std::string& dir);
    ~WorkingDir();

  private:
    std::string saved_;
};

bool file_exists(const std::string& path);
void copy_file(const std::string& from, const std::string& to);

struct PngImage {
    int width = 0;
    int height = 0;
    int bit_depth = 0;
    int color_type = 0;
    int interlace = 0;
    int channels = 0;                // samples per pixel after reading
    std::vector<std::uint8_t> data;  // rows of width * channels bytes
    const std::uint8_t* at(int x, int y) const { return &data[(y * width + x) * channels]; }
};

// Reads an 8-bit PNG as stored (palettes expanded); false when it cannot.
bool read_png(const std::string& path, PngImage* out);
