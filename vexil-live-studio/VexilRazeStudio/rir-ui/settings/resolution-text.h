#pragma once
// Canvas sizes as the Video page writes and reads them ("1920x1080"), the
// scaled sizes offered for a canvas and the reduced aspect ratio of a size.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Width and height of a canvas that the settings accept.
constexpr unsigned kMinResolution = 32;
constexpr unsigned kMaxResolution = 16384;

// The width, "x" and the height in decimal.
std::string ResString(unsigned cx, unsigned cy);

// Parses a width, "x" (either case) and a height, blanks around each allowed.
// A text of that form with a number outside 32..16384 (however many digits
// it has) sets both outputs to 0; every other text leaves them undefined.
bool ConvertResText(const char *text, unsigned &cx, unsigned &cy);

struct VEXDownscale
{
    // The scaled size offered for the canvas.
    unsigned cx = 0;
    unsigned cy = 0;
    // The same factor applied to the previous output (the rescale lists).
    unsigned rescaleCX = 0;
    unsigned rescaleCY = 0;
};

// One entry per downscale factor, largest first, for a canvas of cx x cy
// whose previous output was ocx x ocy; closest is the index of the entry
// whose pixel count comes nearest to the previous output's (the first on a tie).
std::vector<VEXDownscale> vex_downscales(unsigned cx, unsigned cy, unsigned ocx, unsigned ocy, size_t &closest);

// Whether two sizes have the same shape, as the output list decides whether
// it keeps the previous output.
bool vex_same_aspect(unsigned cx, unsigned cy, unsigned ocx, unsigned ocy);

// The width and height divided by their greatest common divisor; 8:5 reads 16:10.
std::pair<unsigned, unsigned> vex_reduced_aspect(unsigned cx, unsigned cy);
