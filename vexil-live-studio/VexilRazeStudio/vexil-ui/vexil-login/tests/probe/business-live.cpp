// In the main window that a business sign-in opened, as a user would: dismisses the guide tips,
// adds the business channel from the channels bar's platform row (its overlay button), selects
// it with its switch unless the adding did, and clicks the go-live button. The dialogs that come
// meanwhile are answered by a timer, since they run their own event loops: the channel settings
// with OK, the business live dialog with OK once it has loaded, any other dialog (an alert) is
// closed and its text noted in "alerts". The report gets "step" as it goes, "platformIcon" (the
// business button shows the service's logo), "razeInfoShown", "live" (the stream output had frames),
// "stopped", and at the end "done" (or "error").
#include "business-live.h"

#include <rir-frontend-api.h>
#include <rir/rir-output.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

QTimer *g_dialogs = nullptr;
QSet<QWidget *> g_answered;

void step(const char *name)
{
    g_report.insert(QStringLiteral("step"), QLatin1String(name));
    writeReport();
}

void shot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("VEX_LOGIN_PROBE_SHOT_DIR");
    if (folder.isEmpty() || !widget)
        return;
    QDir().mkpath(folder);
    widget->window()->grab().save(folder + QLatin1Char('/') + name);
}

// Ends the steps; a failure leaves the main window's picture under the name given.
void finish(const QString &error = {}, QWidget *window = nullptr, const QString &picture = {})
{
    if (window && !picture.isEmpty())
        shot(window, picture);
    if (!error.isEmpty())
        g_report.insert(QStringLiteral("error"), error);
    g_report.insert(QStringLiteral("done"), true);
    writeReport();
}

QList<QWidget *> allWidgets()
{
    QList<QWidget *> widgets;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        widgets << top;
        widgets << top->findChildren<QWidget *>();
    }
    return widgets;
}

bool inside(const QWidget *widget, const char *className)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w->inherits(className))
            return true;
    return false;
}

void click(QWidget *widget)
{
    QTest::mouseMove(widget, widget->rect().center());
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

template <typename T> T *visibleNamed(const QString &name, const char *within = nullptr)
{
    for (QWidget *widget : allWidgets())
        if (auto *typed = qobject_cast<T *>(widget);
            typed && widget->objectName() == name && widget->isVisible() && (!within || inside(widget, within)))
            return typed;
    return nullptr;
}

void appendTo(const char *key, const QString &text)
{
    QJsonArray list = g_report.value(QLatin1String(key)).toArray();
    list.append(text);
    g_report.insert(QLatin1String(key), list);
    writeReport();
}

// The modal dialog in front, answered once.
void answerDialog()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || g_answered.contains(modal) || !modal->isVisible())
        return;
    if (modal->inherits("ChannelsSettingsWidget")) {
        if (auto *ok = modal->findChild<QPushButton *>(QStringLiteral("ApplySettingsBtn")); ok && ok->isEnabled()) {
            g_answered.insert(modal);
            shot(modal, QStringLiteral("studio-business-channel-settings.png"));
            click(ok);
        }
        return;
    }
    if (modal->inherits("VEXRazeInfoOCB2B")) {
        auto *ok = modal->findChild<QPushButton *>(QStringLiteral("okButton"));
        if (!ok || !ok->isEnabled())
            return;
        g_answered.insert(modal);
        g_report.insert(QStringLiteral("razeInfoShown"), true);
        writeReport();
        // What the dialog asked for settles before it is confirmed.
        QPointer<QPushButton> guarded(ok);
        QTimer::singleShot(1500, modal, [guarded, modal] {
            shot(modal, QStringLiteral("studio-business-golive-dialog.png"));
            if (guarded)
                click(guarded);
        });
        return;
    }
    g_answered.insert(modal);
    QStringList texts;
    for (QLabel *label : modal->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    appendTo("alerts", QStringLiteral("%1: %2").arg(QLatin1String(modal->metaObject()->className()),
                                                    texts.join(QStringLiteral(" | "))));
    shot(modal, QStringLiteral("studio-business-alert.png"));
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

bool showsServiceLogo(const QToolButton *button)
{
    const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
    if (picture.isNull())
        return false;
    const QColor left = picture.pixelColor(picture.width() / 4, picture.height() / 2);
    const QColor right = picture.pixelColor(picture.width() * 3 / 4, picture.height() / 2);
    return left.red() > 200 && left.blue() < 80 && right.blue() > 200 && right.red() < 80;
}

QWidget *guideTipsCover()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("guideTipsCover") && top->isVisible())
            return top;
    return nullptr;
}

int streamFrames()
{
    rir_output_t *output = rir_frontend_get_streaming_output();
    const int frames = output ? rir_output_get_total_frames(output) : 0;
    rir_output_release(output);
    return frames;
}

// The platform row's buttons, for a report of why none could be used.
QString describeRow()
{
    QStringList names;
    for (QWidget *widget : allWidgets())
        if (widget->inherits("DefaultPlatformsAddList"))
            for (QToolButton *button : widget->findChildren<QToolButton *>())
                if (button->objectName() != QLatin1String("hoverBtn"))
                    names << QStringLiteral("%1%2").arg(button->objectName(),
                                                        button->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    return names.isEmpty() ? QStringLiteral("no platform row") : names.join(QStringLiteral(", "));
}

QString describeSwitches()
{
    QStringList states;
    for (QWidget *widget : allWidgets())
        if (widget->objectName() == QLatin1String("EnableSwitch"))
            states << QStringLiteral("%1 in %2%3%4")
                          .arg(QLatin1String(widget->metaObject()->className()),
                               widget->parentWidget() ? QLatin1String(widget->parentWidget()->metaObject()->className())
                                                      : QLatin1String("nothing"),
                               widget->isEnabled() ? ", enabled" : ", disabled",
                               widget->isVisible() ? ", visible" : ", hidden");
    return states.isEmpty() ? QStringLiteral("no channel switch") : states.join(QStringLiteral("; "));
}

QAbstractButton *channelSwitch()
{
    for (QWidget *widget : allWidgets())
        if (auto *button = qobject_cast<QAbstractButton *>(widget);
            button && button->objectName() == QLatin1String("EnableSwitch") && button->isEnabled() &&
            inside(button, "ChannelCapsule"))
            return button;
    return nullptr;
}

} // namespace

void probe_business_live()
{
    // The steps run once a run.
    if (g_dialogs)
        return;
    g_dialogs = new QTimer;
    QObject::connect(g_dialogs, &QTimer::timeout, answerDialog);
    g_dialogs->start(200);

    auto *window = static_cast<QWidget *>(rir_frontend_get_main_window());
    step("main window");
    if (!window || !QTest::qWaitForWindowExposed(window->window(), 60000))
        return finish(QStringLiteral("the main window was not shown"));
    for (int clicks = 0; QWidget *cover = guideTipsCover(); ++clicks) {
        if (clicks == 3)
            return finish(QStringLiteral("the guide tips stayed after three clicks on their cover"));
        click(cover);
        QTest::qWait(1500);
    }

    step("add channel");
    QToolButton *business = nullptr;
    if (!QTest::qWaitFor([&] { return (business = visibleNamed<QToolButton>("OCB2B", "DefaultPlatformsAddList")); },
                         60000))
        return finish(QStringLiteral("the channels bar shows no business platform to add: %1").arg(describeRow()),
                      window, QStringLiteral("studio-business-no-platform.png"));
    // The bar takes no clicks while the start's channel refresh holds it.
    if (!QTest::qWaitFor([&] { return business->isEnabled(); }, 60000)) {
        QString disabled;
        for (QWidget *w = business; w; w = w->parentWidget())
            if (w->testAttribute(Qt::WA_ForceDisabled))
                disabled = QLatin1String(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        return finish(QStringLiteral("the business platform stayed disabled (by %1)").arg(disabled));
    }
    // The service's own picture on its button, made from the service's logo after the sign-in
    // (the stand-in's logo: red on the left, blue on the right).
    g_report.insert(QStringLiteral("platformIcon"), QTest::qWaitFor([&] { return showsServiceLogo(business); }, 15000));
    shot(window, QStringLiteral("studio-business-platform-row.png"));
    // The row's overlay comes with the pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(business, &enter);
    auto *overlay = business->findChild<QToolButton *>(QStringLiteral("hoverBtn"));
    if (!overlay || !overlay->isVisible())
        return finish(QStringLiteral("the business platform's overlay did not show (%1)")
                          .arg(!overlay               ? QStringLiteral("none")
                               : overlay->isEnabled() ? QStringLiteral("enabled")
                                                      : QStringLiteral("disabled")));
    click(overlay);

    step("select channel");
    QAbstractButton *onOff = nullptr;
    if (!QTest::qWaitFor([&] { return (onOff = channelSwitch()) != nullptr; }, 60000))
        return finish(QStringLiteral("no business channel came into the channels bar (%1)").arg(describeSwitches()),
                      window, QStringLiteral("studio-business-no-channel.png"));
    QTest::qWait(1000);
    // A channel just added is on already; else its switch shows with the pointer over the capsule.
    if (!onOff->isChecked()) {
        for (QWidget *w = onOff; w; w = w->parentWidget())
            if (w->inherits("ChannelCapsule")) {
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(w, &enter);
                break;
            }
        if (!QTest::qWaitFor([&] { return onOff->isVisible(); }, 5000))
            return finish(QStringLiteral("the channel's switch did not show"));
        click(onOff);
        if (!QTest::qWaitFor([&] { return onOff->isChecked(); }, 5000))
            return finish(QStringLiteral("the channel's switch did not turn on"));
    }
    shot(window, QStringLiteral("studio-business-channel-selected.png"));

    step("go live");
    QPushButton *golive = nullptr;
    if (!QTest::qWaitFor([&] { return (golive = visibleNamed<QPushButton>("GoRazeShift")) && golive->isEnabled(); },
                         30000))
        return finish(QStringLiteral("the go-live button did not become ready"));
    QTest::qWait(2000);
    click(golive);
    if (!QTest::qWaitFor([] { return rir_frontend_streaming_active() && streamFrames() > 0; }, 90000))
        return finish(QStringLiteral("the stream did not start"));
    g_report.insert(QStringLiteral("live"), true);
    writeReport();
    QTest::qWait(3000);
    shot(window, QStringLiteral("studio-business-live.png"));

    step("stop");
    if ((golive = visibleNamed<QPushButton>("GoRazeShift")))
        click(golive);
    if (!QTest::qWaitFor([] { return !rir_frontend_streaming_active(); }, 60000))
        return finish(QStringLiteral("the stream did not stop"));
    g_report.insert(QStringLiteral("stopped"), true);
    finish();
}

void probe_business_live_end()
{
    delete g_dialogs;
    g_dialogs = nullptr;
}
