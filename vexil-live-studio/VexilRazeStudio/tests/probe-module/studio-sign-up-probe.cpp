// A plug-in module for the sign-up test. It acts as a newcomer: in the login window it signs up
// with e-mail (VEX_SIGN_UP_PROBE_EMAIL, _NICKNAME, _PASSWORD), agreeing to the terms when they
// are asked for, and presses Hide in the launch wizard. A start-up message box that shows first
// (or the product's alert titled VEX_SIGN_UP_PROBE_ALERT_TITLE) is pictured on the whole screen
// three seconds later (VEX_SIGN_UP_PROBE_SHOT with "-message") and answered. Some seconds after the main window has
// shown (and the wizard is gone) it takes the display server's picture of the whole screen (the root window, with every
// window in front of the main window), as a user sees it, into VEX_SIGN_UP_PROBE_SHOT, with the own pictures of the
// menu bar, GO LIVE, the channels bar's buttons and the floating chat and where they are. Then it presses on the main
// window as a user would and tells whether the guide tips went. What it did goes to the JSON file
// VEX_SIGN_UP_PROBE_REPORT.
#include "probe-report.h"

#include <rir-frontend-api.h>
#include <rir/rir-module.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

RIR_DECLARE_MODULE()

namespace {

QTimer *g_timer = nullptr;
QJsonObject g_report;
bool g_signUpDone = false;
bool g_mainLoaded = false;
bool g_shotTaken = false;
QDeadlineTimer g_shotAt;
QDeadlineTimer g_wizardWait;
QDeadlineTimer g_messageShotAt;
bool g_messageSeen = false;
bool g_pressed = false;
QDeadlineTimer g_pressCheck;

void writeReport()
{
    vex_probe_write_report(qEnvironmentVariable("VEX_SIGN_UP_PROBE_REPORT"), g_report);
}

QWidget *visibleTopLevel(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

// Any widget of that name, a window or inside one (the launch wizard sits in a frame of its own).
QWidget *visibleWidget(const char *name)
{
    for (QWidget *widget : QApplication::allWidgets())
        if ((widget->objectName() == QLatin1String(name) || widget->inherits(name)) && widget->isVisible())
            return widget;
    return nullptr;
}

void typeInto(QWidget *window, const char *name, const QString &text)
{
    auto *edit = window->findChild<QLineEdit *>(QLatin1String(name));
    if (!edit)
        return;
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// The terms, when the sign-up asks for them: every box ticked, then agreed.
void agreeToTerms(QWidget *terms)
{
    for (QWidget *box : terms->findChildren<QWidget *>()) {
        if (box->inherits("VEXIndicatorButton") && box->isVisible() && !box->property("checked").toBool())
            QTest::mouseClick(box, Qt::LeftButton);
    }
    if (auto *agree = terms->findChild<QAbstractButton *>(QStringLiteral("agreeButton")); agree && agree->isEnabled()) {
        g_report.insert(QStringLiteral("termsAgreed"), true);
        QTest::mouseClick(agree, Qt::LeftButton);
    }
}

// Runs later, from the event loop: the clicks may open modal windows, which the timer answers.
void signUp(QPointer<QWidget> login)
{
    if (!login)
        return;
    g_report.insert(QStringLiteral("loginShown"), true);
    writeReport();
    QTest::mouseClick(login->findChild<QAbstractButton *>(QStringLiteral("defaultSignupBtn")), Qt::LeftButton);
    if (!login)
        return;
    auto *pages = login->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QWidget *page = pages ? pages->currentWidget() : nullptr;
    if (!page)
        return;
    // The login page holds its own stack of pages: the sign-up page is the visible one.
    QWidget *signUp = page->findChild<QWidget *>(QStringLiteral("SignupWithEmailView"));
    if (!signUp || !signUp->isVisible())
        return;
    typeInto(signUp, "signEmailAddressLineEdit", qEnvironmentVariable("VEX_SIGN_UP_PROBE_EMAIL"));
    typeInto(signUp, "signUsernameLineEdit", qEnvironmentVariable("VEX_SIGN_UP_PROBE_NICKNAME"));
    typeInto(signUp, "lineEdit", qEnvironmentVariable("VEX_SIGN_UP_PROBE_PASSWORD"));
    g_report.insert(QStringLiteral("signUpPage"), signUp->objectName());
    page = signUp;
    writeReport();
    if (auto *create = page->findChild<QAbstractButton *>(QStringLiteral("createNewAccountBtn")))
        QTest::mouseClick(create, Qt::LeftButton);
}

bool openGLAvailable()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    return context.create() && context.makeCurrent(&surface) && (context.doneCurrent(), true);
}

// The guide tips and their cover as they stand: the widgets shown.
int visibleGuideWidgets()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->isVisible() &&
            (widget->inherits("VEXGuideTipsFrame") || widget->objectName() == QLatin1String("guideTipsCover")))
            ++count;
    }
    return count;
}

// The whole screen as the display server shows it: the root window, every window in front.
QImage screenPicture(QWidget *on)
{
    return on->screen()->grabWindow(0).toImage();
}

// A widget's own picture (painted again) and its place on the screen, for the test to compare.
QJsonObject widgetEntry(QWidget *widget, const QString &name)
{
    const QString path =
        qEnvironmentVariable("VEX_SIGN_UP_PROBE_SHOT").chopped(4) + QLatin1Char('-') + name + QStringLiteral(".png");
    const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return {
        {QStringLiteral("name"), name},          {QStringLiteral("own"), widget->grab().save(path) ? path : QString()},
        {QStringLiteral("x"), rect.x()},         {QStringLiteral("y"), rect.y()},
        {QStringLiteral("width"), rect.width()}, {QStringLiteral("height"), rect.height()}};
}

QJsonArray mainWindowWidgets(QWidget *frame)
{
    QJsonArray widgets;
    for (auto *bar : frame->findChildren<QMenuBar *>()) {
        if (bar->isVisible()) {
            widgets.append(widgetEntry(bar, QStringLiteral("menuBar")));
            break;
        }
    }
    if (auto *golive = frame->findChild<QWidget *>(QStringLiteral("GoRazeShift")); golive && golive->isVisible())
        widgets.append(widgetEntry(golive, QStringLiteral("goLive")));
    int tip = 0;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("VEXGuideTipsFrame") && widget->isVisible() && widget->window() == frame)
            widgets.append(widgetEntry(widget, QStringLiteral("guideTip%1").arg(tip++)));
    }
    if (auto *bar = frame->findChild<QWidget *>(QStringLiteral("ChannelsArea"))) {
        int index = 0;
        for (auto *button : bar->findChildren<QAbstractButton *>()) {
            // The buttons with a text (the channels and "My channels"), which draw more than a plain box.
            if (button->isVisible() && !button->text().isEmpty() && button->width() >= 16 && button->height() >= 16 &&
                index < 3)
                widgets.append(widgetEntry(button, QStringLiteral("channelsButton%1").arg(index++)));
        }
    }
    return widgets;
}

// A press on the main window where the display server would deliver it: on the preview's own
// window when it has one, else on the frame's.
void pressOnMainWindow(QWidget *frame)
{
    g_pressed = true;
    QWidget *target = frame->findChild<QWidget *>(QStringLiteral("preview"));
    if (!target || !target->isVisible())
        target = frame;
    QWidget *native = target;
    while (native && !native->windowHandle())
        native = native->parentWidget();
    if (!native)
        return;
    const QPoint at = native->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    g_report.insert(QStringLiteral("pressedOn"), native->objectName());
    QTest::mouseClick(native->windowHandle(), Qt::LeftButton, {}, at);
    g_pressCheck = QDeadlineTimer(2000);
}

void takeShot(QWidget *frame)
{
    g_shotTaken = true;
    const QString path = qEnvironmentVariable("VEX_SIGN_UP_PROBE_SHOT");
    g_report.insert(QStringLiteral("guideWidgets"), visibleGuideWidgets());
    QJsonArray tips;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->inherits("VEXGuideTipsFrame") || widget->objectName() == QLatin1String("guideTipsCover"))
            tips.append(QStringLiteral("%1 %2 visible %3 window %4")
                            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                            .arg(widget->isVisible())
                            .arg(widget->window()->objectName()));
    }
    g_report.insert(QStringLiteral("guideStates"), tips);
    g_report.insert(QStringLiteral("shot"), screenPicture(frame).save(path) ? path : QString());
    g_report.insert(QStringLiteral("frame"), QJsonArray{frame->x(), frame->y(), frame->width(), frame->height()});
    g_report.insert(QStringLiteral("widgets"), mainWindowWidgets(frame));
    // The floating chat beside the frame, over its side bar, as the user sees it.
    if (auto *chat = frame->findChild<QWidget *>(QStringLiteral("chatDock"));
        chat && chat->isVisible() && chat->isWindow())
        g_report.insert(QStringLiteral("chat"), widgetEntry(chat, QStringLiteral("chat")));
    g_report.insert(QStringLiteral("platform"), QGuiApplication::platformName());
    QStringList windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            windows.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') +
                           widget->objectName());
    g_report.insert(QStringLiteral("windows"), windows.join(QLatin1Char(' ')));
    g_report.insert(QStringLiteral("openGL"), openGLAvailable());
    writeReport();
    pressOnMainWindow(frame);
}

// The product's alert of that title on screen (VEX_SIGN_UP_PROBE_ALERT_TITLE), when one is asked for.
QDialog *productAlert()
{
    const QString title = qEnvironmentVariable("VEX_SIGN_UP_PROBE_ALERT_TITLE");
    if (title.isEmpty())
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("VEXAlertView") && widget->isVisible() && widget->windowTitle() == title)
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

// The texts an alert shows, joined.
QString shownTexts(QWidget *box)
{
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts.join(QLatin1Char('\n'));
}

// A message box of the start (or the product's alert asked for): pictured on the screen a while
// after it came, then answered.
bool answerStartupMessage()
{
    QDialog *box = productAlert();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *message = qobject_cast<QMessageBox *>(widget);
            message && message->isVisible() && message->property("vexStartupMessage").toBool())
            box = message;
    }
    if (!box)
        return false;
    if (!g_messageSeen) {
        g_messageSeen = true;
        g_messageShotAt = QDeadlineTimer(3000);
        return true;
    }
    if (!g_messageShotAt.hasExpired())
        return true;
    const QString path = qEnvironmentVariable("VEX_SIGN_UP_PROBE_SHOT").chopped(4) + QStringLiteral("-message.png");
    const bool saved = screenPicture(box).save(path);
    QJsonObject entry = widgetEntry(box, QStringLiteral("messageBox"));
    entry.insert(QStringLiteral("shot"), saved ? path : QString());
    auto *message = qobject_cast<QMessageBox *>(box);
    entry.insert(QStringLiteral("text"), message ? message->text() : shownTexts(box));
    entry.insert(QStringLiteral("wizardVisible"), visibleWidget("VEXLaunchWizardView") != nullptr);
    if (QWidget *parent = box->parentWidget())
        entry.insert(QStringLiteral("parent"), QString::fromLatin1(parent->window()->metaObject()->className()));
    g_report.insert(QStringLiteral("message"), entry);
    writeReport();
    if (QAbstractButton *ok = message ? message->button(QMessageBox::Ok) : nullptr)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->accept();
    return true;
}

void watch()
{
    if (QWidget *terms = visibleTopLevel("VEXTermsOfAgreeView")) {
        agreeToTerms(terms);
        return;
    }
    if (QWidget *login = visibleTopLevel("VEXLoginMainView"); login && !g_signUpDone) {
        auto *pages = login->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        if (!pages || !pages->currentWidget() || pages->currentWidget()->objectName() != QLatin1String("loginView"))
            return;
        g_signUpDone = true;
        QTimer::singleShot(500, login, [guarded = QPointer<QWidget>(login)] { signUp(guarded); });
        return;
    }
    if (visibleGuideWidgets() > 0 && !g_report.contains(QStringLiteral("guideSeen"))) {
        g_report.insert(QStringLiteral("guideSeen"), true);
        writeReport();
    }
    if (g_pressed) {
        if (visibleGuideWidgets() == 0 || g_pressCheck.hasExpired()) {
            g_report.insert(QStringLiteral("guideWidgetsAfterPress"), visibleGuideWidgets());
            g_report.insert(QStringLiteral("done"), true);
            writeReport();
            g_timer->stop();
        }
        return;
    }
    if (answerStartupMessage())
        return;
    auto *window = static_cast<QWidget *>(rir_frontend_get_main_window());
    if (QWidget *wizard = visibleWidget("VEXLaunchWizardView")) {
        if (auto *hide = wizard->findChild<QAbstractButton *>(QStringLiteral("hideButton"));
            hide && hide->isVisible()) {
            g_report.insert(QStringLiteral("wizardHidden"), true);
            QTest::mouseClick(hide, Qt::LeftButton);
            g_shotAt = QDeadlineTimer(3000);
        }
        return;
    }
    if (!g_mainLoaded || g_shotTaken)
        return;
    if (!window || !window->window()->isVisible())
        return;
    // The wizard shows a moment after the main window; without it, the wait starts from the load.
    if (!g_report.contains(QStringLiteral("wizardHidden")) && !g_wizardWait.hasExpired())
        return;
    if (g_shotAt.hasExpired())
        takeShot(window->window());
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event != RIR_FRONTEND_EVENT_FINISHED_LOADING)
        return;
    g_mainLoaded = true;
    g_wizardWait = QDeadlineTimer(8000);
    g_shotAt = QDeadlineTimer(13000);
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
    g_timer = new QTimer;
    QObject::connect(g_timer, &QTimer::timeout, watch);
    g_timer->start(100);
    return true;
}

void rir_module_unload(void)
{
    rir_frontend_remove_event_callback(onEvent, nullptr);
    delete g_timer;
    g_timer = nullptr;
}

const char *rir_module_description(void)
{
    return "Sign-up probe";
}
