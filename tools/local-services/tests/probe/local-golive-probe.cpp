// The newcomer's first live, as the login probe's next step (VEX_LOCAL_PROBE_GOLIVE=1):
// once the main window shows, add a custom RTMP channel to the run's ingest from the
// channels bar, press go-live, stay live a few seconds, finish and close the end view.
// Each step goes into the report; every question on the way is answered yes.
#include "local-golive-probe.h"

#include <VEXDialogButtonBox.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

enum class Step {
    WaitMainWindow,
    ChooseAddInMenu,
    OpenAddWindow,
    ChooseCustomServer,
    FillFields,
    SaveEditor,
    FillEditor,
    GoLive,
    Live,
    Finish,
    Done
};

struct Probe
{
    QJsonObject *report = nullptr;
    std::function<void()> write;
    Step step = Step::WaitMainWindow;
    QElapsedTimer inStep;
    // When the step last tried its action again (ms since the step began).
    qint64 lastTry = 0;
    QJsonArray dialogs;
    QTimer timer;
};

Probe *g_probe = nullptr;

template <typename T> T *visibleChild(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name && qobject_cast<T *>(top))
            return qobject_cast<T *>(top);
        for (T *child : top->findChildren<T *>(name))
            if (child->isVisible())
                return child;
    }
    return nullptr;
}

// The ingest the run's services started, as they told it in their log next to the
// deployment file.
QString runIngest()
{
    const QString deployment = qEnvironmentVariable("VEXIL_DEPLOYMENT_FILE");
    QFile log(QFileInfo(deployment).dir().filePath(QStringLiteral("services.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("RTMP ingest: (rtmp://\\S+)")).match(QString::fromUtf8(log.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
}

void typeOver(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Clicks that open a modal window run after the tick: a timer does not fire again
// while its own slot waits in a nested loop.
void clickLater(QWidget *widget)
{
    QPointer<QWidget> guarded(widget);
    QTimer::singleShot(0, qApp, [guarded] {
        if (guarded)
            QTest::mouseClick(guarded, Qt::LeftButton);
    });
}

void next(Step step)
{
    g_probe->step = step;
    g_probe->inStep.restart();
    g_probe->lastTry = 0;
}

// The header menu's second entry adds channels.
void chooseAddEntry(QMenu *menu)
{
    menu->setActiveAction(menu->actions().at(1));
    QPointer<QMenu> guarded(menu);
    QTimer::singleShot(0, qApp, [guarded] {
        if (guarded)
            QTest::keyClick(guarded, Qt::Key_Return);
    });
}

void fail(const QString &why)
{
    g_probe->report->insert(QStringLiteral("goliveFailed"), why);
    g_probe->write();
    next(Step::Done);
}

// Questions get yes; the end view of the live is closed.
void answerDialogs()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (!dialog || !dialog->isVisible() || dialog->property("vexProbeSeen").toBool())
            continue;
        const QString kind = QString::fromLatin1(dialog->metaObject()->className());
        if (kind == QLatin1String("VEXRtmpChannelView") || kind == QLatin1String("ChannelsAddWin"))
            continue;
        dialog->setProperty("vexProbeSeen", true);
        g_probe->dialogs.append(kind);
        g_probe->report->insert(QStringLiteral("dialogs"), g_probe->dialogs);
        if (kind == QLatin1String("VEXRazeEndDialog"))
            g_probe->report->insert(QStringLiteral("endViewShown"), true);
        g_probe->write();
        QPointer<QDialog> guarded(dialog);
        QTimer::singleShot(300, qApp, [guarded] {
            if (!guarded)
                return;
            if (auto *box = guarded->findChild<VEXDialogButtonBox *>()) {
                if (QAbstractButton *yes = box->button(QDialogButtonBox::Yes)) {
                    yes->click();
                    return;
                }
            }
            guarded->reject();
        });
    }
}

void tick()
{
    Probe &probe = *g_probe;
    QJsonObject &report = *probe.report;
    if (probe.step != Step::WaitMainWindow && probe.step != Step::Done && probe.inStep.elapsed() > 60000) {
        fail(QStringLiteral("step %1 took too long").arg(int(probe.step)));
        return;
    }
    switch (probe.step) {
    case Step::WaitMainWindow: {
        // The bar's header menu, once the channels have loaded.
        QWidget *header = visibleChild<QWidget>(QStringLiteral("MyChannelsIconBtn"));
        if (header && header->isEnabled() && header->window()->isEnabled()) {
            report.insert(QStringLiteral("mainWindowShown"), true);
            probe.write();
            clickLater(header);
            next(Step::ChooseAddInMenu);
        }
        break;
    }
    case Step::ChooseAddInMenu:
        if (auto *menu = visibleChild<QMenu>(QStringLiteral("MyChannelsMenu")); menu && menu->actions().size() > 1) {
            chooseAddEntry(menu);
            next(Step::OpenAddWindow);
        }
        break;
    case Step::OpenAddWindow: {
        if (QWidget *custom = visibleChild<QWidget>(QStringLiteral("AddRTMPBtn"))) {
            clickLater(custom);
            next(Step::ChooseCustomServer);
            break;
        }
        // On a loaded machine a key can reach the menu before it takes keys: a menu still
        // open a second later gets the key again; a menu gone with no add window is opened again.
        const bool adding = visibleChild<QWidget>(QStringLiteral("ChannelsAddWin")) != nullptr;
        auto *menu = visibleChild<QMenu>(QStringLiteral("MyChannelsMenu"));
        if (menu && probe.inStep.elapsed() - probe.lastTry > 1000) {
            probe.lastTry = probe.inStep.elapsed();
            chooseAddEntry(menu);
        } else if (!menu && !adding && probe.inStep.elapsed() - probe.lastTry > 5000) {
            probe.lastTry = probe.inStep.elapsed();
            if (QWidget *header = visibleChild<QWidget>(QStringLiteral("MyChannelsIconBtn")))
                clickLater(header);
        }
        break;
    }
    case Step::ChooseCustomServer:
        // The list ends with the typed-in servers: RTMP, SRT, RIST (their texts are translated).
        if (auto *platforms = visibleChild<QComboBox>(QStringLiteral("PlatformCombbox"));
            platforms && platforms->count() > 3) {
            platforms->setCurrentIndex(platforms->count() - 3);
            next(Step::FillFields);
        }
        break;
    case Step::FillFields: {
        // The address field opens for typing once the choice has gone through.
        auto *platforms = visibleChild<QComboBox>(QStringLiteral("PlatformCombbox"));
        QWidget *editor = platforms ? platforms->window() : nullptr;
        auto *server = editor ? editor->findChild<QLineEdit *>(QStringLiteral("RTMPUrlEdit")) : nullptr;
        auto *key = editor ? editor->findChild<QLineEdit *>(QStringLiteral("StreamKeyEdit")) : nullptr;
        if (!server || !key) {
            fail(QStringLiteral("the custom server editor lacks its fields"));
            break;
        }
        if (!server->isEnabled() || probe.inStep.elapsed() < 500)
            break;
        const QString ingest = runIngest();
        if (ingest.isEmpty()) {
            fail(QStringLiteral("the run's ingest is unknown"));
            break;
        }
        const QString streamKey = qEnvironmentVariable("VEX_LOCAL_PROBE_STREAM_KEY", QStringLiteral("first-live"));
        typeOver(server, ingest);
        typeOver(key, streamKey);
        report.insert(QStringLiteral("channelServer"), ingest);
        report.insert(QStringLiteral("channelKey"), streamKey);
        probe.write();
        next(Step::SaveEditor);
        break;
    }
    case Step::SaveEditor: {
        auto *platforms = visibleChild<QComboBox>(QStringLiteral("PlatformCombbox"));
        auto *save = platforms ? platforms->window()->findChild<QAbstractButton *>(QStringLiteral("SaveBtn")) : nullptr;
        if (save && save->isEnabled() && probe.inStep.elapsed() > 300) {
            clickLater(save);
            next(Step::FillEditor);
        } else if (probe.inStep.elapsed() > 10000) {
            fail(QStringLiteral("the custom server editor does not save"));
        }
        break;
    }
    case Step::FillEditor:
        // The channel is in the bar once the editor has gone and the store took it.
        if (!visibleChild<QComboBox>(QStringLiteral("PlatformCombbox")) && probe.inStep.elapsed() > 3000) {
            report.insert(QStringLiteral("channelAdded"), true);
            probe.write();
            next(Step::GoLive);
        }
        break;
    case Step::GoLive:
        if (auto *golive = visibleChild<QPushButton>(QStringLiteral("GoRazeShift")); golive && golive->isEnabled()) {
            clickLater(golive);
            next(Step::Live);
        }
        break;
    case Step::Live:
        answerDialogs();
        if (auto *golive = visibleChild<QPushButton>(QStringLiteral("GoRazeShift"));
            golive && golive->isChecked() && probe.inStep.elapsed() > 8000) {
            report.insert(QStringLiteral("wasLive"), true);
            probe.write();
            clickLater(golive);
            next(Step::Finish);
        }
        break;
    case Step::Finish:
        answerDialogs();
        if (auto *golive = visibleChild<QPushButton>(QStringLiteral("GoRazeShift"));
            golive && !golive->isChecked() && report.value(QStringLiteral("endViewShown")).toBool()) {
            report.insert(QStringLiteral("liveFinished"), true);
            probe.write();
            next(Step::Done);
        }
        break;
    case Step::Done:
        answerDialogs();
        break;
    }
}

} // namespace

void vex_local_probe_start_golive(QJsonObject *report, std::function<void()> write)
{
    if (g_probe)
        return;
    g_probe = new Probe;
    g_probe->report = report;
    g_probe->write = std::move(write);
    g_probe->inStep.start();
    QObject::connect(&g_probe->timer, &QTimer::timeout, tick);
    g_probe->timer.start(200);
}

void vex_local_probe_stop_golive()
{
    delete g_probe;
    g_probe = nullptr;
}
