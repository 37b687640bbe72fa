#pragma once
// The timer's six designs: their colour tables, the end sounds, the design data that the
// page's settings message carries, the design defaults and the countdown length.
#include "rir/rir-data.h"

#include <QString>

#include <vector>

namespace vex::timer {

struct ColorData
{
    QString name, thumbnail, color;
};

struct SoundData
{
    const char *textKey;
    QString file;
};

// The four tables, filled once on first use.
class VEXColorData
{
public:
    static VEXColorData &instance();
    const std::vector<ColorData> &table(int index) const; // 1 to 3
    const std::vector<SoundData> &sounds() const { return m_sounds; }
    // A file name of the sound list; anything else (a path, an unknown name) is refused.
    bool isSoundFile(const QString &name) const;

private:
    VEXColorData();
    std::vector<ColorData> m_tables[3];
    std::vector<SoundData> m_sounds;
};

struct DesignData
{
    QString type = "basic";
    QString color, background;
    bool hasBackground = true;
};

DesignData getColorData(rir_data_t *settings);
// The label of the colour list of a design; empty for another number.
QString getColorTitle(int design);
// The countdown length in seconds by the design's fields.
int getCountTime(rir_data_t *settings);
void timerSetSomePartDefault(rir_data_t *settings);
void resetCountdownIfNeed(rir_data_t *settings);
// "#rrggbb" of a colour in the core's layout (alpha, blue, green, red from the top byte).
QString colorName(long long value);

} // namespace vex::timer
