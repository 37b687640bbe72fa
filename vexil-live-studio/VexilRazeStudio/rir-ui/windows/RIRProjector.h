#pragma once
// A projector (main thread; drawn on librir's graphics thread): one picture of the
// studio on its own display: a source, a scene, the preview, the studio-mode program,
// the multiview or a chat page, fitted into the display with its aspect kept. The host
// frame (a dialog the main window makes around it) gets its title, full-screen and
// stay-on-top state from it; Escape, the menu's Close, the removal of its screen or
// of its source close that frame.
#include <RIRQTDisplay.h>

#include <rir/rir.hpp>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <atomic>
#include <mutex>
#include <vector>

class Multiview;
class QMenu;
class QScreen;
class VEXDialogView;

enum class ProjectorType : int {
    Source = 0,
    Scene = 1,
    Preview = 2,
    StudioProgram = 3,
    Multiview = 4,
    ChatBrowser = 5,
    ChatSize = ChatBrowser,
};

class RIRProjector : public RIRQTDisplay
{
    Q_OBJECT

public:
    // monitor -1 is a window; source is needed by the source, scene and chat kinds.
    RIRProjector(QWidget *parent, rir_source_t *source, int monitor, ProjectorType type);
    ~RIRProjector() override;

    int GetMonitor() const { return monitorIndex; }
    ProjectorType GetProjectorType() const { return projectorType; }
    // The shown source (a strong reference), none for the other kinds or once it is gone.
    RIRSource GetSource() const;
    bool IsAlwaysOnTop() const { return alwaysOnTop; }
    bool IsAlwaysOnTopOverridden() const { return alwaysOnTopOverridden; }
    // Applies the state to the host frame; overridden: the user chose it for this projector.
    void SetIsAlwaysOnTop(bool onTop, bool overridden);
    // A full-screen projector hides the cursor when "BasicWindow" / "HideProjectorCursor" is on.
    void SetHideCursor();
    void SetMonitor(int monitor);
    void UpdateProjectorTitle(const QString &name);
    void UpdateMultiview();
    // The host frame gets its minimise, maximise and title-bar parts.
    static void setParentDialogTitleBarButtons(QWidget *frame, bool fullScreen);
    // Every open multiview projector takes the current scene list and settings.
    static void UpdateMultiviewProjectors();
    // The projectors that keep the system awake (all open ones).
    static int SleepInhibitingProjectors();
    // "name: WxH @ x,y" of each screen, in screen order.
    static QStringList MonitorsFormatted();
    // One screen's entry: its name (or "Display n" for the index) with its size and place.
    static QString MonitorText(const QString &screenName, int index, const QRect &geometry, qreal ratio);
    // The menu a right click opens (the caller runs and deletes it).
    QMenu *CreateContextMenu();

    // Renders the vertical canvas of dual output instead of the horizontal one.
    bool isVertical = false;

    void notifyClose() { emit closeNotify(this); }

signals:
    void closeNotify(RIRProjector *projector);

public slots:
    void EscapeTriggered();
    void OpenFullScreenProjector();
    void ResizeToContent();
    void OpenWindowedProjector();
    void AlwaysOnTopToggled(bool onTop);
    void ScreenRemoved(QScreen *screen);
    void RenameProjector(const QString &oldName, const QString &newName);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *Frame() const;
    void OpenFullScreenOn(int monitor);
    static void RIRRender(void *data, uint32_t cx, uint32_t cy);
    static void RIRRenderMultiview(void *data, uint32_t cx, uint32_t cy);
    static void RIRSourceRenamed(void *data, calldata_t *params);
    static void RIRSourceDestroyed(void *data, calldata_t *params);
    // The preview projector in studio mode shows, and holds showing, the current scene
    // (none: back to the main output). Graphics thread.
    void FollowPreviewScene(const RIRSource &held, const RIRSource &scene);

    RIRWeakSource sourceWeakRef;
    mutable std::mutex sourceLock;
    std::vector<RIRSignal> signalConnections;
    bool alwaysOnTop = false;
    bool alwaysOnTopOverridden = false;
    int monitorIndex = -1;
    ProjectorType projectorType = ProjectorType::Source;
    std::unique_ptr<Multiview> multiview;
    bool renderReady = false;
    std::atomic<bool> showing{false};
    bool holdsSleep = false;
    QPointer<QScreen> targetScreen;
};
