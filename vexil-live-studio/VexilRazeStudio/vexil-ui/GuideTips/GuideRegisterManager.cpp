#include "GuideRegisterManager.h"
#include "VEXGuideTipsFrame.h"
#include "guide-tips-constants.h"
#include "guide-tips-desktop.h"
#include "guide-tips-log.h"

#include <RIRApp.h>
#include <VEXCustomMacWindow.h>
#include <VEXLaunchWizardView.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QTime>
#include <QTimer>

using namespace guide_tip_space;

GuideRegisterManager *GuideRegisterManager::instance()
{
    static GuideRegisterManager *manager = new GuideRegisterManager;
    return manager;
}

QString GuideRegisterManager::definitionFile()
{
    return vex_get_app_resource_dir() + QString::fromLatin1(kDefinitionFile);
}

void GuideRegisterManager::load()
{
    config_t *config = GetGlobalConfig();
    const QString version = vex_get_vexil_version_string();
    const char *shown = config ? config_get_string(config, kConfigSection, kConfigVersion) : nullptr;
    if (shown && QString::fromUtf8(shown) == version) {
        VEX_LOG_INFO(MAIN_GUIDE_TIPS_MODULE, "the guide tips of this version were shown already");
        return;
    }
    QJsonObject definitions;
    if (!vex_read_json(definitions, definitionFile()) || definitions.isEmpty()) {
        VEX_LOG_INFO(MAIN_GUIDE_TIPS_MODULE, "no guide tips: the definition file is missing or unreadable");
        return;
    }
    for (const QJsonValue &entry : definitions.value(QLatin1String(g_tipsContent)).toArray()) {
        const GuideRegister guide = convertJsonToGuideRegister(entry.toObject());
        if (guide.displayOS.compare(QLatin1String(g_onlyDisplayWin), Qt::CaseInsensitive) == 0)
            continue;
        m_registers.insert(guide.sourceText, guide);
    }
    if (config) {
        config_set_string(config, kConfigSection, kConfigVersion, version.toUtf8().constData());
        config_save_safe(config, "tmp", nullptr);
    }
}

void GuideRegisterManager::registerGuide(const QString &sourceText, const QString &aliginWidgetName,
                                         const QString &refrenceWidgetName,
                                         const QList<QString> &otherListenedWidgetNames, int watchType,
                                         const QString &displayOS)
{
    GuideRegister guide;
    guide.sourceText = sourceText;
    guide.aliginWidgetName = aliginWidgetName;
    guide.refrenceWidgetName = refrenceWidgetName;
    guide.otherListenedWidgetNames = otherListenedWidgetNames;
    guide.watchType = watchType;
    guide.displayOS = displayOS;
    m_registers.insert(sourceText, guide);
}

void GuideRegisterManager::registerGuide(const GuideRegister &guide)
{
    m_registers.insert(guide.sourceText, guide);
}

void GuideRegisterManager::registerGuide(const QString &sourceText, QPointer<QWidget> aliginWidget,
                                         QPointer<QWidget> refrenceWidget,
                                         const QList<QPointer<QWidget>> &listenedWidgets, int watchType,
                                         const QString &displayOS)
{
    GuideRegister guide;
    guide.sourceText = sourceText;
    guide.aliginWidget = aliginWidget;
    guide.refrenceWidget = refrenceWidget;
    guide.listenedWidgets = listenedWidgets;
    guide.watchType = watchType;
    guide.displayOS = displayOS;
    guide.isBuilt = true;
    m_registers.insert(sourceText, guide);
}

void GuideRegisterManager::buildGuideTips()
{
    for (GuideRegister &guide : m_registers)
        buildGuideTip(guide);
}

void GuideRegisterManager::beginShow()
{
    buildGuideTips();
    const QPointer<QWidget> mainView = vex_get_main_view();
    QTimer::singleShot(kShowDelayMs, mainView ? static_cast<QObject *>(mainView.data()) : this, [this] { showStep(); });
}

void GuideRegisterManager::showStep()
{
    for (GuideRegister &guide : m_registers) {
        if (vex_get_app_exiting())
            break;
        VEXGuideTipsFrame *frame = createTipFrameFromRegister(guide);
        frame->hide();
        QTimer::singleShot(kLocateDelayMs, frame, [frame] {
            VEX_LOG_INFO(GUIDE_MANAGER_MODULE, "singleShot create tip");
            if (!vex_get_app_exiting())
                frame->locate();
        });
    }
    emit allShowed();
    if (!m_registers.isEmpty())
        QTimer::singleShot(kCoverDelayMs, this, [this] { createCover(); });
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    if (wizard && wizard->isNeedShow()) {
        VEX_LOG_INFO("main/main-frame", "bringLauncherToFront the vexil is shown");
        showWizardAfterStartupMessages();
    }
}

void GuideRegisterManager::showWizardAfterStartupMessages()
{
    // A message of the start (a damaged settings file, a collection loaded from its backup)
    // is answered before the wizard comes: whatever the window manager, the wizard would stand
    // in front of it.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *message = qobject_cast<QDialog *>(top);
        if (!message || !message->isVisible() || !message->property(kStartupMessageProperty).toBool())
            continue;
        VEX_LOG_INFO(MAIN_GUIDE_TIPS_MODULE, "the launch wizard waits for the start-up message '%s'",
                     qUtf8Printable(message->objectName()));
        // Opened before the main window showed, a window manager may keep it under that window.
        message->raise();
        message->activateWindow();
        connect(
            message, &QDialog::finished, this,
            [this] {
                // After the box has gone from the screen.
                QTimer::singleShot(0, this, [this] { showWizardAfterStartupMessages(); });
            },
            Qt::SingleShotConnection);
        return;
    }
    if (vex_get_app_exiting())
        return;
    if (VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance())
        wizard->firstShow(nullptr);
}

void GuideRegisterManager::createCover()
{
    if (vex_get_app_exiting())
        return;
    const QPointer<QWidget> mainView = vex_get_main_view();
    auto *cover = new QLabel(mainView.data());
    cover->setObjectName(QStringLiteral("guideTipsCover"));
    cover->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0.01);"));
    m_cover = cover;
    if (mainView && !vex_guide_translucent_windows_shown()) {
        // Without compositing a window over the frame would paint it black: the cover is a
        // child widget over the frame's contents, and the frame's presses that its native
        // child windows take (the preview's) are caught on their way.
        m_coverInWindow = true;
        m_coveredView = mainView;
        cover->setGeometry(mainView->rect());
        cover->show();
        cover->raise();
        for (GuideRegister &guide : m_registers) {
            if (guide.tipFrame && guide.tipFrame->isInWindow())
                guide.tipFrame->raise();
        }
        qApp->installEventFilter(this);
        return;
    }
    // A child window over the frame, as the tips are (see VEXGuideTipsFrame).
    cover->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    cover->setAttribute(Qt::WA_ShowWithoutActivating);
    VEXCustomMacWindow::addCurrentWindowToParentWindow(cover);
    cover->installEventFilter(this);
    cover->show();
    if (mainView)
        cover->setGeometry(mainView->frameGeometry());
}

void GuideRegisterManager::dropCover()
{
    if (m_coverInWindow) {
        qApp->removeEventFilter(this);
        m_coverInWindow = false;
        m_coveredView = nullptr;
    }
    m_cover->close();
    m_cover->deleteLater();
    VEXGuideTipsFrame::removeParentWidgetOnMac(m_cover);
}

void GuideRegisterManager::closeAll()
{
    if (!m_cover)
        return;
    if (m_registers.isEmpty()) {
        dropCover();
        return;
    }
    // While the launch wizard stands in front, the first click and quick
    // repeats are taken for the wizard's: only the cover comes forward.
    static int lastTime = QTime::currentTime().msecsSinceStartOfDay();
    const int now = QTime::currentTime().msecsSinceStartOfDay();
    const int difference = now - lastTime;
    lastTime = now;
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    if (wizard && wizard->isVisible() && !wizard->isMinimized() && difference < kHoldingMs) {
        VEX_LOG_INFO("guide tip", "is holding");
        m_cover->raise();
        // A child cover's window is the frame itself, which must not come over the wizard.
        if (!m_coverInWindow)
            m_cover->activateWindow();
        return;
    }
    for (GuideRegister &guide : m_registers) {
        if (guide.tipFrame) {
            guide.tipFrame->close();
            guide.tipFrame->deleteLater();
        }
    }
    m_registers.clear();
    dropCover();
}

bool GuideRegisterManager::eventFilter(QObject *watched, QEvent *event)
{
    if (m_coverInWindow) {
        if (watched == m_coveredView.data() && event->type() == QEvent::Resize && m_cover) {
            m_cover->setGeometry(m_coveredView->rect());
            return false;
        }
        // A press on any widget of the covered frame closes the tips, as one on the cover does;
        // the widget (the cover, where it lies on top) still takes it.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::MouseButtonPress || !widget || !m_coveredView ||
            widget->window() != m_coveredView.data())
            return false;
        // Once per press: a press a widget ignores passes here again on its way to the parents.
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press == m_lastPress && press->timestamp() == m_lastPressTime)
            return false;
        m_lastPress = press;
        m_lastPressTime = press->timestamp();
        VEX_LOG_INFO("guide ", "close all try first");
        closeAll();
        return false;
    }
    if (watched == m_cover.data() && event->type() == QEvent::MouseButtonPress) {
        VEX_LOG_INFO("guide ", "close all try first");
        closeAll();
    }
    return false;
}
