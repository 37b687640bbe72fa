#pragma once
// The main window's system tray (main thread): the icon, its menu of window,
// projector and output entries, and its notifications. Where the desktop offers
// no tray the icon object still exists (its menu works). The window fills the
// projector menus and connects the entries.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

class QAction;
class QMenu;

class RIRBasicTray : public QObject
{
    Q_OBJECT
public:
    enum Entry { ShowHide, Stream, Record, ReplayBuffer, VirtualCam, Banner, Exit };
    // Which outputs run when the menu is made: their entries offer to stop them.
    struct Active
    {
        bool streaming = false;
        bool recording = false;
        bool replayBuffer = false;
        bool virtualCam = false;
    };

    explicit RIRBasicTray(QObject *parent);
    ~RIRBasicTray() override;

    // Makes the icon, its menu and entries, shown or not; false (nothing made) when they exist.
    // appendEntries runs after the output entries, before the closing separator and exit.
    bool Create(const Active &active, bool visible, const std::function<void()> &appendEntries = {});
    QSystemTrayIcon *Icon() const { return icon; }
    QMenu *Menu() const { return menu; }
    QMenu *PreviewProjectorMenu() const { return previewProjectorMenu; }
    QMenu *StudioProgramProjectorMenu() const { return studioProgramProjectorMenu; }
    // The entry; null before Create.
    QAction *Action(Entry entry) const;
    // Nothing before Create.
    void SetText(Entry entry, const QString &text);
    void SetEnabled(Entry entry, bool enabled);
    // Keeps an entry made elsewhere (an appended one) under its name.
    void SetAction(Entry entry, QAction *action);
    // An entry at the end of the menu that calls func.
    QPointer<QAction> AddAction(const QString &text, const QString &objectName, const std::function<void()> &func);

    // The icon exists and shows.
    bool Shown() const;
    void SetVisible(bool visible);
    // A message by the icon; nothing while it is hidden or where the desktop shows none.
    void Notify(const QString &text, QSystemTrayIcon::MessageIcon messageIcon);

private:
    QPointer<QSystemTrayIcon> icon;
    QPointer<QMenu> menu;
    QPointer<QMenu> previewProjectorMenu;
    QPointer<QMenu> studioProgramProjectorMenu;
    QPointer<QAction> entries[Exit + 1];
};
