#pragma once
// The analytics of a confirmed properties window: which property the user chose, by source type.
#include <VEXAction.h>

#include <rir/rir.hpp>

#include <vector>

namespace action {

// The entry the properties view stores next to a list property: the text of the chosen item.
inline constexpr const char *PROPERTY_LIST_SELECTED_KEY = "_selected_name";

// Records which property the user chose, by the source type, comparing the settings
// before and after (flags bit 0: report current values even when unchanged).
void CheckPropertyAction(RIRSource source, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void OnGroupChildAdded(std::vector<QString> &names);

// Value readers of the property checks.
QString GetFileExtension(const QString &path);
QString GetMediaPath(RIRData settings);
QString GetURL(RIRData settings);
QString GetDiplayCropMode(RIRData settings);
QString GetScreenCaptureType(RIRData settings, int &type);
QString GetAudioVisulTempName(RIRData settings);
QString GetTextTempName(RIRData settings);
QString GetTimerTempName(RIRData settings);
QString GetMobileOutput(RIRData settings);
QString GetChatTempName(RIRData settings);

// The per-type checks.
void CheckImage(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckColorPanel(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckSlideShow(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckAudio(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags,
                const QString &subject);
void CheckScreenCapture(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckMonitor(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckWindow(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckGame(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckCamera(RIRSource source, const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckDeckLink(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckText(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckMedia(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckBrowser(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckApplicationAudio(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckNDI(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckTextTemp(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckChatSource(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckAudioVirual(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckBackgroundTemp(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckMobileOutput(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckTimer(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);
void CheckViewerCount(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags);

} // namespace action
