// The schedule row and the crash notice of the launch wizard, and the messages
// other parts of the program send it.
#include "VEXLaunchWizardView.h"

#include "VEXWizardInfoView.h"
#include "ui_VEXLaunchWizardView.h"
#include "widzard-constants.h"
#include "widzard-log.h"

#include <RIRApp.h>
#include <main-window-text.h>

#include <VEXErrorHandler.h>
#include <vex-cmdline.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-platform-names.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include <utility>

using namespace vex::widzard;

namespace {

// Outside Korean the C locale is used, so month names and AM/PM are English whatever the system
// language: 14:07 ends as 2:07 PM.
QString formatTimeStr(const QDateTime &dateTime)
{
    if (vex_is_match_current_language(QLocale::Korean))
        return QLocale(vex_get_current_language()).toString(dateTime, QStringLiteral("yyyy. MM. dd. AP h:mm"));
    return QLocale::c().toString(dateTime, QStringLiteral("MMM dd, yyyy h:mm AP"));
}

// QDir::Time sorts the newest file first, and getLatestDumpInfoFile() relies on that order when it
// takes the first entry.
QFileInfoList getDumpInfoList()
{
    const QDir folder(vex_get_app_user_data_dir_path_pn(QLatin1String(kCrashFolder), true));
    return folder.entryInfoList({QLatin1String(kCrashFilePattern)}, QDir::Files, QDir::Time);
}

QString getLatestDumpInfoFile()
{
    const QFileInfoList files = getDumpInfoList();
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
}

} // namespace

// Entry point for messages: type picks the handler and msg holds its data. Schedule and loading
// messages can be queued by a running hold, while a crash message is handled at once.
void VEXLaunchWizardView::onVexilMessageCome(const QHash<QString, QVariant> &message)
{
    const int type = message.value(QStringLiteral("type")).toInt();
    // While a refresh the user asked for shows its loading state, the answers wait their turn.
    if (m_refreshHold && m_refreshHold->isActive() && (type == kScheduleMessage || type == kLoadingMessage)) {
        m_heldMessages.append(message);
        return;
    }
    const QVariantMap body = message.value(QStringLiteral("msg")).toMap();
    // The store's start of the refresh the user asked for: its loading row stays a moment,
    // however fast the answer, so that the click shows it fetched.
    if (type == kLoadingMessage && m_refreshAwaited && body.value(channel_data::g_vexilState).toInt() == 0) {
        m_refreshAwaited = false;
        // The hold begins before the dispatch below, yet this message still reaches
        // handleVexilState() and shows the loading row; only those after it are queued.
        holdRefreshAnswers();
    }
    switch (type) {
    case kScheduleMessage:
        handleChannelMessage(body);
        break;
    case kLoadingMessage:
        handleVexilState(body);
        break;
    case kCrashMessage:
        handleErrorMessage(body);
        break;
    default:
        break;
    }
}

// Picks one of three rows: an error wins over a time stamp, and a message with neither means that
// nothing is scheduled.
void VEXLaunchWizardView::handleChannelMessage(const QVariantMap &map)
{
    if (map.contains(channel_data::g_errorString)) {
        checkShowErrorAlert(map);
        updateInfoView(QTStr("WizardView.ScheduleError"));
    } else if (map.contains(channel_data::g_timeStamp)) {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(map.value(channel_data::g_timeStamp).toLongLong());
        // daysTo() compares calendar days, not 24-hour spans: 23:50 and 00:10 on the next day are
        // one day apart, so such a start is not today.
        const bool isToday = start.daysTo(QDateTime::currentDateTime()) == 0;
        const QString time = QString::fromLatin1(isToday ? kCurrentDayHtml : kOtherDayHtml).arg(formatTimeStr(start));
        updateInfoView(map.value(channel_data::g_nickName).toString(), time,
                       map.value(channel_data::g_channelName).toString());
    } else {
        updateInfoView(QTStr("WizardView.NoSchedule"));
    }
}

// A failure opens an alert only if the user clicked refresh and the window is on screen; otherwise
// the error text in the row is all that appears.
void VEXLaunchWizardView::checkShowErrorAlert(const QVariantMap &map)
{
    if (!m_scheduleRefreshClicked || !isVisible())
        return;
    auto error = map.value(channel_data::g_errorRetdata).value<VEXErrorHandler::RetData>();
    VEXErrorHandler::directShowAlert(error, this);
    m_scheduleRefreshClicked = false;
}

// State 0, which a missing value also yields, shows the loading row; any other value ends it.
void VEXLaunchWizardView::handleVexilState(const QVariantMap &map)
{
    if (!m_loadingTimer) {
        m_loadingTimer = new QTimer(this);
        m_loadingTimer->setInterval(kLoadingTimeoutMs);
        m_loadingTimer->setSingleShot(true);
        // Ends the loading row by itself when no finishing message arrives within the timeout;
        // each new start begins the wait afresh.
        connect(m_loadingTimer, &QTimer::timeout, this, [this] {
            if (m_razeInfoView)
                m_razeInfoView->loading(false);
        });
    }
    if (!m_razeInfoView)
        return;
    if (map.value(channel_data::g_vexilState).toInt() != 0) {
        m_razeInfoView->loading(false);
        m_loadingTimer->stop();
    } else {
        m_razeInfoView->loading(true);
        m_loadingTimer->start();
    }
}

// Shows a crash record for a limited time, or hides the notice when the record has no content.
// Either way the crash files are deleted, so a record is told once.
void VEXLaunchWizardView::handleErrorMessage(const QVariantMap &map)
{
    const QString title = map.value(shared_values::errorTitle).toString();
    const QString content = map.value(shared_values::errorContent).toString();
    // This time is in milliseconds, unlike the schedule's time stamp, which is in seconds.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(map.value(shared_values::errorTime).toLongLong());
    if (m_alertView) {
        m_alertView->setInfoText(title + QLatin1Char('\n') + content);
        m_alertView->setTipText(formatTimeStr(time));
    }
    if (!content.isEmpty()) {
        setErrorViewVisible(true);
        QTimer::singleShot(kCrashNoticeMs, this, [this] { setErrorViewVisible(false); });
    } else {
        setErrorViewVisible(false);
        WIDZARD_LOG_INFO("dump info file not found");
    }
    clearDumpInfos();
}

// Reads the newest crash file. If it is missing, empty or not valid JSON the record stays empty,
// and handleErrorMessage() then hides the notice.
void VEXLaunchWizardView::onDumpCreated()
{
    QVariantMap record;
    const QString path = getLatestDumpInfoFile();
    if (!path.isEmpty()) {
        const QByteArray bytes = vex_read_data(path);
        QJsonObject object;
        if (!bytes.isEmpty() && vex_parse_json(object, bytes))
            record = object.toVariantMap();
    }
    handleErrorMessage(record);
}

// Removes all matching files, the older ones that were never shown included.
void VEXLaunchWizardView::clearDumpInfos()
{
    for (const QFileInfo &file : getDumpInfoList())
        QFile::remove(file.absoluteFilePath());
}

void VEXLaunchWizardView::setErrorViewVisible(bool visible)
{
    if (m_alertView)
        m_alertView->setVisible(visible);
    // The property serves the style sheet and also delayShow(), which chooses the window height by
    // it.
    setProperty("type", visible ? QStringLiteral("alert") : QStringLiteral("normal"));
    vex_flush_style(this);
}

void VEXLaunchWizardView::scheduleClicked()
{
    VEX_UI_STEP("widzard", "schedule refresh", "clicked");
    // Lets checkShowErrorAlert() open an alert for the failure of a refresh the user asked for.
    m_scheduleRefreshClicked = true;
    // The row changes only with the store's answer: a store that starts no refresh (live, or
    // no channels) sends none, and the schedule shown stays.
    m_refreshAwaited = true;
    emit sigTryGetScheduleList();
}

// Starts the time during which onVexilMessageCome() queues schedule and loading messages; when it
// ends they are replayed in the order they came.
void VEXLaunchWizardView::holdRefreshAnswers()
{
    if (!m_refreshHold) {
        m_refreshHold = new QTimer(this);
        m_refreshHold->setSingleShot(true);
        m_refreshHold->setInterval(kRefreshShownMs);
        connect(m_refreshHold, &QTimer::timeout, this, [this] {
            // The list is emptied before the replay, because a replayed message may start a new
            // hold and append the later ones again; they must not land in the list being walked.
            const QList<QHash<QString, QVariant>> held = std::exchange(m_heldMessages, {});
            for (const QHash<QString, QVariant> &message : held)
                onVexilMessageCome(message);
        });
    }
    m_refreshHold->start();
}

// The title is cut with an ellipsis to a fixed width, measured in the font of the label that shows
// it, or of the whole row if that label is not found.
void VEXLaunchWizardView::updateInfoView(const QString &title, const QString &timeStr, const QString &plaform)
{
    if (!m_razeInfoView)
        return;
    const auto *line = m_razeInfoView->findChild<QLabel *>(QStringLiteral("infoLabel"));
    const QFontMetrics metrics = line ? line->fontMetrics() : m_razeInfoView->fontMetrics();
    const QString elided = title.isEmpty() ? title : metrics.elidedText(title, Qt::ElideRight, kTitleWidth);
    m_razeInfoView->setInfo(elided, timeStr, translatePlatformName(plaform));
}
