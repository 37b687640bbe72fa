// A plug-in module for the first-start test. Loaded by the program from a
// plug-in folder of its own once its start-up has finished loading, it walks
// the program as a newcomer would: every menu of the menu bar, the windows its
// entries open, the side bar's and the docks' buttons, the add-source menu and
// a colour source's properties. It writes every text it saw, the add-source
// entries and the screenshot files to the JSON file VEX_FIRST_RUN_REPORT
// names (screenshots into VEX_FIRST_RUN_SHOTS), then quits with the frame's
// close button. Windows that open are closed again as a user would: Escape,
// so nothing is stored and nothing leaves the machine.
#include "probe-report.h"

#include <rir-frontend-api.h>
#include <rir/base.h>
#include <rir/rir-data.h>
#include <rir/rir-module.h>
#include <rir/rir-source.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>

#include <functional>

// Queues a walk through the running program when loading ends and builds one JSON report from what
// it meets. The walk runs in the program's own event loop: a step opens something, nested waits
// let it appear, and a polling timer reads, pictures and answers it. Menus are all read before an
// entry is triggered, then come the log viewer, the add-source dialog, the side bar and the docks,
// and the click on the close button is last. Texts, windows and clicks gather in shared globals,
// which are copied into the report at each stage.
RIR_DECLARE_MODULE()

namespace {

QJsonObject g_report;
QJsonArray g_texts;
QJsonArray g_windows;
// Holds the "where|text" pairs already reported. The same text is kept once per place, so it can
// appear again under another window's name.
QSet<QString> g_seen;
QJsonArray g_clicked;

// Called after each stage of the walk, so a run that stops halfway still leaves the results up to
// the last finished stage.
void writeReport()
{
    // A QJsonObject holds its own copy of an array, so entries appended to the globals since the
    // last call reach the report only by being inserted again.
    g_report.insert("texts", g_texts);
    g_report.insert("windows", g_windows);
    vex_probe_write_report(qEnvironmentVariable("VEX_FIRST_RUN_REPORT"), g_report);
}

QString shotPath(const QString &name)
{
    QString plain = name;
    // Names are built from object and class names, so characters unfit for a file name become
    // hyphens: "A::B" gives "first-run-A--B.png". Names that differ only in such characters share
    // one file, and the later picture replaces the earlier.
    plain.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("-"));
    return qEnvironmentVariable("VEX_FIRST_RUN_SHOTS") + QStringLiteral("/first-run-") + plain + QStringLiteral(".png");
}

QString saveShot(QWidget *widget, const QString &name)
{
    const QString path = shotPath(name);
    // grab() has the widget paint itself, so windows lying in front of it do not show in the
    // picture. An empty path in the report means that the file could not be saved.
    return widget->grab().save(path) ? path : QString();
}

void addText(const QString &where, QString text)
{
    text.remove(QLatin1Char('&'));
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // Menu texts carry their shortcut after a tab, so "&Undo\tCtrl+Z" is reported as "Undo".
    text = text.section(QLatin1Char('\t'), 0, 0).trimmed();
    if (text.isEmpty() || g_seen.contains(where + QLatin1Char('|') + text))
        return;
    g_seen.insert(where + QLatin1Char('|') + text);
    g_texts.append(QJsonObject{{"where", where}, {"text", text}});
}

void collectMenu(QMenu *menu, const QString &where)
{
    addText(where, menu->title());
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        addText(where, action->text());
        // Qt derives a tool tip from the entry's text when none was set, so only one that differs
        // from the text is worth reporting. The remove() works on the copy that text() returns and
        // leaves the action as it is.
        if (action->toolTip() != action->text().remove(QLatin1Char('&')))
            addText(where, action->toolTip());
    }
}

// Every text a user can see in a window: its title, labels, buttons, tabs,
// list rows, entry hints and tool tips.
void collectWidget(QWidget *root, const QString &where)
{
    if (root->isWindow())
        addText(where, root->windowTitle());
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren() leaves out the widget it is called on, so the root is added to have its own
    // tool tip and text read too.
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        // Visibility is judged relative to the root, so pages of a stack or tab widget that are
        // not in front are skipped. They are read only if a later call finds them showing.
        if (!widget->isVisibleTo(root) && widget != root)
            continue;
        addText(where, widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget))
            addText(where, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            addText(where, button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            addText(where, group->title());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            addText(where, edit->placeholderText());
        else if (auto *dock = qobject_cast<QDockWidget *>(widget))
            addText(where, dock->windowTitle());
        if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                addText(where, tabs->tabText(i));
        }
        // All items of the closed list are read, not just the current one, since a user sees them
        // on opening it.
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                addText(where, combo->itemText(i));
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            // At most 200 rows are read, which bounds the time spent on long lists. The indexes
            // have no parent, so in a tree only the top-level rows are covered.
            for (int row = 0; row < model->rowCount() && row < 200; ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    addText(where, index.data(Qt::DisplayRole).toString());
                    addText(where, index.data(Qt::ToolTipRole).toString());
                }
            }
        }
    }
}

QMainWindow *mainWindow()
{
    return static_cast<QMainWindow *>(rir_frontend_get_main_window());
}

QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Menus are left out because openAndCollect handles them as popups, and tool tips because
        // they come and go by themselves and would be taken for windows that a step opened.
        if (widget->isVisible() && !qobject_cast<QMenu *>(widget) && !widget->inherits("QTipLabel"))
            shown.insert(widget);
    }
    return shown;
}

QString nameOf(QWidget *window)
{
    if (!window->objectName().isEmpty())
        return window->objectName();
    return QString::fromLatin1(window->metaObject()->className());
}

// What to do with a window that opened: collect it, then answer it.
using Answer = std::function<void(QWidget *)>;

void closeWindow(QWidget *window)
{
    // reject() ends a dialog with the cancelled result, as Escape does, so code waiting in exec()
    // sees a refusal. Other windows get an ordinary close request, which they may ignore.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

// Runs open (which may block in a dialog's own loop) and collects, shoots and
// answers every window that appears meanwhile or within settleMs after it.
void openAndCollect(const QString &what, const std::function<void()> &open, const Answer &answer = closeWindow,
                    int settleMs = 1500)
{
    // Windows that were already open, the main window among them, are remembered here so that they
    // are neither read nor closed as results of this step.
    const QSet<QWidget *> before = shownWindows();
    QSet<QWidget *> handled;
    // Counts the ticks at which each new window was found visible. With a tick every 100 ms and a
    // limit of 6, a window is read roughly 0.6 seconds after it was first seen.
    QHash<QWidget *, int> ticks;
    QTimer poll;
    poll.setInterval(100);
    int popupTicks = 0;
    // The timer also fires inside the event loop of a modal dialog. That is what lets a dialog be
    // answered while open() is still blocked in it; code placed after open() would come too late.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A menu that a button or an entry opened: read, then left with Escape.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            if (++popupTicks >= 6) {
                // Starting again from zero gives the next popup its own settling time, for example
                // a parent menu that is still open after Escape closed its submenu.
                popupTicks = 0;
                const QString name = what + QLatin1Char('-') + nameOf(menu);
                collectMenu(menu, name);
                g_windows.append(
                    QJsonObject{{"opener", what}, {"window", nameOf(menu)}, {"shot", saveShot(menu, name)}});
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        }
        for (QWidget *window : shownWindows()) {
            if (before.contains(window) || handled.contains(window))
                continue;
            // A window settles for a few ticks before it is read.
            if (++ticks[window] < 6)
                continue;
            // Marked before it is read, so a window that stays open for a while after its answer
            // is not reported twice.
            handled.insert(window);
            const QString name = what + QLatin1Char('-') + nameOf(window);
            collectWidget(window, name);
            g_windows.append(QJsonObject{{"opener", what},
                                         {"window", nameOf(window)},
                                         {"title", window->windowTitle()},
                                         {"shot", saveShot(window, name)}});
            // The answer may delete the window, for instance one that is deleted on close. The
            // guard turns null then, and the check after it does not touch a dead pointer.
            QPointer<QWidget> guard(window);
            answer(window);
            if (guard && guard->isVisible())
                closeWindow(guard);
        }
    });
    poll.start();
    open();
    // Covers windows that open() shows without blocking. The default of 1500 ms is about 15 ticks,
    // and a window needs 6 to be read, so one that appears in roughly the last half second is
    // closed by the loop below without being reported.
    QTest::qWait(settleMs);
    poll.stop();
    // A window that is still open (one that ignored its answer) goes now.
    for (QWidget *window : shownWindows()) {
        if (!before.contains(window))
            closeWindow(window);
    }
    QTest::qWait(200);
}

// Reads and pictures a menu and its enabled submenus without triggering an entry. The place name
// grows with the depth: a submenu "B" inside "A" is reported as "A-B".
void walkMenu(QMenu *menu, const QString &where)
{
    // Shown as the menu bar shows it: its entries are made when it opens.
    menu->popup(QCursor::pos());
    QTest::qWait(300);
    collectMenu(menu, where);
    g_windows.append(QJsonObject{{"opener", "menuBar"}, {"window", where}, {"shot", saveShot(menu, where)}});
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->menu() && action->isVisible() && action->isEnabled())
            walkMenu(action->menu(), where + QLatin1Char('-') + action->menu()->objectName());
    }
    menu->hide();
    QTest::qWait(100);
}

// Menu entries that end the program, change the stored layout or collection,
// start an output, upload, or hand a page or folder to the desktop.
const QSet<QString> kNotOpened = {
    "actionE_xit",
    "actionShow_Recordings",
    "actionShowSettingsFolder",
    "actionShowProfileFolder",
    "actionExportSceneCollection",
    "actionImportSceneCollection",
    "actionRemigrateSceneCollection",
    "actionExportProfile",
    "actionImportProfile",
    "actionRemoveProfile",
    "actionRemoveSceneCollection",
    "resetUI",
    "resetDocks",
    "actionFullscreenInterface",
    "actionAlwaysOnTop",
    "actionStudioMode",
    "lockDocks",
    "sideDocks",
    "toggleListboxToolbars",
    "toggleContextBar",
    "toggleSourceIcons",
    "toggleStatusBar",
    "toggleScenes",
    "toggleSources",
    "toggleMixer",
    "toggleControls",
    "toggleStats",
    "toggleContextToolbars",
    "actionUserGuide",
    "actionHelpPortal",
    "actionWebsite",
    "actionVexilPolicy",
    "actionVexilDiscord",
    "actionShowLogs",
    "actionUploadCurrentLog",
    "actionUploadLastLog",
    "actionShowCrashLogs",
    "actionUploadLastCrashLog",
    "actionRepair",
    "actionRestartSafe",
    "actionactionReleaseNotes",
    "actionCheckForUpdates",
    "actionSceneListMode",
    "actionSceneGridMode",
    "actionLockPreview",
};

// Triggers the entries one by one, where walkMenu only reads them. Disabled and checkable entries
// are passed over, and so are entries without an object name, since they could not be matched
// against kNotOpened.
void openMenuEntries(QMenu *menu, const QString &where)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (action->menu()) {
            // Showing the submenu briefly lets it build its entries, which the recursive call then
            // finds.
            menu->popup(QCursor::pos());
            QTest::qWait(100);
            menu->hide();
            openMenuEntries(action->menu(), where + QLatin1Char('-') + action->menu()->objectName());
            continue;
        }
        const QString name = action->objectName();
        if (!action->isEnabled() || action->isCheckable() || name.isEmpty() || kNotOpened.contains(name))
            continue;
        // Opening windows can make the program rebuild a menu and delete its actions, so the
        // action is checked again at the moment it is triggered.
        QPointer<QAction> guard(action);
        openAndCollect(name, [guard] {
            if (guard)
                guard->trigger();
        });
    }
}

// Opens the add-source dialog, collects its entries and either cancels it or
// chooses a kind.
void addSource(const QString &chosenId, const Answer &answer)
{
    QAction *add = mainWindow()->findChild<QAction *>(QStringLiteral("actionAddSource"));
    if (!add)
        return;
    // Counts only ticks at which the add-source dialog is the active modal window. The dialog is
    // handled at exactly the third, about 0.3 seconds in, so it is handled once and before
    // openAndCollect's own poll would answer it at its sixth tick.
    int ticks = 0;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || qstrcmp(dialog->metaObject()->className(), "VEXAddSourceView") != 0 || ++ticks != 3)
            return;
        QJsonArray entries;
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *entry : dialog->findChildren<QAbstractButton *>(QStringLiteral("VEXAddSourceItem"))) {
            auto *text = entry->findChild<QLabel *>(QStringLiteral("label_text"));
            const QString id = entry->property("sourceId").toString();
            entries.append(QJsonObject{{"text", text ? text->text() : QString()}, {"id", id}});
            if (id == chosenId)
                chosen = entry;
        }
        collectWidget(dialog, "addSourceView");
        // Each call replaces the list of the call before, so the report holds the entries of the
        // last dialog opened.
        g_report.insert("addSourceEntries", entries);
        g_windows.append(QJsonObject{
            {"opener", "actionAddSource"}, {"window", "addSourceView"}, {"shot", saveShot(dialog, "add-source-view")}});
        auto *ok = dialog->findChild<QAbstractButton *>(QStringLiteral("buttonOK"));
        auto *cancel = dialog->findChild<QAbstractButton *>(QStringLiteral("buttonCancel"));
        // Choosing needs both the entry and the OK button. If either is not found, the dialog is
        // cancelled, so it does not keep open() blocked.
        if (chosen && ok) {
            QTest::mouseClick(chosen, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
        } else if (cancel) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    poll.start();
    // The longer wait of 2500 ms leaves room for two windows in a row, the name dialog and then
    // the properties, each of which has to settle before it is read.
    openAndCollect(
        QStringLiteral("addSource-") + (chosenId.isEmpty() ? QStringLiteral("view") : chosenId),
        [add] { add->trigger(); }, answer, 2500);
    poll.stop();
}

// Serves as the answer for both windows that follow the choice of a kind. The name dialog goes on
// to the next window; any other window is recorded as the properties window and closed.
void acceptThenCollect(QWidget *window)
{
    // The source's name dialog: accepted, so the properties window opens next.
    if (nameOf(window) == QLatin1String("RIRBasicSourceSelect")) {
        if (auto *ok = window->findChild<QPushButton *>(QStringLiteral("ok")))
            ok->click();
        return;
    }
    g_report.insert("propertiesWindow", QJsonObject{{"window", nameOf(window)}, {"title", window->windowTitle()}});
    closeWindow(window);
}

void recordChat(const char *key)
{
    QMainWindow *window = mainWindow();
    QDockWidget *chat = window->findChild<QDockWidget *>(QStringLiteral("chatDock"));
    // The area is Qt's dock area number, 1 for left, 2 for right, 4 for top and 8 for bottom. It
    // is -1 when there is no chat dock, which keeps that case apart from Qt's 0 for no area.
    g_report.insert(QLatin1String(key), QJsonObject{{"present", chat != nullptr},
                                                    {"visible", chat && chat->isVisible()},
                                                    {"floating", chat && chat->isFloating()},
                                                    {"area", chat ? int(window->dockWidgetArea(chat)) : -1},
                                                    {"width", chat ? chat->width() : 0}});
}

void clickButtons(QWidget *area, const QString &where, const QSet<QString> &skip)
{
    QList<QAbstractButton *> buttons = area->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // Checked when the button's turn comes, not when the list is made, because an earlier
        // click may have hidden or disabled it.
        if (!button->isVisible() || !button->isEnabled() || skip.contains(button->objectName()))
            continue;
        QPointer<QAbstractButton> guard(button);
        const QString name = where + QLatin1Char('-') +
                             (button->objectName().isEmpty() ? QStringLiteral("button") : button->objectName());
        // Noted before the click, so the list names the buttons that were tried, whether or not a
        // window opened.
        g_clicked.append(name);
        if (guard->objectName() == QLatin1String("ChatConfig"))
            recordChat("chatBefore");
        g_report.insert("clicked", g_clicked);
        openAndCollect(name, [guard] {
            if (guard)
                QTest::mouseClick(guard, Qt::LeftButton);
        });
        if (guard && guard->objectName() == QLatin1String("ChatConfig"))
            recordChat("chatShown");
        // A button that shows a panel of the frame hides it again with a second click.
        if (guard && guard->isCheckable() && guard->isChecked())
            QTest::mouseClick(guard, Qt::LeftButton);
        if (QWidget *popup = QApplication::activePopupWidget()) {
            if (auto *menu = qobject_cast<QMenu *>(popup))
                collectMenu(menu, name);
            popup->close();
        }
        // The whole frame is read again because a click may have changed it. Texts already known
        // for "mainFrame" are dropped by addText, so only new ones are added.
        collectWidget(mainWindow()->window(), "mainFrame");
    }
}

// A record of a compatibility id loads as a source of that id.
void loadCompatibilityIds()
{
    QJsonArray loaded;
    for (const char *id : {"pulse_input_capture", "xshm_input", "xcomposite_input", "v4l2_input"}) {
        rir_data_t *record = rir_data_create();
        rir_data_set_string(record, "id", id);
        rir_data_set_string(record, "name", id);
        rir_source_t *source = rir_load_source(record);
        rir_data_release(record);
        // The id is read while the source is still held. An empty "loadedAs" means that no source
        // was created for the record.
        loaded.append(QJsonObject{{"id", id}, {"loadedAs", source ? rir_source_get_id(source) : ""}});
        if (source) {
            // Removing asks other holders to let go of the source, and releasing gives up the
            // reference that loading returned. Both are done so the probe's sources do not stay
            // behind.
            rir_source_remove(source);
            rir_source_release(source);
        }
    }
    g_report.insert("compatibilityIds", loaded);
}

void quitWithTheCloseButton(QMainWindow *window)
{
    // The button belongs to the frame around the main window, so the search starts at the
    // top-level window.
    auto *close = window->window()->findChild<QToolButton *>(QStringLiteral("close"));
    g_report.insert("closeButton", close != nullptr);
    g_report.insert("done", true);
    // Written before the click, because closing can end the process. "done" tells the reader that
    // the walk reached its end and is not a partial report.
    writeReport();
    if (close)
        QTest::mouseClick(close, Qt::LeftButton);
}

void act()
{
    QPointer<QMainWindow> window = mainWindow();
    if (!window)
        return;
    // The main window sits inside a top-level frame, which carries the side bar and the close
    // button. Searches for those start here, while docks and actions are looked up from the main
    // window.
    QWidget *frame = window->window();
    // Waits up to 30 seconds. The result is recorded and the walk goes on either way.
    g_report.insert("exposed", QTest::qWaitForWindowExposed(frame, 30000));
    QTest::qWait(1500);
    g_report.insert("mainWindowShot", saveShot(frame, "main-window"));
    if (QMenuBar *bar = window->menuBar())
        g_report.insert("menuBarShot", saveShot(bar, "menu-bar"));
    collectWidget(frame, "mainFrame");

    QJsonObject toolBars;
    for (const char *name : {"scenesDock", "sourcesDock", "mixerDock"}) {
        QDockWidget *dock = window->findChild<QDockWidget *>(QLatin1String(name));
        int visibleButtons = 0;
        if (dock) {
            for (QAbstractButton *button : dock->findChildren<QAbstractButton *>())
                visibleButtons += button->isVisible() ? 1 : 0;
        }
        // A dock that was not found counts as 0, the same as a dock without visible buttons.
        toolBars.insert(QLatin1String(name), visibleButtons);
    }
    g_report.insert("dockButtons", toolBars);
    recordChat("chatAtStart");
    writeReport();

    QMenuBar *bar = window->menuBar();
    // A first pass over all menus, so their texts are those of a fresh start. The second pass
    // triggers entries, which may change what the menus show.
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->isVisible())
            walkMenu(action->menu(), action->menu()->objectName());
    }
    writeReport();
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->isVisible())
            openMenuEntries(action->menu(), action->menu()->objectName());
    }
    writeReport();

    // The product keeps Help's log entries out of the menu; the viewer's action still opens it.
    if (QAction *viewLog = window->findChild<QAction *>(QStringLiteral("actionViewCurrentLog"))) {
        openAndCollect(
            QStringLiteral("actionViewCurrentLog"), [viewLog] { viewLog->trigger(); },
            [](QWidget *viewer) {
                if (auto *text = viewer->findChild<QPlainTextEdit *>())
                    g_report.insert("logViewerLines", text->document()->blockCount());
                closeWindow(viewer);
            });
    }
    // The first call has no kind to choose and cancels the dialog; the second goes through it with
    // a colour source.
    addSource(QString(), closeWindow);
    addSource(QStringLiteral("color_source"), acceptThenCollect);
    writeReport();

    // The side bar's feature buttons; those that start a device or another
    // program, or go to a web page, are left alone.
    if (QWidget *sideBar = frame->findChild<QWidget *>(QStringLiteral("rightArea")))
        clickButtons(sideBar, "sideBar",
                     {"VirtualCameraConfig", "KamvioConfig", "discordBtn", "studioMode", "DualOutputConfig"});
    for (const char *name : {"scenesDock", "sourcesDock", "mixerDock"}) {
        if (QDockWidget *dock = window->findChild<QDockWidget *>(QLatin1String(name)))
            clickButtons(dock, QLatin1String(name), {});
    }
    loadCompatibilityIds();
    collectWidget(frame, "mainFrame");
    writeReport();
    // Queued so that act() has returned before the close button is pressed and the window may be
    // torn down. If the window goes first, the call is dropped.
    QTimer::singleShot(0, window.data(), [window] {
        if (window)
            quitWithTheCloseButton(window);
    });
}

void onEvent(enum rir_frontend_event event, void *)
{
    // The walk waits in nested event loops for a long time, so it starts from the event loop after
    // this callback has returned and does not hold up the program's own event handling.
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING)
        QTimer::singleShot(0, act);
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
    return true;
}

void rir_module_unload(void)
{
    // Takes the same function and data pointer as the registration, so that the program does not
    // call into the module after it is unloaded.
    rir_frontend_remove_event_callback(onEvent, nullptr);
}

const char *rir_module_description(void)
{
    return "First-start probe";
}
