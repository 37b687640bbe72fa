// Answers around the outputs: the broadcast and record state names, the
// stored stream service name and whether recording shares the stream's encoder.
#include "VEXBasic.h"
#include "main-constants.h"

#include <array>

namespace cfg = vex::config::main;

// The position in the array is the state number, so the order must not change: 4 gives
// "streamStarted". Anything outside 0 to 9 gives a null string.
QString VEXBasic::getStreamStateString(int state)
{
    static const std::array<const char *, 10> names = {
        "readyState",      "broadcastGo",      "canBroadcastState", "streamStarting", "streamStarted",
        "stopBroadcastGo", "canBroadcastStop", "streamStopping",    "streamStopped",  "streamEnd"};
    return state >= 0 && state < int(names.size()) ? QString::fromLatin1(names[size_t(state)]) : QString();
}

// Works like the stream names with seven entries: 3 gives "recordStarted", while -1 and 7 give a
// null string.
QString VEXBasic::getRecordStateString(int state)
{
    static const std::array<const char *, 7> names = {"recordReady",   "canRecord",    "recordStarting",
                                                      "recordStarted", "recordStopGo", "recordStopping",
                                                      "recordStopped"};
    return state >= 0 && state < int(names.size()) ? QString::fromLatin1(names[size_t(state)]) : QString();
}

// Three names are stored in another form; the rest are kept unchanged. The comparison is exact, so
// "twitch - whip" would be stored as it is.
void VEXBasic::setServiceName(const QString &name)
{
    if (name == QLatin1String("Twitch - WHIP"))
        m_serviceName = QStringLiteral("WHIP");
    else if (name == QLatin1String("Twitch - RTMPS"))
        m_serviceName = QStringLiteral("Twitch");
    else if (name == QLatin1String("YouTube"))
        m_serviceName = QStringLiteral("YouTube - RTMPS");
    else
        m_serviceName = name;
}

// The output mode picks the setting that decides, and each mode has its own.
bool VEXBasic::checkRecEncoder()
{
    auto text = [this](const char *section, const char *key) {
        const char *value = Config ? config_get_string(Config, section, key) : nullptr;
        return QString::fromUtf8(value ? value : "");
    };
    // A missing mode, or no Config at all, reads as an empty string and is treated as simple
    // output. There only the exact value "Stream" counts.
    if (text("Output", "Mode").compare(QLatin1String("Advanced"), Qt::CaseInsensitive) != 0)
        return text("SimpleOutput", "RecQuality") == QLatin1String("Stream");
    // In advanced mode without FFmpeg, the encoder name "none" stands for sharing the stream's
    // encoder.
    if (text("AdvOut", "RecType").compare(QLatin1String("FFmpeg"), Qt::CaseInsensitive) != 0)
        return text("AdvOut", "RecEncoder").compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
    return Config && config_get_bool(Config, cfg::kSectionAdvOut, cfg::kFFOutputToFile);
}
