#pragma once
// The close handling the main window's docks share (main thread): a one-time
// warning that a closed dock can be brought back from the Docks menu, and the
// user-close event that an accepted close hands to the dock's content.
#include <QEvent>

class QCloseEvent;
class QWidget;

// Sent to a dock's content widget once a close of the dock was accepted.
inline constexpr QEvent::Type kDockUserCloseEvent = QEvent::Type(QEvent::User + QEvent::Close);

// Queues the warning when the main window is open, not closing, and the user
// has not asked for silence ([General] "WarnedAboutClosingDocks").
void vex_dock_queue_close_warning();
// Sends the user-close event to the content when the close was accepted.
void vex_dock_hand_close_to_content(QWidget *content, const QCloseEvent *event);
