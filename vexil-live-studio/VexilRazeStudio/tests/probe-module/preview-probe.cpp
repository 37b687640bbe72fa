// A plug-in module for the program test: once the program has loaded, it grabs
// the canvas part of the main preview from the screen twice a second and writes
// it to the PNG file that VEX_STUDIO_PREVIEW_SHOT names (replaced whole, so a
// reader never sees half a picture). With VEX_STUDIO_NEW_COLLECTION set it
// instead adds a collection of that name from the Scene Collection menu,
// answering the name dialog, then switches to the menu's entry named by
// VEX_STUDIO_SWITCH_COLLECTION, and writes what the menu listed to the JSON
// file that VEX_STUDIO_COLLECTION_REPORT names.
#include "probe-frontend.h"
#include "probe-menu.h"
#include "probe-report.h"
#include <rir-frontend-api.h>
#include <rir/bmem.h>
#include <rir/rir-module.h>
#include <rir/rir-source.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

RIR_DECLARE_MODULE()

namespace {

QTimer *g_timer = nullptr;

void grabPreview()
{
    // The main preview, in the table's main window or a main window inside it.
    auto *main = static_cast<QMainWindow *>(rir_frontend_get_main_window());
    auto *preview = main ? main->findChild<QWidget *>(QStringLiteral("preview")) : nullptr;
    if (!preview || !preview->isVisible())
        return;
    const QRect canvas = preview->property("canvasRect").toRect();
    if (canvas.isEmpty())
        return;
    preview->window()->raise();
    QScreen *screen = preview->screen() ? preview->screen() : QGuiApplication::primaryScreen();
    const QImage shot = screen->grabWindow(preview->winId()).toImage().copy(canvas);
    const QString path = qEnvironmentVariable("VEX_STUDIO_PREVIEW_SHOT");
    const QString part = path + QStringLiteral(".part");
    if (path.isEmpty() || !shot.save(part, "PNG"))
        return;
    std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData());
}

QJsonObject g_report;

QString currentCollection()
{
    char *name = rir_frontend_get_current_scene_collection();
    const QString value = QString::fromUtf8(name ? name : "");
    bfree(name);
    return value;
}

// The collection entries of the Scene Collection menu, as {name, file}.
QJsonArray collectionEntries(QMenu *menu)
{
    QJsonArray entries;
    for (QAction *action : menu->actions())
        if (!action->property("file_name").toString().isEmpty())
            entries.append(QJsonObject{{"name", action->text()}, {"file", action->property("file_name").toString()}});
    return entries;
}

// Types the name into the name dialog once it shows and clicks its OK button.
void answerNameDialog(const QString &name)
{
    QWidget *dialog = QApplication::activeModalWidget();
    auto *edit = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("userText")) : nullptr;
    auto *ok = dialog ? dialog->findChild<QPushButton *>(QStringLiteral("Ok")) : nullptr;
    if (!edit || !ok || !ok->isVisible() || dialog->property("probeAnswered").toBool())
        return;
    dialog->setProperty("probeAnswered", true);
    edit->clear();
    QTest::keyClicks(edit, name);
    g_report.insert("dialogAnswered", true);
    QTest::mouseClick(ok, Qt::LeftButton);
}

void addAndSwitchCollection()
{
    const QString added = qEnvironmentVariable("VEX_STUDIO_NEW_COLLECTION");
    const QString target = qEnvironmentVariable("VEX_STUDIO_SWITCH_COLLECTION");
    auto *main = static_cast<QMainWindow *>(rir_frontend_get_main_window());
    QMenu *menu = main ? main->findChild<QMenu *>(QStringLiteral("sceneCollectionMenu")) : nullptr;
    QAction *add = main ? main->findChild<QAction *>(QStringLiteral("actionNewSceneCollection")) : nullptr;
    if (!menu || !add || !main->menuBar()) {
        g_report.insert("done", true);
        vex_probe_write_report(qEnvironmentVariable("VEX_STUDIO_COLLECTION_REPORT"), g_report);
        return;
    }
    g_report.insert("menuBefore", collectionEntries(menu));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [added] { answerNameDialog(added); });
    answer.start(100);
    g_report.insert("newClicked", vex_probe_choose_from_menu_bar(main->menuBar(), add));
    (void)QTest::qWaitFor([&] { return currentCollection() == added; }, 10000);
    answer.stop();
    g_report.insert("currentAfterNew", currentCollection());
    g_report.insert("menuAfterNew", collectionEntries(menu));

    QAction *entry = nullptr;
    for (QAction *action : menu->actions())
        if (action->property("collection_name").toString() == target)
            entry = action;
    g_report.insert("switchClicked", entry && vex_probe_choose_from_menu_bar(main->menuBar(), entry));
    (void)QTest::qWaitFor([&] { return currentCollection() == target; }, 10000);
    g_report.insert("currentAfterSwitch", currentCollection());
    g_report.insert("scenesAfterSwitch", vex_probe_scene_names());
    g_report.insert("done", true);
    vex_probe_write_report(qEnvironmentVariable("VEX_STUDIO_COLLECTION_REPORT"), g_report);
}

void onEvent(enum rir_frontend_event event, void *)
{
    static bool collectionStarted = false;
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING && qEnvironmentVariableIsSet("VEX_STUDIO_NEW_COLLECTION")) {
        if (!collectionStarted)
            QTimer::singleShot(1000, addAndSwitchCollection);
        collectionStarted = true;
        return;
    }
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING && !g_timer) {
        g_timer = new QTimer;
        QObject::connect(g_timer, &QTimer::timeout, grabPreview);
        g_timer->start(500);
    }
    if (event == RIR_FRONTEND_EVENT_EXIT) {
        delete g_timer;
        g_timer = nullptr;
    }
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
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
    return "Main preview probe";
}
