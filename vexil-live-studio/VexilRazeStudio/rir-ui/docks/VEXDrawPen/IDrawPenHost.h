#pragma once
// What the drawing-pen manager asks of the window that hosts the pen's tool bar.
class IDrawPenHost
{
public:
    virtual ~IDrawPenHost() = default;
    // The tool bar is shown and its drawing is visible: mouse input draws.
    virtual bool IsDrawPenMode() const = 0;
    // Preview pixels per canvas pixel of the horizontal preview.
    virtual float DrawPenPreviewScale() const = 0;
};
