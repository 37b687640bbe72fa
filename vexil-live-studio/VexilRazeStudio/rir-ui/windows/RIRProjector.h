#pragma once
// A projector (main thread; drawn on librir's graphics thread): one picture of the
// studio on its own display: a source, a scene, the preview, the studio-mode program
// or the multiview, fitted into the display with its aspect kept. The host window
// (a dialog of the main window) owns it as its content.
#include <RIRQTDisplay.h>

#include <rir/rir.hpp>

#include <memory>

class Multiview;

enum class ProjectorType : int {
    Source = 0,
    Scene = 1,
    Preview = 2,
    StudioProgram = 3,
    Multiview = 4,
    ChatSize = 5,
};

class RIRProjector : public RIRQTDisplay
{
    Q_OBJECT
public:
    // monitor -1 is a window; source is needed by the source, scene and chat-size kinds.
    RIRProjector(QWidget *parent, rir_source_t *source, int monitor, ProjectorType type);
    ~RIRProjector() override;

    int GetMonitor() const { return monitor; }
    ProjectorType GetProjectorType() const { return type; }
    // The shown source (a strong reference), none for the other kinds or once it is gone.
    RIRSource GetSource() const;
    bool IsAlwaysOnTop() const { return alwaysOnTop; }
    bool IsAlwaysOnTopOverridden() const { return alwaysOnTopOverridden; }
    void SetIsAlwaysOnTop(bool onTop, bool overridden);
    // A full-screen projector hides the cursor when "BasicWindow" / "HideProjectorCursor" is on.
    void SetHideCursor();
    // The host dialog gets minimise, maximise and caption buttons.
    static void setParentDialogTitleBarButtons(QWidget *dialog, bool);
    // Every open multiview projector takes the current scene list and settings.
    static void UpdateMultiviewProjectors();
    void notifyClose() { emit closeNotify(this); }

    // Renders the vertical canvas of dual output instead of the horizontal one.
    bool isVertical = false;

signals:
    void closeNotify(RIRProjector *projector);

private:
    static void RenderProjector(void *data, uint32_t cx, uint32_t cy);
    void UpdateMultiview();

    RIRWeakSource weakSource;
    int monitor = -1;
    ProjectorType type = ProjectorType::Source;
    bool alwaysOnTop = false;
    bool alwaysOnTopOverridden = false;
    std::unique_ptr<Multiview> multiview;
};
