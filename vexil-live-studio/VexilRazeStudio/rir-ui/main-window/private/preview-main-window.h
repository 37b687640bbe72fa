#pragma once
// What the preview's drawing and input files take of the main window, without
// compiling the window's class (defined in RIRBasicPreview.cpp). Each asks the
// window given, which must not be null.
#include <rir/rir.hpp>

#include <QColor>

class RIRBasic;
class undo_stack;
struct gs_vertex_buffer;

namespace preview_window {

// The program's main window (RIRBasic::Get()), or null.
RIRBasic *Program();
float GetDevicePixelRatio(RIRBasic *main);
QColor GetSelectionColor(RIRBasic *main);
QColor GetCropColor(RIRBasic *main);
QColor GetHoverColor(RIRBasic *main);
QColor GetAlignLineColor(RIRBasic *main);
gs_vertex_buffer *BoxVertices(RIRBasic *main);
void resetSourcesDockPressedEvent(RIRBasic *main);
RIRSource GetCurrentSceneSource(RIRBasic *main);
undo_stack &UndoStack(RIRBasic *main);

} // namespace preview_window
