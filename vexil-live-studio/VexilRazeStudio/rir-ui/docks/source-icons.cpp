/*
 * Maps a source's icon type to the string key of its icon. GetIconKey is the entry point: it
 * answers the core's types with a switch and passes values above VEX_ICON_TYPE_BASE to
 * GetVEXIconKey, which indexes a table by the distance from that base. Both fall back to the same
 * default key, so an unknown type still yields a usable name.
 */
#include "source-icons.h"

#include <cstdint>

// This key and the next six, up to the group key, are not returned by either lookup below; code
// that wants them has to name them directly.
const QString SOURCE_ICON_VISIBLE = QStringLiteral("visible");
const QString SOURCE_ICON_INVIS = QStringLiteral("invisible");
const QString SOURCE_ICON_SELECT = QStringLiteral("select");
const QString SOURCE_ICON_UNSELECT = QStringLiteral("unselect");
const QString SOURCE_ICON_VALID = QStringLiteral("valid");
const QString SOURCE_ICON_SCENE = QStringLiteral("scene");
const QString SOURCE_ICON_GROUP = QStringLiteral("group");
const QString SOURCE_ICON_IMAGE = QStringLiteral("image");
const QString SOURCE_ICON_COLOR = QStringLiteral("color");
const QString SOURCE_ICON_SLIDESHOW = QStringLiteral("slideshow");
const QString SOURCE_ICON_AUDIOINPUT = QStringLiteral("audioinput");
const QString SOURCE_ICON_AUDIOOUTPUT = QStringLiteral("audiooutput");
const QString SOURCE_ICON_MONITOR = QStringLiteral("monitor");
const QString SOURCE_ICON_WINDOW = QStringLiteral("window");
const QString SOURCE_ICON_GAME = QStringLiteral("game");
const QString SOURCE_ICON_CAMERA = QStringLiteral("camera");
const QString SOURCE_ICON_RIR_CAMERA = QStringLiteral("rircamera");
const QString SOURCE_ICON_CAPTURE_CARD = QStringLiteral("capturecard");
const QString SOURCE_ICON_TEXT = QStringLiteral("text");
const QString SOURCE_ICON_MEDIA = QStringLiteral("media");
const QString SOURCE_ICON_BROWSER = QStringLiteral("browser");
const QString SOURCE_ICON_GIPHY = QStringLiteral("giphy");
// The fallback of both lookups.
const QString SOURCE_ICON_DEFAULT = QStringLiteral("plugin");
const QString SOURCE_ICON_BGM = QStringLiteral("bgm");
const QString SOURCE_ICON_NDI = QStringLiteral("ndi");
const QString SOURCE_ICON_TEXT_TEMPLATE = QStringLiteral("textmotion");
const QString SOURCE_ICON_CHAT = QStringLiteral("chat");
const QString SOURCE_ICON_AUDIOV = QStringLiteral("audiov");
const QString SOURCE_ICON_VIRTUAL_BACKGROUND = QStringLiteral("virtualbackground");
const QString SOURCE_ICON_VEXIL_MOBILE = QStringLiteral("vexilMobile");
const QString SOURCE_ICON_VEXIL_STICKER = QStringLiteral("vexilSticker");
const QString SOURCE_ICON_TIMER = QStringLiteral("timer");
const QString SOURCE_ICON_APP_AUDIO = QStringLiteral("appAudio");
const QString SOURCE_ICON_VIEWER_COUNT = QStringLiteral("viewercount");
const QString SOURCE_ICON_DECKLINK_INPUT = QStringLiteral("decklinkinput");
const QString SOURCE_ICON_VEXIL_LENS = QStringLiteral("vexillens");
const QString SOURCE_ICON_SPOUT2 = QStringLiteral("spout2");
// Same string as SOURCE_ICON_CHAT, so the two types cannot be told apart by their key.
const QString SOURCE_ICON_CHAT_TEMPLATE = QStringLiteral("chat");
const QString SOURCE_ICON_TAVIK_SPONSOR = QStringLiteral("taviksponsor");

QString GetIconKey(rir_icon_type type)
{
    // Compared as signed integers because product types lie outside the core enum's own names. The
    // base value itself is not a product type and stays with the switch.
    if (int32_t(type) > int32_t(VEX_ICON_TYPE_BASE))
        return GetVEXIconKey(vex_icon_type(type));
    switch (int32_t(type)) {
    case RIR_ICON_TYPE_IMAGE:
        return SOURCE_ICON_IMAGE;
    case RIR_ICON_TYPE_COLOR:
        return SOURCE_ICON_COLOR;
    case RIR_ICON_TYPE_SLIDESHOW:
        return SOURCE_ICON_SLIDESHOW;
    case RIR_ICON_TYPE_AUDIO_INPUT:
        return SOURCE_ICON_AUDIOINPUT;
    case RIR_ICON_TYPE_AUDIO_OUTPUT:
        return SOURCE_ICON_AUDIOOUTPUT;
    case RIR_ICON_TYPE_DESKTOP_CAPTURE:
        return SOURCE_ICON_MONITOR;
    case RIR_ICON_TYPE_WINDOW_CAPTURE:
        return SOURCE_ICON_WINDOW;
    case RIR_ICON_TYPE_GAME_CAPTURE:
        return SOURCE_ICON_GAME;
    case RIR_ICON_TYPE_CAMERA:
        return SOURCE_ICON_CAMERA;
    case RIR_ICON_TYPE_TEXT:
        return SOURCE_ICON_TEXT;
    case RIR_ICON_TYPE_MEDIA:
        return SOURCE_ICON_MEDIA;
    case RIR_ICON_TYPE_BROWSER:
        return SOURCE_ICON_BROWSER;
    // Shares its key with the thirteenth product type in the table below.
    case RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT:
        return SOURCE_ICON_APP_AUDIO;
    default:
        return SOURCE_ICON_DEFAULT;
    }
}

QString GetVEXIconKey(vex_icon_type type)
{
    // The order is the contract: entry 0 belongs to VEX_ICON_TYPE_BASE + 1, entry 1 to the value
    // after it, and so on. Inserting or moving an entry shifts the icons of all types behind it,
    // so the table must change together with the enum. It holds addresses, so no strings are
    // copied until one is returned.
    static const QString *const keys[] = {
        &SOURCE_ICON_BGM,
        &SOURCE_ICON_NDI,
        &SOURCE_ICON_TEXT_TEMPLATE,
        &SOURCE_ICON_CHAT,
        &SOURCE_ICON_MONITOR,
        &SOURCE_ICON_GIPHY,
        &SOURCE_ICON_AUDIOV,
        &SOURCE_ICON_VIRTUAL_BACKGROUND,
        &SOURCE_ICON_VEXIL_MOBILE,
        &SOURCE_ICON_VEXIL_STICKER,
        &SOURCE_ICON_TIMER,
        &SOURCE_ICON_RIR_CAMERA,
        &SOURCE_ICON_APP_AUDIO,
        &SOURCE_ICON_VIEWER_COUNT,
        &SOURCE_ICON_DECKLINK_INPUT,
        &SOURCE_ICON_VEXIL_LENS,
        &SOURCE_ICON_SPOUT2,
        &SOURCE_ICON_CHAT_TEMPLATE,
        &SOURCE_ICON_TAVIK_SPONSOR,
        &SOURCE_ICON_CAPTURE_CARD,
    };
    // Computed in 64 bits so that the subtraction cannot overflow for extreme type values.
    const int64_t n = int64_t(int32_t(type)) - int64_t(VEX_ICON_TYPE_BASE);
    // Valid distances run from 1 to the table's size, now 20. Base + 5 gives n = 5 and reads
    // keys[4], the monitor key; the base itself gives 0 and base + 21 gives 21, and both get the
    // default.
    if (n < 1 || n > int64_t(std::size(keys)))
        return SOURCE_ICON_DEFAULT;
    return *keys[n - 1];
}
