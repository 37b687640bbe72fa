// Which property a user chose when confirming a source's properties, by source type.
#include "VEXAction-properties.h"

#include <rir/rir-data.h>
#include <rir/rir-source-info.h>
#include <rir/rir-source.h>

#include <QStringList>
#include <QUrl>

#include <cstring>

namespace action {
namespace {

// Bit 0 of flags: a check that honours it reports the current value even when it equals the old
// one. The other conditions of that check, such as a non-empty value, still apply.
constexpr unsigned kReportCurrent = 1u;

// Null settings read as empty text here, as 0 in intOf and as false in boolOf, so the checks can
// compare old and new without testing for null. Against missing old settings a non-empty new text
// counts as changed.
QString textOf(RIRData settings, const char *name)
{
    return settings ? QString::fromUtf8(rir_data_get_string(settings, name)) : QString();
}

long long intOf(RIRData settings, const char *name)
{
    return settings ? rir_data_get_int(settings, name) : 0;
}

bool boolOf(RIRData settings, const char *name)
{
    return settings ? rir_data_get_bool(settings, name) : false;
}

// Callers keep the result in an RIRData and release nothing themselves. Null settings give a null
// object, which textOf accepts in turn.
RIRData objOf(RIRData settings, const char *name)
{
    if (!settings)
        return RIRData();
    return RIRDataAutoRelease(rir_data_get_obj(settings, name));
}

// A list setting holds an id or a number; the name of the chosen entry is read from a second
// setting, whose key is the property with PROPERTY_LIST_SELECTED_KEY appended.
QString selectedName(RIRData settings, const char *property)
{
    const QByteArray key = QByteArray(property) + PROPERTY_LIST_SELECTED_KEY;
    return textOf(settings, key.constData());
}

// Exact, case-sensitive match. A null id matches nothing, so the checks built on it return without
// a record.
bool is(const char *sourceId, std::initializer_list<const char *> ids)
{
    for (const char *id : ids) {
        if (sourceId && std::strcmp(sourceId, id) == 0)
            return true;
    }
    return false;
}

// The three records of one reported value.
void report(const char *sourceId, const char *eventWord, const QString &subject, const char *outcome,
            const char *propType, const QString &value)
{
    const QByteArray text = value.toUtf8();
    SendActionToSylo(sourceId, eventWord, text.constData());
    SendActionLog(ActionInfo(QStringLiteral("button"), subject, QString::fromUtf8(outcome), value));
    SendPropToSylo(sourceId, propType, text.constData());
}

// Sends the property record alone, for values that get no edit or mode event.
void propertyLine(const char *sourceId, const char *propType, const QString &value)
{
    SendPropToSylo(sourceId, propType, value.toUtf8().constData());
}

// A network address without its user, query and fragment, where tokens and keys travel.
QString withoutCredentials(const QString &address)
{
    const QUrl url(address);
    // What is not a network address, such as a local path, comes back unchanged. A network address
    // keeps its scheme, host, port and path.
    if (!url.isValid() || url.scheme().isEmpty() || url.isLocalFile() || url.host().isEmpty())
        return address;
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// A media input's extension; a network input without one is reported by scheme and host only,
// since the rest of such an address may be a stream key.
QString mediaExtension(const QString &path)
{
    const QString extension = GetFileExtension(path);
    // GetFileExtension returns its argument when it finds no extension, so a difference means that
    // one was found: a path ending in clip.mp4 leaves here as .mp4.
    if (extension != path)
        return extension;
    const QUrl url(path);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() && !url.isLocalFile())
        return url.scheme() + QStringLiteral("://") + url.host();
    return extension;
}

// The second pass encodes the percent signs of the first: a space becomes %20, then %2520. A
// reader who decodes once therefore still gets an encoded address. The output is pure ASCII, so
// fromLatin1 loses nothing.
QString percentEncodedTwice(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(QUrl::toPercentEncoding(text))));
}

// The position in names is the stored number, so reordering a caller's list changes what is
// reported. The range is tested on the 64-bit value, before the cast to int; a number outside it
// gives an empty name, which the checks leave unreported.
QString templateName(long long value, const QStringList &names)
{
    return value >= 0 && value < names.size() ? names.at(int(value)) : QString();
}

} // namespace

// Returns the last dot and what follows if that is one to four characters, else the whole input.
// For clip.mp4 the size is 8 and the dot sits at 4, so 8 - 4 - 1 = 3 characters follow and .mp4 is
// returned; notes.backup has 6 after the dot and comes back whole, as does a name ending in a dot.
QString GetFileExtension(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    const qsizetype following = path.size() - dot - 1;
    return following >= 1 && following <= 4 ? path.mid(dot) : path;
}

// The flag chooses the key, so switching between file and network input counts as a change when
// the two texts differ.
QString GetMediaPath(RIRData settings)
{
    return textOf(settings, boolOf(settings, "is_local_file") ? "local_file" : "input");
}

QString GetURL(RIRData settings)
{
    return textOf(settings, boolOf(settings, "is_local_file") ? "local_file" : "url");
}

QString GetDiplayCropMode(RIRData settings)
{
    return templateName(intOf(settings, "crop_mode"),
                        {QStringLiteral("None"), QStringLiteral("Manual"), QStringLiteral("To window"),
                         QStringLiteral("To window and manual")});
}

// An unknown number gives type 0, the same as Display Capture; only the empty name tells the two
// apart. CheckScreenCapture reports the name as the method and uses the type to choose which
// setting to look at.
QString GetScreenCaptureType(RIRData settings, int &type)
{
    const long long value = intOf(settings, "type");
    const QString name = templateName(value, {QStringLiteral("Display Capture"), QStringLiteral("Window Capture"),
                                              QStringLiteral("Application Capture")});
    type = name.isEmpty() ? 0 : int(value);
    return name;
}

QString GetAudioVisulTempName(RIRData settings)
{
    return templateName(intOf(settings, "visualizer_template_list"),
                        {QStringLiteral("basic bar"), QStringLiteral("fillet bar"), QStringLiteral("linear bar"),
                         QStringLiteral("gradient bar")});
}

// The template's number as text. It is never empty, so reportChanged reports a change to 0 as
// well.
QString GetTextTempName(RIRData settings)
{
    return QString::number(intOf(settings, "textmotion.template.list"));
}

QString GetTimerTempName(RIRData settings)
{
    return templateName(intOf(settings, "template_list"), {QStringLiteral("basic"), QStringLiteral("round"),
                                                           QStringLiteral("flip"), QStringLiteral("message")});
}

QString GetMobileOutput(RIRData settings)
{
    return templateName(intOf(settings, "output"),
                        {QStringLiteral("all"), QStringLiteral("video"), QStringLiteral("audio")});
}

// Number 0 has no name, so a change to it is not reported; 3 gives Style 3.
QString GetChatTempName(RIRData settings)
{
    const long long value = intOf(settings, "ChatSource.Template");
    return value == 0 ? QString() : QStringLiteral("Style %1").arg(value);
}

// Compares whole paths but reports the extension, so going from one .png to another is a change
// with the value .png. The flags parameter is unnamed: an unchanged image is not reported,
// whatever the caller asks.
void CheckImage(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    if (!is(sourceId, {"image_source"}))
        return;
    const QString file = textOf(newSettings, "file");
    if (file != textOf(oldSettings, "file") && !file.isEmpty())
        report(sourceId, "editEvent", QStringLiteral("image"), "confirmed", "file", GetFileExtension(file));
}

void CheckColorPanel(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!is(sourceId, {"color_source"}))
        return;
    // The cast to 32 bits makes a negative and a positive spelling of one colour equal: -16776961
    // and 4278190335 both become FF0000FF. The digits are not padded, so 255 is reported as
    // ABGR#FF.
    const auto color = quint32(intOf(newSettings, "color"));
    if ((flags & kReportCurrent) || color != quint32(intOf(oldSettings, "color")))
        report(sourceId, "editEvent", QStringLiteral("colorPanel"), "confirmed", "color",
               QStringLiteral("ABGR#") + QString::number(color, 16).toUpper());
}

void CheckSlideShow(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    if (!is(sourceId, {"slideshow"}))
        return;
    const QString transition = textOf(newSettings, "transition");
    // A difference in case alone is no change.
    if (transition.compare(textOf(oldSettings, "transition"), Qt::CaseInsensitive) != 0 && !transition.isEmpty())
        propertyLine(sourceId, "transition", transition);
    const long long speed = intOf(newSettings, "transition_speed");
    // Zero is taken as not set, here and for the slide time, so a change to 0 sends nothing.
    if (speed != intOf(oldSettings, "transition_speed") && speed != 0)
        propertyLine(sourceId, "transitionSpeed", QString::number(speed));
    const long long slideTime = intOf(newSettings, "slide_time");
    if (slideTime != intOf(oldSettings, "slide_time") && slideTime != 0)
        propertyLine(sourceId, "timeBetweenSlides", QString::number(slideTime));
}

// Serves inputs and outputs; the caller's subject tells them apart in the action log. The device
// id decides whether something changed while the entry's name is reported, so a new device with
// the same name still counts.
void CheckAudio(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags,
                const QString &subject)
{
    if (!is(sourceId, {"coreaudio_input_capture", "coreaudio_output_capture", "sck_audio_capture"}))
        return;
    const QString device = textOf(newSettings, "device_id");
    if (((flags & kReportCurrent) || device != textOf(oldSettings, "device_id")) && !device.isEmpty())
        report(sourceId, "editEvent", subject, "confirmed", "audioDeviceName", selectedName(newSettings, "device_id"));
}

void CheckScreenCapture(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    if (!is(sourceId, {"screen_capture"}))
        return;
    int oldType = 0;
    int newType = 0;
    const QString oldName = GetScreenCaptureType(oldSettings, oldType);
    const QString newName = GetScreenCaptureType(newSettings, newType);
    if (newName != oldName && !newName.isEmpty())
        propertyLine(sourceId, "captureMethod", newName);
    // Only the setting that belongs to the new type is looked at, and it is compared with its own
    // old value. Going from display (0) to window (1) with the same window number already stored
    // therefore reports captureMethod and no window.
    if (newType == 2) {
        const QString application = textOf(newSettings, "application");
        if (application != textOf(oldSettings, "application") && !application.isEmpty())
            propertyLine(sourceId, "application", application);
    } else if (newType == 1) {
        const long long window = intOf(newSettings, "window");
        // Negative numbers are left out; 0 is reported, for a window as for a display below.
        if (window != intOf(oldSettings, "window") && window >= 0)
            propertyLine(sourceId, "window", selectedName(newSettings, "window"));
    } else {
        const long long display = intOf(newSettings, "display");
        if (display != intOf(oldSettings, "display") && display >= 0)
            propertyLine(sourceId, "display", selectedName(newSettings, "display"));
    }
}

void CheckMonitor(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!is(sourceId, {"display_capture"}))
        return;
    const QString cropMode = GetDiplayCropMode(newSettings);
    if (((flags & kReportCurrent) || cropMode != GetDiplayCropMode(oldSettings)) && !cropMode.isEmpty())
        report(sourceId, "modeEvent", QStringLiteral("monitor"), "modeSelected", "cropMethod", cropMode);
    // Displays are compared by number but reported by name, and an empty name sends nothing. The
    // log entry and the property line are sent one by one, since report would add an event record
    // for the display.
    if ((flags & kReportCurrent) || intOf(newSettings, "display") != intOf(oldSettings, "display")) {
        const QString display = selectedName(newSettings, "display");
        if (!display.isEmpty()) {
            SendActionLog(
                ActionInfo(QStringLiteral("button"), QStringLiteral("monitor"), QStringLiteral("confirmed"), display));
            propertyLine(sourceId, "display", display);
        }
    }
}

void CheckWindow(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    if (!is(sourceId, {"window_capture"}))
        return;
    // A number turned to text is never empty, so a change to window 0 is reported too. The number
    // itself is sent, not the window's name.
    const QString window = QString::number(intOf(newSettings, "window"));
    if (window != QString::number(intOf(oldSettings, "window")))
        report(sourceId, "editEvent", QStringLiteral("window"), "confirmed", "window", window);
}

void CheckGame(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!is(sourceId, {"syphon-input"}))
        return;
    const QString uuid = textOf(newSettings, "uuid");
    if (((flags & kReportCurrent) || uuid != textOf(oldSettings, "uuid")) && !uuid.isEmpty())
        report(sourceId, "modeEvent", QStringLiteral("game"), "modeSelected", "source", uuid);
    // kReportCurrent does not reach this switch: it is reported when it flips and at no other
    // time.
    const bool transparency = boolOf(newSettings, "allow_transparency");
    if (transparency != boolOf(oldSettings, "allow_transparency"))
        report(sourceId, "editEvent", QStringLiteral("game"), "confirmed", "allowTransparency",
               transparency ? QStringLiteral("true") : QStringLiteral("false"));
}

void CheckCamera(RIRSource, const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!is(sourceId, {"av_capture_input", "macos-avcapture", "macos-avcapture-fast"}))
        return;
    const QString device = textOf(newSettings, "device");
    if (((flags & kReportCurrent) || device != textOf(oldSettings, "device")) && !device.isEmpty())
        report(sourceId, "editEvent", QStringLiteral("videoCaptureDevice"), "confirmed", "cameraDeviceName",
               selectedName(newSettings, "device"));
}

void CheckDeckLink(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!is(sourceId, {"decklink-input"}))
        return;
    // The hash decides whether the device changed; the chosen entry's name is what gets reported.
    const QString device = textOf(newSettings, "device_hash");
    if (((flags & kReportCurrent) || device != textOf(oldSettings, "device_hash")) && !device.isEmpty())
        propertyLine(sourceId, "deviceName", selectedName(newSettings, "device_hash"));
}

void CheckText(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    if (!is(sourceId, {"text_ft2_source"}))
        return;
    const QString text = textOf(newSettings, "text");
    if (text != textOf(oldSettings, "text") && !text.isEmpty()) {
        SendActionLog(ActionInfo(QStringLiteral("button"), QStringLiteral("text"), QStringLiteral("confirmed"), text));
        propertyLine(sourceId, "text", text);
    }
    const RIRData newFont = objOf(newSettings, "font");
    if (!newFont)
        return;
    // Without an old font the new face is reported as it is. With one, both faces have to be known
    // and differ: Serif to Mono sends Mono, an empty old face sends nothing. A change of size or
    // style alone is ignored.
    const RIRData oldFont = objOf(oldSettings, "font");
    QString candidate;
    if (!oldFont) {
        candidate = textOf(newFont, "face");
    } else {
        const QString oldFace = textOf(oldFont, "face");
        const QString newFace = textOf(newFont, "face");
        if (!oldFace.isEmpty() && !newFace.isEmpty() && oldFace != newFace)
            candidate = newFace;
    }
    if (!candidate.isEmpty())
        propertyLine(sourceId, "fontFamily", candidate);
}

void CheckMedia(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    if (!is(sourceId, {"ffmpeg_source"}))
        return;
    const QString path = GetMediaPath(newSettings);
    if (path != GetMediaPath(oldSettings) && !path.isEmpty())
        report(sourceId, "editEvent", QStringLiteral("video"), "confirmed", "mediaFile", mediaExtension(path));
}

void CheckBrowser(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!is(sourceId, {"browser_source"}))
        return;
    const QString address = GetURL(newSettings);
    // The full address is compared, so a new query alone counts as a change although the reported
    // value of a network address stays the same. Credentials are removed before the encoding,
    // because an encoded address no longer parses into host and query.
    if (((flags & kReportCurrent) || address != GetURL(oldSettings)) && !address.isEmpty())
        report(sourceId, "editEvent", QStringLiteral("web"), "confirmed", "url",
               percentEncodedTwice(withoutCredentials(address)));
}

void CheckApplicationAudio(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!is(sourceId, {"wasapi_process_output_capture"}))
        return;
    const QString window = textOf(newSettings, "window");
    // The window setting is text here, not a number as in CheckWindow, so it can be empty and is
    // then left out.
    if (((flags & kReportCurrent) || window != textOf(oldSettings, "window")) && !window.isEmpty())
        propertyLine(sourceId, "window", selectedName(newSettings, "window"));
}

namespace {

// The product checks: one value, reported when it changed (and, unless said, is not empty).
void reportChanged(const char *sourceId, const QString &oldValue, const QString &newValue, const QString &subject,
                   const char *propType, bool evenEmpty = false)
{
    // Old and new arrive in the form to be reported, so two stored numbers that both lack a name
    // are no change.
    if (newValue != oldValue && (evenEmpty || !newValue.isEmpty()))
        report(sourceId, "editEvent", subject, "confirmed", propType, newValue);
}

} // namespace

// From here on the checks do not compare sourceId; they rely on CheckPropertyAction to call them
// for the right icon type. They also leave kReportCurrent aside and report changes only.
void CheckNDI(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    reportChanged(sourceId, textOf(oldSettings, "ndi_source_name"), textOf(newSettings, "ndi_source_name"),
                  QStringLiteral("NDI™ Source"), "sourceName");
}

void CheckTextTemp(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    reportChanged(sourceId, GetTextTempName(oldSettings), GetTextTempName(newSettings), QStringLiteral("Text Template"),
                  "templateId");
}

void CheckChatSource(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    reportChanged(sourceId, GetChatTempName(oldSettings), GetChatTempName(newSettings), QStringLiteral("VEXIL Chat"),
                  "templateName");
}

// A template number outside 0 to 3 has no name and goes unreported.
void CheckAudioVirual(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    reportChanged(sourceId, GetAudioVisulTempName(oldSettings), GetAudioVisulTempName(newSettings),
                  QStringLiteral("Audio Visualizer"), "templateName");
}

void CheckBackgroundTemp(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    reportChanged(sourceId, textOf(oldSettings, "item_id"), textOf(newSettings, "item_id"),
                  QStringLiteral("Background Template"), "templateId");
}

void CheckMobileOutput(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    reportChanged(sourceId, GetMobileOutput(oldSettings), GetMobileOutput(newSettings), QStringLiteral("vexilMobile"),
                  "outputType");
}

void CheckTimer(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    reportChanged(sourceId, GetTimerTempName(oldSettings), GetTimerTempName(newSettings), QStringLiteral("timer"),
                  "templateName");
}

// Compares the numbers themselves and calls report directly; 0 is not treated as unset, so a
// change to it is reported.
void CheckViewerCount(const char *sourceId, RIRData oldSettings, RIRData newSettings, unsigned int)
{
    const long long before = intOf(oldSettings, "viewercount.template");
    const long long after = intOf(newSettings, "viewercount.template");
    if (before != after)
        report(sourceId, "editEvent", QStringLiteral("Viewer Count"), "confirmed", "templateId",
               QString::number(after));
}

void CheckPropertyAction(RIRSource source, RIRData oldSettings, RIRData newSettings, unsigned int flags)
{
    if (!source || !oldSettings || !newSettings)
        return;
    const char *id = rir_source_get_unversioned_id(source);
    // The icon type is looked up with the full id, while the checks get the unversioned one, so
    // versions of one source type share a check. The cast to a plain number lets one switch hold
    // the labels of both families, RIR_ICON_TYPE and VEX_ICON_TYPE.
    switch (unsigned(rir_source_get_icon_type(rir_source_get_id(source)))) {
    case RIR_ICON_TYPE_IMAGE:
        CheckImage(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_COLOR:
        CheckColorPanel(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_SLIDESHOW:
        CheckSlideShow(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_AUDIO_INPUT:
        CheckAudio(id, oldSettings, newSettings, flags, QStringLiteral("audioCaptureDevice"));
        break;
    case RIR_ICON_TYPE_AUDIO_OUTPUT:
        CheckAudio(id, oldSettings, newSettings, flags, QStringLiteral("Audio Output Capture"));
        break;
    case RIR_ICON_TYPE_DESKTOP_CAPTURE:
        // Two source types share this icon. Both checks run, but each returns at once unless the
        // id is its own, so at most one reports.
        CheckScreenCapture(id, oldSettings, newSettings, flags);
        CheckMonitor(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_WINDOW_CAPTURE:
        CheckWindow(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_GAME_CAPTURE:
        CheckGame(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_CAMERA:
    case VEX_ICON_TYPE_CAPTURE_CARD:
        // Cameras and capture cards take the same path: the id, not the icon, decides which of the
        // two checks acts.
        CheckCamera(source, id, oldSettings, newSettings, flags);
        CheckDeckLink(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_TEXT:
        CheckText(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_MEDIA:
        CheckMedia(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_BROWSER:
        CheckBrowser(id, oldSettings, newSettings, flags);
        break;
    case RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT:
        CheckApplicationAudio(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_NDI:
        CheckNDI(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_TEXT_TEMPLATE:
        CheckTextTemp(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_CHAT:
        CheckChatSource(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_AUDIO_VISUALIZER:
        CheckAudioVirual(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_VIRTUAL_BACKGROUND:
        CheckBackgroundTemp(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_MOBILE:
        CheckMobileOutput(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_TIMER:
        CheckTimer(id, oldSettings, newSettings, flags);
        break;
    case VEX_ICON_TYPE_VIEWER_COUNT:
        CheckViewerCount(id, oldSettings, newSettings, flags);
        break;
    default:
        break;
    }
}

// Names a and b are logged as (a,b), an empty list as (). The names are copied into a QStringList
// for join, and the vector is left unchanged.
void OnGroupChildAdded(std::vector<QString> &names)
{
    QStringList parts(names.begin(), names.end());
    SendActionLog(ActionInfo(QStringLiteral("event"), QStringLiteral("group"), QStringLiteral("Added"),
                             QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')')));
}

} // namespace action
