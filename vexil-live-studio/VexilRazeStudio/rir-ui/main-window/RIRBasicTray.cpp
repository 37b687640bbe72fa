// The system tray's icon, menu and entries.
#include "RIRBasicTray.h"
#include "main-window-constants.h"
#include "main-window-text.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {

QIcon trayImage()
{
    // The desktop theme's icon wins; the built-in image is used where the theme has none of that
    // name.
    return QIcon::fromTheme(QStringLiteral("rir-tray"),
                            QIcon(QStringLiteral(":/resource/images/logo/VexilRazeStudio.svg")));
}

} // namespace

RIRBasicTray::RIRBasicTray(QObject *parent) : QObject(parent) {}

RIRBasicTray::~RIRBasicTray() = default;

// Builds everything in one go, then shows the icon if asked. The labels follow the outputs' state
// at this moment; later changes have to come through SetText().
bool RIRBasicTray::Create(const Active &active, bool visible, const std::function<void()> &appendEntries)
{
    if (icon)
        return false;
    icon = new QSystemTrayIcon(trayImage(), parent());
    icon->setToolTip(QStringLiteral("VEXIL Raze Studio"));

    // Each action is a child of the icon and dies with it, which turns the matching QPointer in
    // entries to null. Banner is not made here, so its slot stays null until SetAction() fills it.
    auto makeAction = [this](Entry entry, const char *key, const char *name) {
        auto *action = new QAction(QTStr(key), icon.data());
        action->setObjectName(QString::fromLatin1(name));
        entries[entry] = action;
        return action;
    };
    makeAction(ShowHide, "Basic.SystemTray.Show", vex::mainwindow::kTrayShowHide);
    makeAction(Stream, active.streaming ? "Basic.Main.StopStreaming" : "Basic.Main.StartStreaming",
               vex::mainwindow::kTrayStream);
    makeAction(Record, active.recording ? "Basic.Main.StopRecording" : "Basic.Main.StartRecording",
               vex::mainwindow::kTrayRecord);
    makeAction(ReplayBuffer, active.replayBuffer ? "Basic.Main.StopReplayBuffer" : "Basic.Main.StartReplayBuffer",
               vex::mainwindow::kTrayReplayBuffer);
    makeAction(VirtualCam, active.virtualCam ? "Basic.Main.StopVirtualCam" : "Basic.Main.StartVirtualCam",
               vex::mainwindow::kTrayVirtualCam);
    makeAction(Exit, "Exit", vex::mainwindow::kTrayExit);

    // A QMenu can take just a widget as parent and the icon is none, so the menus are made without
    // one and cleaned up by the handler below.
    menu = new QMenu();
    previewProjectorMenu = new QMenu(QTStr("PreviewProjector"));
    previewProjectorMenu->setObjectName(QLatin1String(vex::mainwindow::kTrayPreviewProjector));
    studioProgramProjectorMenu = new QMenu(QTStr("StudioProgramProjector"));
    studioProgramProjectorMenu->setObjectName(QLatin1String(vex::mainwindow::kTrayStudioProgramProjector));

    menu->addAction(entries[ShowHide]);
    menu->addSeparator();
    menu->addMenu(previewProjectorMenu);
    menu->addMenu(studioProgramProjectorMenu);
    menu->addSeparator();
    menu->addAction(entries[Stream]);
    menu->addAction(entries[Record]);
    menu->addAction(entries[ReplayBuffer]);
    menu->addAction(entries[VirtualCam]);
    // Runs while the menu is still open at its end, so what AddAction() appends here lands between
    // the virtual camera entry and the separator before exit.
    if (appendEntries)
        appendEntries();
    menu->addSeparator();
    menu->addAction(entries[Exit]);

    icon->setContextMenu(menu);
    // The menus have no parent: they go with the icon.
    connect(icon.data(), &QObject::destroyed,
            [menus = QList<QPointer<QMenu>>{menu, previewProjectorMenu, studioProgramProjectorMenu}] {
                // The handler holds its own copies of the pointers and not this, because the icon
                // belongs to parent() and may be destroyed after the tray object. A menu already
                // gone is null here, and deleting null does nothing.
                for (const QPointer<QMenu> &each : menus)
                    delete each.data();
            });
    icon->setVisible(visible);
    return true;
}

QAction *RIRBasicTray::Action(Entry entry) const
{
    // The enum value is the index, and the array has Exit + 1 slots, so Exit must stay the last
    // and highest entry.
    return entries[entry];
}

void RIRBasicTray::SetText(Entry entry, const QString &text)
{
    // Null before Create(), for a slot never filled, or once the action is destroyed; the call is
    // then ignored.
    if (QAction *action = entries[entry])
        action->setText(text);
}

void RIRBasicTray::SetEnabled(Entry entry, bool enabled)
{
    if (QAction *action = entries[entry])
        action->setEnabled(enabled);
}

void RIRBasicTray::SetAction(Entry entry, QAction *action)
{
    // Just remembers the action: it is not added to the menu, no ownership is taken, and an action
    // held before is not deleted.
    entries[entry] = action;
}

QPointer<QAction> RIRBasicTray::AddAction(const QString &text, const QString &objectName,
                                          const std::function<void()> &func)
{
    // Called after Create() has returned, the entry comes after exit, since the menu appends. The
    // lambda keeps a copy of func, so the caller's object may go away.
    auto *action = new QAction(text, icon.data());
    action->setObjectName(objectName);
    if (menu)
        menu->addAction(action);
    // The window is the context: func ends with it.
    connect(action, &QAction::triggered, parent() ? parent() : this, [func] {
        if (func)
            func();
    });
    return action;
}

bool RIRBasicTray::Shown() const
{
    return icon && icon->isVisible();
}

void RIRBasicTray::SetVisible(bool visible)
{
    if (icon)
        icon->setVisible(visible);
}

void RIRBasicTray::Notify(const QString &text, QSystemTrayIcon::MessageIcon messageIcon)
{
    if (!icon || !icon->isVisible() || !QSystemTrayIcon::supportsMessages())
        return;
    // The last argument is in milliseconds, so the message asks for 10 seconds; the desktop may
    // choose its own time.
    icon->showMessage(QStringLiteral("VexilRazeStudio"), text, messageIcon, 10000);
}
