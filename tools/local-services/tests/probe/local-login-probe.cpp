// A plug-in module for the run test: it waits for the login window and acts as a
// newcomer (VEX_LOCAL_PROBE_ACTION): "signup" creates an account with
// VEX_LOCAL_PROBE_EMAIL and VEX_LOCAL_PROBE_PASSWORD; "signin" signs in with them and
// reports the alert that answers (VEX_LOCAL_PROBE_REPORT), then closes the alert.
// With VEX_LOCAL_PROBE_GOLIVE=1 the new account then goes live (local-golive-probe.h).
#include "local-golive-probe.h"

#include <rir/rir-module.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

// A 100 ms timer looks for the login window until its login page shows, then stops and lets act()
// play the chosen part once. What happens is gathered in one report object that is saved whole
// after each step, so the file tells how far a run came even when it ends midway. Waiting is done
// with timers instead of loops, so the studio's own event loop keeps running between the steps. A
// sign-up hands the same report object on to the go-live steps.
RIR_DECLARE_MODULE()

namespace {

QTimer *g_timer = nullptr;
// The go-live steps keep a pointer to this object, so it has to stay in place while they run.
QJsonObject g_report;

void writeReport()
{
    // Rewrites the file from the start each time; a file that can't be opened is passed over
    // silently.
    QFile file(qEnvironmentVariable("VEX_LOCAL_PROBE_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(g_report).toJson());
}

QWidget *loginWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("VEXLoginMainView") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Clicks the named button below the widget; a missing one goes into the report.
bool click(QWidget *below, const char *name)
{
    // A null widget counts as a missing button and is reported the same way.
    auto *button = below ? below->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
    if (!button) {
        g_report.insert(QStringLiteral("missing"), QLatin1String(name));
        writeReport();
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    // Callers pass findChild() results straight in, so a field that isn't there is skipped.
    if (!edit)
        return;
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// The first visible dialog that is not the login window: the alert of a failed sign-in.
QWidget *alert(QWidget *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != window && widget->isVisible() && qobject_cast<QDialog *>(widget))
            return widget;
    }
    return nullptr;
}

// Looks every 200 ms until an alert shows or the tries run out: 100 tries make about 20 seconds. A
// login window that has gone counts as no alert.
void watchAlert(QPointer<QWidget> window, int tries)
{
    QWidget *shown = window ? alert(window) : nullptr;
    if (!shown && tries > 0) {
        QTimer::singleShot(200, qApp, [window, tries] { watchAlert(window, tries - 1); });
        return;
    }
    g_report.insert(QStringLiteral("alertShown"), shown != nullptr);
    if (shown) {
        QStringList texts;
        for (QLabel *label : shown->findChildren<QLabel *>())
            texts << label->text();
        g_report.insert(QStringLiteral("alertText"), texts.join(QLatin1Char('\n')));
        const QString shot = qEnvironmentVariable("VEX_LOCAL_PROBE_SHOT");
        if (!shot.isEmpty())
            shown->grab().save(shot);
        // Saved before the alert is closed, so the answer is on disk whatever closing it sets off.
        writeReport();
        static_cast<QDialog *>(shown)->reject();
    }
    writeReport();
}

void act(QPointer<QWidget> window)
{
    const QString action = qEnvironmentVariable("VEX_LOCAL_PROBE_ACTION");
    const QString email = qEnvironmentVariable("VEX_LOCAL_PROBE_EMAIL");
    const QString password = qEnvironmentVariable("VEX_LOCAL_PROBE_PASSWORD");
    if (action == QLatin1String("signup")) {
        if (!click(window, "defaultSignupBtn"))
            return;
        QWidget *page = window->findChild<QWidget *>(QStringLiteral("SignupWithEmailView"));
        if (!page)
            return;
        typeInto(page->findChild<QLineEdit *>(QStringLiteral("signEmailAddressLineEdit")), email);
        typeInto(page->findChild<QLineEdit *>(QStringLiteral("signUsernameLineEdit")), QStringLiteral("newcomer"));
        typeInto(page->findChild<QLineEdit *>(QStringLiteral("lineEdit")), password);
        if (!click(page, "createNewAccountBtn"))
            return;
    } else if (action == QLatin1String("signin")) {
        if (!click(window, "defaultLoginWithEmailBtn"))
            return;
        typeInto(window->findChild<QLineEdit *>(QStringLiteral("loginEmailAddressLineEdit")), email);
        auto *field = window->findChild<QLineEdit *>(QStringLiteral("loginPasswordLineEdit"));
        typeInto(field, password);
        if (field)
            QTest::keyClick(field, Qt::Key_Return);
        QTimer::singleShot(200, qApp, [window] { watchAlert(window, 100); });
    }
    // Only reached when no step above gave up, so a report without this entry means act() returned
    // early.
    g_report.insert(QStringLiteral("acted"), action);
    writeReport();
    if (action == QLatin1String("signup") && qEnvironmentVariable("VEX_LOCAL_PROBE_GOLIVE") == QLatin1String("1"))
        vex_local_probe_start_golive(&g_report, writeReport);
}

void watch()
{
    QWidget *window = loginWindow();
    if (!window)
        return;
    auto *pages = window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    if (!pages || !pages->currentWidget() || pages->currentWidget()->objectName() != QLatin1String("loginView"))
        return;
    // Stopped before the delay, or the next tick would find the page again and act() would run
    // twice.
    g_timer->stop();
    QPointer<QWidget> guarded(window);
    QTimer::singleShot(500, window, [guarded] {
        if (!guarded)
            return;
        g_report.insert(QStringLiteral("loginShown"), true);
        writeReport();
        act(guarded);
    });
}

} // namespace

bool rir_module_load(void)
{
    g_timer = new QTimer;
    QObject::connect(g_timer, &QTimer::timeout, watch);
    g_timer->start(100);
    return true;
}

void rir_module_unload(void)
{
    // Ends the go-live timer as well, which must not fire once the module is gone.
    vex_local_probe_stop_golive();
    delete g_timer;
    g_timer = nullptr;
}

const char *rir_module_description(void)
{
    return "Local services login probe";
}
