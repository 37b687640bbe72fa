// Canvas size texts, the downscale factors and aspect ratios of the Video page.
#include "resolution-text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

constexpr double kDownscaleFactors[] = {1.0,  1.25, 1.3333333333333333, 1.5, 1.6666666666666667, 1.75, 2.0, 2.25, 2.5,
                                        2.75, 3.0};

void skipBlanks(const char *&at)
{
    // The cast matters because isspace is undefined for negative char values.
    while (*at && std::isspace(static_cast<unsigned char>(*at)))
        ++at;
}

// Reads a run of digits without converting more of it than a valid size can
// hold: a longer run is out of range, never a wrapped value.
bool readNumber(const char *&at, unsigned &value, bool &inRange)
{
    if (!std::isdigit(static_cast<unsigned char>(*at)))
        return false;
    // Leading zeros don't count as digits, but the last one stays: "0001920" reads as 1920 and
    // "000" as 0.
    while (*at == '0' && std::isdigit(static_cast<unsigned char>(at[1])))
        ++at;
    const char *start = at;
    while (std::isdigit(static_cast<unsigned char>(*at)))
        ++at;
    const size_t digits = size_t(at - start);
    // Still returns true, so the caller goes on checking the rest of the text. Five digits at most
    // reach the loop below, which cannot overflow.
    if (digits > 5) {
        inRange = false;
        value = 0;
        return true;
    }
    unsigned number = 0;
    for (const char *digit = start; digit != at; ++digit)
        number = number * 10 + unsigned(*digit - '0');
    value = number;
    if (number < kMinResolution || number > kMaxResolution)
        inRange = false;
    return true;
}

// Truncates, then drops to a multiple: 1080 / 1.75 = 617.14 gives 617, then 616 for a multiple of
// 2.
unsigned downTo(double value, unsigned multiple)
{
    const auto whole = unsigned(value);
    return whole - whole % multiple;
}

} // namespace

std::string ResString(unsigned cx, unsigned cy)
{
    return std::to_string(cx) + "x" + std::to_string(cy);
}

// Accepts blanks around both numbers and the x. Malformed text leaves cx and cy untouched, while
// well-formed text with a size out of range sets both to 0; either way the result is false.
bool ConvertResText(const char *text, unsigned &cx, unsigned &cy)
{
    if (!text)
        return false;
    const char *at = text;
    bool inRange = true;
    unsigned width = 0;
    unsigned height = 0;
    skipBlanks(at);
    if (!readNumber(at, width, inRange))
        return false;
    skipBlanks(at);
    if (*at != 'x' && *at != 'X')
        return false;
    ++at;
    skipBlanks(at);
    if (!readNumber(at, height, inRange))
        return false;
    skipBlanks(at);
    if (*at)
        return false;
    if (!inRange) {
        cx = 0;
        cy = 0;
        return false;
    }
    cx = width;
    cy = height;
    return true;
}

// Lists one entry per factor, and closest is the index of the entry whose pixel count is nearest
// to ocx x ocy. For a 1920x1080 canvas and a 1280x720 output, factor 1.5 matches exactly, so
// closest is 3.
std::vector<VEXDownscale> vex_downscales(unsigned cx, unsigned cy, unsigned ocx, unsigned ocy, size_t &closest)
{
    std::vector<VEXDownscale> list;
    const long long wanted = (long long)ocx * ocy;
    long long bestDistance = -1;
    closest = 0;
    for (double factor : kDownscaleFactors) {
        VEXDownscale entry;
        entry.cx = downTo(cx / factor, 4);
        entry.cy = downTo(cy / factor, 2);
        entry.rescaleCX = downTo(ocx / factor, 2);
        entry.rescaleCY = downTo(ocy / factor, 2);
        const long long distance = std::llabs((long long)entry.cx * entry.cy - wanted);
        // The strict comparison keeps the earlier, less reduced entry on a tie.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            closest = list.size();
        }
        list.push_back(entry);
    }
    return list;
}

bool vex_same_aspect(unsigned cx, unsigned cy, unsigned ocx, unsigned ocy)
{
    if (!cy || !ocy)
        return false;
    // The tolerance absorbs rounded sizes: 1366x768 (1.7786) matches 1920x1080 (1.7778), but
    // 1920x1200 (1.6) does not.
    return std::fabs(float(cx) / float(cy) - float(ocx) / float(ocy)) <= 0.01f;
}

std::pair<unsigned, unsigned> vex_reduced_aspect(unsigned cx, unsigned cy)
{
    // The divisor is 0 only when both sizes are 0.
    const unsigned divisor = std::gcd(cx, cy);
    if (!divisor)
        return {cx, cy};
    std::pair<unsigned, unsigned> ratio{cx / divisor, cy / divisor};
    // 1920x1200 reduces by 240 to 8:5 and is returned as the customary 16:10.
    if (ratio.first == 8 && ratio.second == 5)
        ratio = {16, 10};
    return ratio;
}
