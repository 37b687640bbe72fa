/*
 * Turns the timer's stored settings into the colours, labels and countdown length of a design, and
 * writes a design's defaults back. A colour setting holds a row position in one of three fixed
 * tables, which live in the single VEXColorData object; getColorData looks the position up and
 * pairs it with a contrasting black or white. The design number in kTemplate steers these
 * functions, so it must be stored before they run. kAllSeconds carries the countdown length across
 * a design change: resetCountdownIfNeed splits it into the new design's fields, and getCountTime
 * adds them up again.
 */
#include "timer-designs.h"
#include "timer-source-constants.h"

#include "rir/rir-module.h"

#include <algorithm>

namespace vex::timer {

namespace {

// The leading colon marks a path in the Qt resources. makeTable appends the file name directly, so
// the closing slash must stay.
const QString kImages = QStringLiteral(":/timer-source/resource/images/");

// Names the rows by position: the first becomes "color_0", the next "color_1". Settings store the
// same positions, so inserting or moving a row changes the colour that saved settings and the
// numbers in timerSetSomePartDefault select.
std::vector<ColorData> makeTable(const std::vector<std::pair<const char *, const char *>> &rows)
{
    std::vector<ColorData> out;
    int index = 0;
    for (const auto &[thumb, color] : rows)
        out.push_back({QStringLiteral("color_%1").arg(index++), kImages + thumb, QString::fromLatin1(color)});
    return out;
}

// Resolves a stored position to its colour text. In table 3, position 5 gives "#eda936", while 13
// is one past the last row and gives the first row's "#06f7d8". The fallback needs a table with at
// least one row.
QString colorAt(rir_data_t *settings, const char *key, int table)
{
    const auto &rows = VEXColorData::instance().table(table);
    const long long index = rir_data_get_int(settings, key);
    // A stored index outside the pickers' range falls back to the first entry.
    if (index < 0 || index >= static_cast<long long>(rows.size()))
        return rows.front().color;
    return rows[size_t(index)].color;
}

// Compares in lower case because the tables spell white as "#FFFFFF". A gradient, being a
// comma-separated list, never matches and so counts as not white.
bool isWhite(const QString &color)
{
    return color.toLower() == QLatin1String("#ffffff");
}

} // namespace

VEXColorData &VEXColorData::instance()
{
    // A function-local static is built on the first call, and C++ makes that construction safe
    // against concurrent first calls. The references handed out by table() and sounds() stay valid
    // for as long as this object lives.
    static VEXColorData data;
    return data;
}

VEXColorData::VEXColorData()
{
    m_tables[0] = makeTable({{"img-audiov-color-03.svg", "#06f7d8"},
                             {"img-audiov-color-04.svg", "#01a5f7"},
                             {"img-audiov-color-05.svg", "#3c5fff"},
                             {"img-widget-color-01.svg", "#6fd96f"},
                             {"img-widget-color-04.svg", "#ff4d4d"},
                             {"img-audiov-color-11.svg", "#f61365"},
                             {"img-audiov-color-12.svg", "#fc40ac"},
                             {"img-audiov-color-13.svg", "#db06f6"},
                             {"img-audiov-color-06.svg", "#6940fc"},
                             {"img-widget-color-03.svg", "#293f70"},
                             {"img-widget-color-02.svg", "#009991"},
                             {"img-audiov-color-02.svg", "#000000"},
                             {"img-audiov-color-01.svg", "#FFFFFF"}});
    // The first four rows are gradients: several colours in one string, separated by commas.
    // colorAt returns such a string whole, so DesignData can carry more than one colour in a
    // single field.
    m_tables[1] = makeTable({{"img-widget-color-05.svg", "#F662A5,#7026FD"},
                             {"img-widget-color-06.svg", "#DF83CF,#B385E0,#A084EB,#9691E5,#80C5EE"},
                             {"img-widget-color-07.svg", "#4E7CD4,#5677D5,#5578D5,#4891CD,#33AFBA,#2FBFBA"},
                             {"img-widget-color-08.svg", "#7AFCA5,#ADDE5E,#F7CB55"},
                             {"img-audiov-color-03.svg", "#06f7d8"},
                             {"img-audiov-color-04.svg", "#01a5f7"},
                             {"img-audiov-color-05.svg", "#3c5fff"},
                             {"img-audiov-color-11.svg", "#f61365"},
                             {"img-audiov-color-12.svg", "#fc40ac"},
                             {"img-audiov-color-13.svg", "#db06f6"},
                             {"img-audiov-color-06.svg", "#6940fc"},
                             {"img-audiov-color-02.svg", "#000000"},
                             {"img-audiov-color-01.svg", "#FFFFFF"}});
    m_tables[2] = makeTable({{"img-audiov-color-03.svg", "#06f7d8"},
                             {"img-audiov-color-04.svg", "#01a5f7"},
                             {"img-audiov-color-05.svg", "#3c5fff"},
                             {"img-widget-color-01.svg", "#6fd96f"},
                             {"img-countdown-color-01.svg", "#fef13d"},
                             {"img-countdown-color-02.svg", "#eda936"},
                             {"img-widget-color-04.svg", "#ff4d4d"},
                             {"img-audiov-color-11.svg", "#f61365"},
                             {"img-audiov-color-12.svg", "#fc40ac"},
                             {"img-audiov-color-13.svg", "#db06f6"},
                             {"img-audiov-color-06.svg", "#6940fc"},
                             {"img-audiov-color-02.svg", "#000000"},
                             {"img-audiov-color-01.svg", "#FFFFFF"}});
    // The first entry has an empty file name and stands for no sound. The text keys are string
    // literals, so the plain pointers in SoundData remain valid.
    m_sounds = {{"timer.no.sound.effect", QString()},
                {"timer.classic", "1_Classic.wav"},
                {"timer.digital", "2_Digital.wav"},
                {"timer.buzzer", "3_Buzzer.wav"},
                {"timer.button", "4_Button.wav"},
                {"timer.clapping", "5_Clapping.wav"},
                {"timer.dog", "6_Dog.wav"},
                {"timer.doorbell", "7_Doorbell.wav"},
                {"timer.organ", "8_Organ.wav"},
                {"timer.magic.wand", "9_Magic Wand.wav"},
                {"timer.music.box", "10_Music Box.wav"},
                {"timer.piano", "11_Piano.wav"},
                {"timer.ta-da", "12_Ta-da.wav"},
                {"timer.wave", "13_Wave.wav"}};
}

// Table numbers start at 1 while the array starts at 0. Clamping keeps the access in range: 0
// gives the first table and 7 gives the third.
const std::vector<ColorData> &VEXColorData::table(int index) const
{
    return m_tables[std::clamp(index, 1, 3) - 1];
}

// The empty name of the no-sound entry is refused first, as it would otherwise match that entry.
// The comparison is exact and case-sensitive, so "1_classic.wav" is not accepted for
// "1_Classic.wav".
bool VEXColorData::isSoundFile(const QString &name) const
{
    if (name.isEmpty())
        return false;
    return std::any_of(m_sounds.begin(), m_sounds.end(), [&](const SoundData &s) { return s.file == name; });
}

// Red sits in the lowest byte, so the bytes come out in reverse order: 0x112233 has red 0x33,
// green 0x22 and blue 0x11 and gives "#332211". The top byte is dropped, and each part is padded
// to two digits.
QString colorName(long long value)
{
    const auto v = static_cast<unsigned long long>(value);
    const unsigned red = v & 0xFF, green = (v >> 8) & 0xFF, blue = (v >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'));
}

// In designs 1 and 3 the chosen colour is the background and the text contrasts with it; in 2 and
// 4 the chosen colour is the text and the background contrasts. An unknown design keeps the type
// "basic" with both colours empty.
DesignData getColorData(rir_data_t *settings)
{
    DesignData d;
    switch (rir_data_get_int(settings, kTemplate)) {
    case 0: {
        d.type = "basic";
        d.color = colorName(rir_data_get_int(settings, kFontColor));
        // The background is a nested object holding a colour and a switch. Without the object the
        // colour becomes "#000000" and the background is off. It is released only after both
        // values are read.
        rir_data_t *bg = rir_data_get_obj(settings, kBgColor);
        d.background = colorName(bg ? rir_data_get_int(bg, "color_val") : 0);
        d.hasBackground = bg && rir_data_get_bool(bg, "is_enable");
        rir_data_release(bg);
        break;
    }
    case 1:
        d.type = "round";
        d.background = colorAt(settings, kColors1, 1);
        d.color = isWhite(d.background) ? "#000000" : "#ffffff";
        break;
    case 2:
        d.type = "flip";
        d.color = colorAt(settings, kColors1, 1);
        d.background = isWhite(d.color) ? "#000000" : "#ffffff";
        break;
    case 3:
        d.type = "message";
        d.background = colorAt(settings, kColors2, 2);
        d.color = isWhite(d.background) ? "#000000" : "#ffffff";
        break;
    case 4:
        d.type = "tech";
        d.color = colorAt(settings, kColors2, 2);
        d.background = isWhite(d.color) ? "#000000" : "#ffffff";
        break;
    case 5:
        d.type = "second";
        d.color = colorAt(settings, kColors3, 3);
        d.background = "#ffffff";
        d.hasBackground = false;
        break;
    default:
        break;
    }
    return d;
}

// The split follows getColorData: designs 1 and 3 use the listed colour as background, the others
// as text colour.
QString getColorTitle(int design)
{
    switch (design) {
    case 0:
    case 2:
    case 4:
    case 5:
        return QString::fromUtf8(rir_module_text("timer.text.color"));
    case 1:
    case 3:
        return QString::fromUtf8(rir_module_text("timer.background.color.title"));
    default:
        return {};
    }
}

// Each design group has its own setting keys, so only the fields of the current design count. For
// designs 0 to 3, 1 h 2 min 5 s gives 3600 + 120 + 5 = 3725; an unknown design gives 0.
int getCountTime(rir_data_t *settings)
{
    const long long design = rir_data_get_int(settings, kTemplate);
    if (design >= 0 && design <= 3)
        return int(rir_data_get_int(settings, kHmsHour) * 3600 + rir_data_get_int(settings, kHmsMin) * 60 +
                   rir_data_get_int(settings, kHmsSecond));
    if (design == 4)
        return int(rir_data_get_int(settings, kMsMin) * 60 + rir_data_get_int(settings, kMsSecond));
    if (design == 5)
        return int(rir_data_get_int(settings, kSSecond));
    return 0;
}

// Overwrites texts, font, colours and opacity with the defaults. It reads kTemplate for the colour
// positions, so the design must be stored beforehand. The countdown fields are left alone.
void timerSetSomePartDefault(rir_data_t *settings)
{
    rir_data_set_string(settings, kTextCurrent, rir_module_text("timer.current.type.text"));
    rir_data_set_string(settings, kTextStream, rir_module_text("timer.stream.type.text"));
    rir_data_set_string(settings, kTextStart, rir_module_text("timer.timer.type.text.start"));
    rir_data_set_string(settings, kTextStop, rir_module_text("timer.timer.type.text.stop"));
    rir_data_set_string(settings, kTextStopwatch, rir_module_text("timer.stopwatch.type.text"));

    // The local reference is released once the object has been handed to the settings; the
    // background object below follows the same pattern.
    rir_data_t *font = rir_data_create();
    rir_data_set_string(font, "font-family", "Apple SD Gothic Neo");
    rir_data_set_string(font, "font-weight", "Bold");
    rir_data_set_obj(settings, kFont, font);
    rir_data_release(font);
    rir_data_set_int(settings, kFontColor, 0xFFFFFF);
    rir_data_t *bg = rir_data_create();
    rir_data_set_int(bg, "color_val", 0);
    rir_data_set_bool(bg, "is_enable", false);
    rir_data_set_obj(settings, kBgColor, bg);
    rir_data_release(bg);

    const long long design = rir_data_get_int(settings, kTemplate);
    // These are row positions: design 1 starts with "#3c5fff" from row 2, other designs with
    // "#ff4d4d" from row 4. Reordering the tables changes these defaults.
    rir_data_set_int(settings, kColors1, design == 1 ? 2 : 4);
    rir_data_set_int(settings, kColors2, design == 3 ? 1 : 2);
    rir_data_set_int(settings, kColors3, 5);
    rir_data_set_int(settings, kOpacity, 100);
    // Designs 4 and 5 work only as a countdown, and uiPageCheckVisible disables the other types
    // for them, so a type kept from another design must not survive here.
    if (design == 4 || design == 5)
        rir_data_set_int(settings, kTimerType, kCountdown);
}

// Spreads kAllSeconds over the fields of the current design. A length that the design cannot show
// is limited or replaced: 3725 becomes 1:02:05 in design 0, but one minute in design 4 and 60
// seconds in design 5.
void resetCountdownIfNeed(rir_data_t *settings)
{
    long long s = rir_data_get_int(settings, kAllSeconds);
    const long long design = rir_data_get_int(settings, kTemplate);
    if (design >= 0 && design <= 3) {
        // 359999 is 99:59:59, the largest value the three fields can hold.
        s = std::min<long long>(std::max<long long>(s, 0), 359999);
        rir_data_set_int(settings, kHmsHour, s / 3600);
        rir_data_set_int(settings, kHmsMin, (s % 3600) / 60);
        rir_data_set_int(settings, kHmsSecond, s % 60);
    } else if (design == 4) {
        if (s < 3600) {
            rir_data_set_int(settings, kMsMin, s / 60);
            rir_data_set_int(settings, kMsSecond, s % 60);
        } else {
            rir_data_set_int(settings, kMsMin, 1);
            rir_data_set_int(settings, kMsSecond, 0);
        }
    } else if (design == 5) {
        rir_data_set_int(settings, kSSecond, s < 1000 ? s : 60);
    } else {
        rir_data_set_int(settings, kAllSeconds, 0);
        return;
    }
    // Writing the sum back keeps kAllSeconds equal to the fields when the length was cut. After
    // 3725 was replaced by one minute it holds 60, so a switch back to design 0 shows 0:01:00.
    rir_data_set_int(settings, kAllSeconds, getCountTime(settings));
}

} // namespace vex::timer
