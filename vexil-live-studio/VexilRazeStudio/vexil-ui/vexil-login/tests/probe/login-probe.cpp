// A plug-in module for the login gate's program test: it waits for the login window,
// writes its picture and what it showed, then acts as the user the test asks for
// (VEX_LOGIN_PROBE_ACTION): "quit" presses Ctrl+Q, "close" closes the window,
// "email" signs in with VEX_LOGIN_PROBE_EMAIL and VEX_LOGIN_PROBE_PASSWORD, "business" through
// the business button with the service name VEX_LOGIN_PROBE_SERVICE, "business-live" signs in
// so and then, in the main window of the same run, adds the business channel from the channels
// bar, selects it and goes live (business-live.cpp), and any other word leaves the window as it
// is (the test acts from outside).
#include "business-live.h"

#include <rir-frontend-api.h>
#include <rir/rir-module.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

RIR_DECLARE_MODULE()

namespace {

QTimer *g_timer = nullptr;
QTimer *g_quitFallback = nullptr;

} // namespace

QJsonObject g_report;

void writeReport()
{
    QFile file(qEnvironmentVariable("VEX_LOGIN_PROBE_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(g_report).toJson());
}

namespace {

QWidget *loginWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("VEXLoginMainView") && widget->isVisible())
            return widget;
    return nullptr;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

void act(QWidget *window)
{
    const QString action = qEnvironmentVariable("VEX_LOGIN_PROBE_ACTION");
    if (action == QLatin1String("quit")) {
        // The shortcut acts in the active window; other programs may share the display.
        window->raise();
        window->activateWindow();
        g_report.insert(QStringLiteral("active"), QTest::qWaitForWindowActive(window, 10000));
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        // When another program holds the focus the key cannot reach the shortcut: its command runs instead.
        // The module's own timer, ended when the module unloads: a pending single shot of Qt would
        // outlive the module when the program quits at once, and run its code at the application's end.
        QPointer<QWidget> guarded(window);
        g_quitFallback = new QTimer;
        g_quitFallback->setSingleShot(true);
        QObject::connect(g_quitFallback, &QTimer::timeout, [guarded] {
            if (!guarded || !guarded->isVisible())
                return;
            if (auto *quit = guarded->findChild<QShortcut *>())
                emit quit->activated();
        });
        g_quitFallback->start(2000);
    } else if (action == QLatin1String("close")) {
        window->close();
    } else if (action == QLatin1String("email")) {
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("defaultLoginWithEmailBtn")), Qt::LeftButton);
        typeInto(window->findChild<QLineEdit *>(QStringLiteral("loginEmailAddressLineEdit")),
                 qEnvironmentVariable("VEX_LOGIN_PROBE_EMAIL"));
        typeInto(window->findChild<QLineEdit *>(QStringLiteral("loginPasswordLineEdit")),
                 qEnvironmentVariable("VEX_LOGIN_PROBE_PASSWORD"));
        QTest::keyClick(window->findChild<QLineEdit *>(QStringLiteral("loginPasswordLineEdit")), Qt::Key_Return);
    } else if (action == QLatin1String("business") || action == QLatin1String("business-live")) {
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->property("name").toString() == QLatin1String("ORBIN Cloud B2B") && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        auto *name = window->findChild<QLineEdit *>(QStringLiteral("loginEmailAddressLineEdit"));
        typeInto(name, qEnvironmentVariable("VEX_LOGIN_PROBE_SERVICE"));
        QTest::keyClick(name, Qt::Key_Return);
    }
    g_report.insert(QStringLiteral("acted"), action);
    writeReport();
}

// The start notice, once: the whole screen's picture a moment after it shows
// (VEX_LOGIN_PROBE_NOTICE_SHOT).
void watchNotice()
{
    static bool taken = false;
    const QString shot = qEnvironmentVariable("VEX_LOGIN_PROBE_NOTICE_SHOT");
    if (taken || shot.isEmpty())
        return;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() != QLatin1String("noticeView") || !widget->isVisible())
            continue;
        taken = true;
        QPointer<QWidget> guarded(widget);
        QTimer::singleShot(1500, widget, [guarded, shot] {
            if (!guarded || !guarded->screen())
                return;
            guarded->screen()->grabWindow(0).save(shot);
            g_report.insert(QStringLiteral("noticeShown"), true);
            g_report.insert(QStringLiteral("noticeGeometry"), QStringLiteral("%1 %2 %3 %4")
                                                                  .arg(guarded->x())
                                                                  .arg(guarded->y())
                                                                  .arg(guarded->width())
                                                                  .arg(guarded->height()));
            writeReport();
        });
        return;
    }
}

void watch()
{
    watchNotice();
    QWidget *window = loginWindow();
    if (!window)
        return;
    auto *pages = window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    const QString page = pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
    if (page != QLatin1String("loginView"))
        return;
    g_timer->stop();
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(500, window, [guarded] {
        if (!guarded)
            return;
        g_report.insert(QStringLiteral("loginShown"), true);
        g_report.insert(QStringLiteral("page"), QStringLiteral("loginView"));
        g_report.insert(QStringLiteral("title"), guarded->windowTitle());
        const QString shot = qEnvironmentVariable("VEX_LOGIN_PROBE_SHOT");
        if (!shot.isEmpty())
            guarded->grab().save(shot);
        writeReport();
        act(guarded);
    });
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING &&
        qEnvironmentVariable("VEX_LOGIN_PROBE_ACTION") == QLatin1String("business-live"))
        QTimer::singleShot(0, qApp, probe_business_live);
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
    probe_business_live_end();
    delete g_timer;
    g_timer = nullptr;
    delete g_quitFallback;
    g_quitFallback = nullptr;
}

const char *rir_module_description(void)
{
    return "Login window probe";
}
