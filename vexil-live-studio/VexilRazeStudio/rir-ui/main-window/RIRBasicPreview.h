#pragma once
// The main window's preview (main thread): the display that shows the
// canvas, with the scaling and lock state the main window reads and writes.
// Not built yet: no item editing, selection, overflow or spacing drawing.
#include <RIRQTDisplay.h>

class RIRBasicPreview : public RIRQTDisplay
{
    Q_OBJECT
public:
    explicit RIRBasicPreview(QWidget *parent = nullptr);

    // Connects the main window's preview scroll bars to the preview.
    void Init();

    bool Locked() const { return locked; }
    void SetLocked(bool value) { locked = value; }
    bool UserLocked() const { return userLocked; }
    void SetUserLocked(bool value) { userLocked = value; }
    bool IsFixedScaling() const { return fixedScaling; }
    void SetFixedScaling(bool value) { fixedScaling = value; }
    int GetScalingLevel() const { return scalingLevel; }
    void SetScalingLevel(int level);
    float GetScalingAmount() const { return scalingAmount; }
    void SetScalingAmount(float amount);
    float GetScrollX() const { return scrollX; }
    float GetScrollY() const { return scrollY; }
    void SetScrollingOffset(float x, float y);

    bool overflowHidden = false;
    bool overflowSelectionHidden = false;
    bool overflowAlwaysVisible = false;

signals:
    void scalingChanged(float amount);
    void fixedScalingChanged(bool fixed);

private:
    bool locked = false;
    bool userLocked = false;
    bool fixedScaling = false;
    int scalingLevel = 0;
    float scalingAmount = 1.0f;
    float scrollX = 0.0f;
    float scrollY = 0.0f;
};
