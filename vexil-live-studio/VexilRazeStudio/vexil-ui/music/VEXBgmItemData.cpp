/*
 * Turns a catalogue item into a play-list entry by reading the title, the producer and, for each
 * cut, a URL and a length nested under the item's properties. The cut numbers 0 to 3 tie
 * everything together: the table, the setters, the getters and durationType use the same
 * numbering, so a change to it has to reach all of them.
 */
#include "VEXBgmItemData.h"
#include "VEXBgmDataViewManager.h"

#include <QVariant>

namespace {
// The order of the rows does not matter, since each carries its own type number.
constexpr struct
{
    const char *name;
    int type;
} kCuts[] = {{"duration60SecondsMusicInfo", 2},
             {"duration15SecondsMusicInfo", 0},
             {"duration30SecondsMusicInfo", 1},
             {"durationFullMusicInfo", 3}};
} // namespace

VEXBgmItemData::VEXBgmItemData(const QString &groupId, const vex::rsm::Item &source) : item(source), group(groupId)
{
    title = item.attr(QStringLiteral("title"), QVariant()).toString();
    producer = item.attr(QStringLiteral("producer"), QVariant()).toString();
    // A new catalogue entry starts on the full song.
    durationType = 3;
    for (const auto &cut : kCuts) {
        const QString name = QString::fromLatin1(cut.name);
        SetUrl(item.attr(QList<QString>{"properties", name, "url"}, QVariant()).toString(), cut.type);
        // An invalid value converts to 0 here and to an empty string for the URL.
        SetDuration(cut.type, item.attr(QList<QString>{"properties", name, "duration"}, QVariant()).toInt());
    }
}

void VEXBgmItemData::SetUrl(const QString &url, int type)
{
    switch (type) {
    case 0:
        url15Seconds = url;
        break;
    case 1:
        url30Seconds = url;
        break;
    case 2:
        url60Seconds = url;
        break;
    default:
        urlFull = url;
        break;
    }
}

void VEXBgmItemData::SetDuration(int type, int seconds)
{
    switch (type) {
    case 0:
        duration15Seconds = seconds;
        break;
    case 1:
        duration30Seconds = seconds;
        break;
    case 2:
        duration60Seconds = seconds;
        break;
    default:
        durationFull = seconds;
        break;
    }
}

QString VEXBgmItemData::GetUrl(int type) const
{
    switch (type) {
    case 0:
        return url15Seconds;
    case 1:
        return url30Seconds;
    case 2:
        return url60Seconds;
    // A default-constructed entry has durationType -1 and so lands here too, as in the other three
    // switches.
    default:
        return urlFull;
    }
}

int VEXBgmItemData::GetDuration(int type) const
{
    switch (type) {
    case 0:
        return duration15Seconds;
    case 1:
        return duration30Seconds;
    case 2:
        return duration60Seconds;
    default:
        return durationFull;
    }
}

QString VEXBgmItemData::GetKey() const
{
    // Entries with equal title and cut share a key, whatever their group or producer: "Dawn" in
    // the 15 second cut gives "Dawn0".
    return title + QString::number(durationType);
}

QString VEXBgmItemData::ConvertIntToTimeString(int seconds)
{
    return VEXBgmDataViewManager::ConvertIntToTimeString(seconds);
}

void vex_bgm_register_meta_types()
{
    // The static's initializer runs on the first call only, so repeated calls cost nothing.
    static const bool registered = [] {
        qRegisterMetaType<VEXBgmItemData>("VEXBgmItemData");
        qRegisterMetaType<QList<VEXBgmItemData>>("QList<VEXBgmItemData>");
        qRegisterMetaType<MediaStatus>("MediaStatus");
        qRegisterMetaType<DropIndicator>("DropIndicator");
        qRegisterMetaType<RowStatus>("RowStatus");
        return true;
    }();
    (void)registered;
}
