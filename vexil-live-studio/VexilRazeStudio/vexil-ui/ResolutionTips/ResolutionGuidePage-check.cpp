/*
 * Compares the current output resolution and frame rate with what a platform accepts and shows a
 * short-lived tip in the dialog when they do not fit. checkResolution starts from a channel, skips
 * cases where no check applies, and passes name, type and orientation on to
 * checkResolutionForPlatform. The verdict comes from maps held by the sync manager, and a platform
 * without an entry counts as fitting.
 */
#include "ResolutionGuidePage.h"
#include "resolution-tips-log.h"

#include <VEXChannelDataAPI.h>
#include <VEXServerStreamHandler.h>
#include <VEXSyncServerManager.h>
#include <vex-platform-names.h>

#include <rir/rir-vertical.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int kPlatformDataType = 1;
constexpr int kFirstCustomDataType = 3;
constexpr int kVerticalOutput = 2;
constexpr int kTipShownMs = 5000;

QString platformKey(const QString &name)
{
    // Lower-cases the name and drops spaces and punctuation, so "Foo-Bar TV" becomes "foobartv",
    // the form in which the maps are searched.
    static const QRegularExpression nonWord(QStringLiteral("\\W+"));
    return name.toLower().remove(nonWord);
}
} // namespace

void ResolutionGuidePage::checkResolution(QWidget *dialog, const QString &channelUuid)
{
    VEXChannelDataAPI *channels = VEXChannelDataAPI::getInstance();
    if (!channels || channels->isLiving())
        return;
    const QVariantMap info = channels->getChannelInfo(channelUuid);
    const int dataType = info.value(QStringLiteral("data_type"), kPlatformDataType).toInt();
    const QString name = info.value(QStringLiteral("channel_name")).toString();
    // The user status matters just for channels of the platform type; other types go on to the
    // check without it.
    if (dataType == kPlatformDataType && channels->getChannelUserStatus(channelUuid) != 1)
        return;
    const bool vertical =
        info.value(QStringLiteral("channel_dualOutput"), 0).toInt() == kVerticalOutput && vex_is_dual_output_on();
    checkResolutionForPlatform(dialog, name, dataType, vertical);
}

void ResolutionGuidePage::checkResolutionForPlatform(QWidget *dialog, const QString &platformName, int dataType,
                                                     bool vertical)
{
    if (!isCurrentResolutionFitableFor(platformName, dataType, vertical))
        showIntroduceTip(dialog, translatePlatformName(platformName));
}

bool ResolutionGuidePage::isCurrentResolutionFitableFor(const QString &platformName, int dataType, bool vertical)
{
    // The custom-destination map is fetched once, on the first call, and kept; the map for the
    // live platforms is fetched anew on each call that needs it.
    static const QVariantMap rtmpMap = VEXSyncServerManager::instance()->getRtmpPlatformFPSMap();
    const QVariantMap livePlatforms = dataType < kFirstCustomDataType
                                          ? VEXSyncServerManager::instance()->getRazePlatformResolutionFPSMap()
                                          : QVariantMap();
    const QVariantMap &map = dataType < kFirstCustomDataType ? livePlatforms : rtmpMap;
    const QString key = platformKey(platformName);
    if (!map.contains(key))
        return true;
    const QVariantMap resolutions = map.value(key).toMap();
    const QString resolution = VEXServerStreamHandler::instance()->getOutputResolution(vertical);
    const QString fps = VEXServerStreamHandler::instance()->getOutputFps();
    if (!resolutions.contains(resolution))
        return false;
    // An entry holds either a single frame rate as text or a list of them. Rates are compared as
    // text, so "60" matches "60" but not "60.0".
    const QVariant allowed = resolutions.value(resolution);
    if (allowed.typeId() == QMetaType::QString)
        return allowed.toString() == fps;
    return allowed.toStringList().contains(fps);
}

void ResolutionGuidePage::showIntroduceTip(QWidget *dialog, const QString &platformName)
{
    if (!dialog)
        return;
    auto *tip = new QFrame(dialog);
    tip->setWindowFlags(Qt::SubWindow);
    // A native window of its own lets the tip stack above native siblings; the next attribute
    // keeps its ancestors from being turned native as well.
    tip->setAttribute(Qt::WA_NativeWindow);
    tip->setAttribute(Qt::WA_DontCreateNativeAncestors);
    tip->setObjectName(QStringLiteral("CheckInvalidTipFrame"));
    auto *layout = new QHBoxLayout(tip);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(QString::fromUtf8(Str("ResolutionGuide.InvalidResolution")).arg(platformName), tip);
    label->setObjectName(QStringLiteral("CheckInvalidTip"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *close = new QPushButton(tip);
    close->setObjectName(QStringLiteral("CheckInvalidTipCloseBtn"));
    close->setFixedSize(16, 16);
    layout->addWidget(label, 1, Qt::AlignTop);
    layout->addWidget(close, 0, Qt::AlignTop);
    // Placed once from the current width, with 25 pixels free on each side: a dialog 600 wide gets
    // a tip 550 wide.
    tip->setGeometry(25, 73, dialog->width() - 50, 61);
    tip->show();
    // Runs from the close button or the timer. deleteLater is needed because the click is still
    // being delivered by a child of the tip. The tip is the context of both connections, so
    // neither runs after it is destroyed, for instance together with the dialog.
    const auto dismiss = [tip] {
        RESOLUTION_LOG_INFO("frame delete");
        tip->hide();
        tip->deleteLater();
    };
    QObject::connect(close, &QPushButton::clicked, tip, dismiss);
    QTimer::singleShot(kTipShownMs, tip, dismiss);
}
