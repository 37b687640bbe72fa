// A plug-in module for the sign-up test. It acts as a newcomer: in the login window it signs up
// with e-mail (VEX_SIGN_UP_PROBE_EMAIL, _NICKNAME, _PASSWORD), agreeing to the terms when they
// are asked for, and presses Hide in the launch wizard. Five seconds after the main window has
// shown (and the wizard is gone) it takes the window's picture from the display server, as a
// user sees it, into VEX_SIGN_UP_PROBE_SHOT, and writes what it did to the JSON file
// VEX_SIGN_UP_PROBE_REPORT.
#include <rir-frontend-api.h>
#include <rir/rir-module.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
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

void writeReport()
{
    QFile file(qEnvironmentVariable("VEX_SIGN_UP_PROBE_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(g_report).toJson());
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

void takeShot(QWidget *frame)
{
    g_shotTaken = true;
    const QString path = qEnvironmentVariable("VEX_SIGN_UP_PROBE_SHOT");
    // The display server's picture of the window, not the widgets painted again.
    const QPixmap shot = frame->screen()->grabWindow(frame->winId());
    g_report.insert(QStringLiteral("shot"), shot.save(path) ? path : QString());
    g_report.insert(QStringLiteral("platform"), QGuiApplication::platformName());
    QStringList windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            windows.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') +
                           widget->objectName());
    g_report.insert(QStringLiteral("windows"), windows.join(QLatin1Char(' ')));
    g_report.insert(QStringLiteral("openGL"), openGLAvailable());
    g_report.insert(QStringLiteral("done"), true);
    writeReport();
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
    auto *window = static_cast<QWidget *>(rir_frontend_get_main_window());
    if (QWidget *wizard = visibleWidget("VEXLaunchWizardView")) {
        if (auto *hide = wizard->findChild<QAbstractButton *>(QStringLiteral("hideButton"));
            hide && hide->isVisible()) {
            g_report.insert(QStringLiteral("wizardHidden"), true);
            QTest::mouseClick(hide, Qt::LeftButton);
            g_shotAt = QDeadlineTimer(5000);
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
