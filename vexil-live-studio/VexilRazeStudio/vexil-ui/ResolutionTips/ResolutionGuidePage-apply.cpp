/*
 * Looks up the resolution recommended for a platform and writes it to the profile, as long as no
 * output is running. The lookup goes from the cached guide list to a text, and the parser turns
 * that text into numbers. The setResolution overloads store size and frame rate, reset video and
 * outputs, and add the encoder values when a bitrate is given. getCurrentOutputState is the shared
 * gate: the setters refuse to work unless it returns 0, and the tip and the alert explain the
 * refusal from the same state.
 */
#include "ResolutionGuidePage.h"
#include "resolution-tips-log.h"

#include <RIRBasic.h>
#include <VEXChannelDataAPI.h>
#include <VEXSyncServerManager.h>
#include <vex-frontend-api.h>
#include <vex-ui-modal.h>
#include <window-basic-main-outputs.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-output.h>

#include <vex-async.h>

#include <QRegularExpression>

namespace {
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr int kDefaultFps = 30;
constexpr int kLongestKeyFrameInterval = 20;
constexpr char kFallbackResolution[] = "(1280x720/30FPS)";
constexpr char kShoppingLive[] = "Orbin Vudizara RAZE";
constexpr int kShoppingLiveBitrate = 2500;

// Filled by the first getResolutionsList call that gets a non-empty list and kept from then on. An
// empty answer is not kept, so the next call asks the sync manager again.
QVariantList g_resolutions;
std::function<RIRBasic *()> g_mainWindowSource;

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

bool saveProfile(config_t *config)
{
    if (config_save_safe(config, "tmp", "bak") == CONFIG_SUCCESS)
        return true;
    RESOLUTION_LOG_WARN("saving the profile's video settings failed");
    return false;
}
} // namespace

// An empty function brings back the default, RIRBasic::Get().
void ResolutionGuidePage::setMainWindowSource(std::function<RIRBasic *()> source)
{
    g_mainWindowSource = std::move(source);
}

RIRBasic *ResolutionGuidePage::mainWindow()
{
    return g_mainWindowSource ? g_mainWindowSource() : RIRBasic::Get();
}

QVariantList ResolutionGuidePage::getResolutionsList()
{
    if (g_resolutions.isEmpty()) {
        g_resolutions = VEXSyncServerManager::instance()->getResolutionsList();
        RESOLUTION_LOG_INFO("get resoltion item size is %d", int(g_resolutions.size()));
    }
    return g_resolutions;
}

QString ResolutionGuidePage::getPreferResolutionStringOfPlatform(const QString &platformName)
{
    // The first entry whose name matches, in any letter case, wins. If that entry lacks the
    // resolution, the result is empty and not the fallback; it then parses to zeros, which
    // setResolution replaces with 1280x720 at 30.
    for (const QVariant &entry : getResolutionsList()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("channel_name")).toString().compare(platformName, Qt::CaseInsensitive) == 0)
            return map.value(QString::fromLatin1(resolution_const_space::g_PreferResolution)).toString();
    }
    return QString::fromLatin1(kFallbackResolution);
}

ResolutionGuidePage::Resolution ResolutionGuidePage::getPreferResolutionOfPlatform(const QString &platformName)
{
    return parserStringOfResolution(getPreferResolutionStringOfPlatform(platformName));
}

ResolutionGuidePage::Resolution ResolutionGuidePage::parserStringOfResolution(const QString &text)
{
    // The runs of digits are taken in order as width, height and frame rate, whatever stands
    // between them: "(1280x720/30FPS)" gives 1280, 720 and 30. A missing run reads as 0, so
    // "1280x720" has a frame rate of 0. The bitrate and key-frame interval are not touched and
    // keep the defaults of Resolution.
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QStringList runs;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        runs << it.next().captured(0);
    const auto unsignedRun = [&runs](int index) {
        bool ok = false;
        const uint value = index < runs.size() ? runs.at(index).toUInt(&ok) : 0;
        // A width or height beyond int reads as 0 like any run that does not fit.
        return ok && value <= uint(std::numeric_limits<int>::max()) ? int(value) : 0;
    };
    Resolution resolution;
    resolution.width = unsignedRun(0);
    resolution.height = unsignedRun(1);
    bool ok = false;
    resolution.fps = runs.size() > 2 ? runs.at(2).toInt(&ok) : 0;
    if (!ok)
        resolution.fps = 0;
    return resolution;
}

bool ResolutionGuidePage::setResolution(int width, int height, int fps, bool setBase, bool vertical)
{
    RIRBasic *main = mainWindow();
    // The window is tested on its own because getCurrentOutputState also returns 0 when there is
    // no main window.
    if (!main || getCurrentOutputState() != 0) {
        RESOLUTION_LOG_WARN("the resolution cannot change now");
        return false;
    }
    config_t *config = main->ProfileConfig();
    // Zero and negative values mean "not given" and take the default, each by itself: 1920x0 at 0
    // becomes 1920x720 at 30.
    const uint64_t cx = width > 0 ? uint64_t(width) : kDefaultWidth;
    const uint64_t cy = height > 0 ? uint64_t(height) : kDefaultHeight;
    config_set_uint(config, "Video", vertical ? "OutputCXV" : "OutputCX", cx);
    config_set_uint(config, "Video", vertical ? "OutputCYV" : "OutputCY", cy);
    // The two rate keys have no vertical form, so a vertical call changes the same frame rate that
    // a horizontal one does.
    config_set_uint(config, "Video", "FPSType", 1);
    config_set_uint(config, "Video", "FPSInt", fps > 0 ? uint64_t(fps) : kDefaultFps);
    if (setBase) {
        config_set_uint(config, "Video", vertical ? "BaseCXV" : "BaseCX", cx);
        config_set_uint(config, "Video", vertical ? "BaseCYV" : "BaseCY", cy);
    }
    saveProfile(config);
    main->ResetVideo();
    main->ResetOutputs();
    return true;
}

bool ResolutionGuidePage::setResolution(const Resolution &resolution, bool setBase, bool vertical)
{
    if (!setResolution(resolution.width, resolution.height, resolution.fps, setBase, vertical))
        return false;
    // Without a bitrate the size change alone is the whole job, and the stored encoder settings
    // stay as they are. A false from the call below does not undo the size already applied.
    if (resolution.bitrate < 1)
        return true;
    return setVideoBitrateAndKeyFrameInterval(resolution.bitrate, resolution.keyFrameInterval);
}

bool ResolutionGuidePage::setVideoBitrateAndKeyFrameInterval(int bitrate, int keyFrameInterval)
{
    RIRBasic *main = mainWindow();
    if (!main || getCurrentOutputState() != 0)
        return false;
    config_t *config = main->ProfileConfig();
    // The clamp comes before the cast, since a negative number cast to an unsigned type would
    // become a huge bitrate.
    config_set_uint(config, "SimpleOutput", "VBitrate", uint64_t(qMax(bitrate, 0)));
    saveProfile(config);

    rir_data_t *encoder = GetDataFromJsonFile(main, "streamEncoder.json");
    rir_data_set_int(encoder, "bitrate", bitrate);
    // -1 leaves the interval already in the encoder data unchanged.
    if (keyFrameInterval != -1) {
        if (keyFrameInterval > kLongestKeyFrameInterval)
            RESOLUTION_LOG_WARN("keyframeInterval can not > 20");
        rir_data_set_int(encoder, "keyint_sec", keyFrameInterval);
    }
    char path[512];
    const bool havePath = main->GetProfilePath(path, sizeof(path), "streamEncoder.json") > 0;
    if (havePath && !rir_data_save_json_safe(encoder, path, "tmp", "bak"))
        RESOLUTION_LOG_WARN("saving the stream encoder settings failed");
    // The encoder data is released once, on the single way out, so an early return added above
    // would leak it.
    rir_data_release(encoder);
    return havePath;
}

bool ResolutionGuidePage::setUsingPlatformPreferResolution(const QString &platformName)
{
    Resolution resolution = getPreferResolutionOfPlatform(platformName);
    // The platform text carries no bitrate, so this platform gets a fixed one here; that also
    // makes setResolution go on to the encoder settings. The test is "contains", so longer names
    // that include the constant match too.
    if (platformName.contains(QLatin1String(kShoppingLive), Qt::CaseInsensitive))
        resolution.bitrate = kShoppingLiveBitrate;
    return setResolution(resolution, true, false);
}

int ResolutionGuidePage::getCurrentOutputState()
{
    RIRBasic *main = mainWindow();
    if (!main)
        return 0;
    // Each state is a bit of its own and several can be set at once. 0 means that nothing runs,
    // which is the only value that lets the resolution change.
    int state = 0;
    if (VEXChannelDataAPI *channels = VEXChannelDataAPI::getInstance()) {
        if (channels->isLiving())
            state |= StreamingState;
        if (channels->isRecording())
            state |= RecordingState;
    }
    if (main->VirtualCamActive())
        state |= VirtualCamState;
    if (vex_get_active_output_count() > 0)
        state |= OtherOutputState;
    return state;
}

ResolutionGuidePage::CannotTipObject ResolutionGuidePage::createCannotTipForWidget(QWidget *parent, const QSize &size,
                                                                                   const QPoint &offset)
{
    CannotTipObject tip;
    tip.parent = parent;
    tip.size = size;
    tip.offset = offset;
    // The label belongs to its parent widget, and the tip object just refers to it. It is not
    // shown here; updateUI(true) does that.
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("CannotTip"));
    label->setWindowOpacity(0.95);
    label->setTextFormat(Qt::PlainText);
    tip.label = label;
    tip.created = true;
    return tip;
}

bool ResolutionGuidePage::CannotTipObject::checkIsCanChange()
{
    canChange = getCurrentOutputState() == 0;
    return canChange;
}

void ResolutionGuidePage::CannotTipObject::updateText()
{
    text.clear();
    const int state = getCurrentOutputState();
    // Several bits can be set, so the order decides the message: with a stream and the virtual
    // camera both running, the text is the one for the stream. With no bit set the text stays
    // empty.
    if (state & (StreamingState | RecordingState)) {
        // The member named text hides the helper function inside this method, hence the leading
        // colons.
        text = ::text("Resolution.InputIsActived");
    } else if (state & VirtualCamState) {
        text = ::text("Resolution.VirtualCamIsActived");
    } else if (state & OtherOutputState) {
        const char *name = vex_get_active_output_name(0);
        text = ::text("Resolution.OtherPluginOutputActived").arg(QString::fromUtf8(name ? name : ""));
    }
}

void ResolutionGuidePage::CannotTipObject::updateGeometry()
{
    if (!label)
        return;
    if (size.width() > 0)
        label->setFixedWidth(size.width());
    if (size.height() > 0)
        label->setFixedHeight(size.height());
    else
        label->setWordWrap(true);
    // The text and the fixed width must be set before adjustSize, because the label's height sets
    // its position. In a parent 600 high, a label 40 high with a y offset of -10 lands at 600 - 40
    // - 10 = 550.
    label->setText(text);
    label->adjustSize();
    if (parent)
        label->move(offset.x(), parent->height() - label->height() + offset.y());
}

void ResolutionGuidePage::CannotTipObject::updateUI(bool show)
{
    // The state is read before the label is touched, since canChange decides its visibility. With
    // show false the text and position are refreshed, but a visible label stays visible.
    checkIsCanChange();
    updateText();
    updateGeometry();
    if (show && label)
        label->setVisible(!canChange);
}

void ResolutionGuidePage::showAlertOnSetResolutionFailed()
{
    // This tip has no label and serves only to build the message. The text is copied into the
    // callback because the tip is gone when this function returns.
    CannotTipObject tip;
    tip.updateText();
    QPointer<QWidget> view = vex_get_main_view();
    if (!view)
        return;
    const QString message = tip.text;
    vex_async_call(view.data(), [view, message] {
        vex_alert_error_message(view.data(), text("Notice"), message, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    });
}
