#pragma once
// The main window's studio mode (main thread, but for the flag and the program
// layout, read by other threads): the preview, where the next scene is edited and
// chosen, beside the program display, which shows what goes to the outputs. The
// scenes of preview and program, switching the mode on and off, the program
// display's layout and its draw callback.
#include <rir/rir.hpp>

#include <QPointer>
#include <QRect>

#include <atomic>
#include <cstdint>

class QLayout;
class QWidget;
class RIRBasic;
class RIRQTDisplay;

class RIRBasicStudioMode
{
public:
    // window: the displays' place, the hooks told of each switch; it outlives this.
    explicit RIRBasicStudioMode(RIRBasic &window);
    ~RIRBasicStudioMode();
    RIRBasicStudioMode(const RIRBasicStudioMode &) = delete;
    RIRBasicStudioMode &operator=(const RIRBasicStudioMode &) = delete;

    bool Active() const { return active; }
    // Turns the mode on or off with every step of the window; false when turning it on is
    // refused (dual output is on).
    bool Set(bool enabled);
    // The flag, the menu entry, the scene dock, the product's hooks and the container's style.
    void UpdateState(bool enabled);
    // The scene names over preview and program, from "StudioModeLabels" (global "BasicWindow").
    void UpdateIndicators();

    // Strong references; empty when the scene is gone or the mode is off.
    RIRSource PreviewScene() const;
    RIRSource ProgramScene() const;
    RIRSource LastProgramScene() const;
    // The preview shows source (counted as showing; the scene it showed is not any more).
    void ShowInPreview(RIRSource source);
    // The program switches to source; the scene it showed becomes the last one.
    void ProgramSwitched(RIRSource source);
    // The program goes back to the last scene; that scene, empty (and nothing changes) without one.
    RIRSource ProgramBack();

    // The scene a fade to black left, to come back to.
    RIRSource FadeToBlack() const { return fadeToBlack; }
    void SetFadeToBlack(RIRSource source) { fadeToBlack = source; }

    // The program shows a private duplicate of the scene ([BasicWindow] "SceneDuplicationMode"),
    // with copies of the sources' settings ("EditPropertiesMode") or references to them.
    bool SceneDuplication() const { return sceneDuplication; }
    bool EditProperties() const { return editProperties; }
    void SetSceneDuplication(bool duplicate) { sceneDuplication = duplicate; }
    void SetEditProperties(bool edit) { editProperties = edit; }

    RIRQTDisplay *Display() const;
    void CreateDisplay();
    // UINT32_MAX twice takes the canvas size of librir's current video.
    void Resize(uint32_t cx, uint32_t cy);
    QRect Rect() const { return QRect(programX, programY, programCX, programCY); }
    float Scale() const { return programScale; }
    // Draw callback of the program display (graphics thread); data is the studio mode.
    static void Render(void *data, uint32_t cx, uint32_t cy);

private:
    void destroyDisplay();

    RIRBasic &window;
    std::atomic<bool> active{false};
    bool sceneDuplication = true;
    bool editProperties = false;
    RIRWeakSource previewScene;
    RIRWeakSource programScene;
    RIRWeakSource lastProgramScene;
    RIRSource fadeToBlack;
    QPointer<RIRQTDisplay> display;
    QPointer<QWidget> mask;
    QPointer<QLayout> layout;
    std::atomic<float> programScale{1.0f};
    std::atomic<int> programX{0};
    std::atomic<int> programY{0};
    std::atomic<int> programCX{0};
    std::atomic<int> programCY{0};
};
