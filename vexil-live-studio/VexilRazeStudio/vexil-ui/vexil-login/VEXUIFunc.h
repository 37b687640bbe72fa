#pragma once
// Shared window functions of the account and login windows: a loading overlay
// and the device-enumeration time-out alert. Main thread only.
#include <QString>

class QWidget;

namespace VEXUIFunc {

// Covers the parent (the main view when null) with a dimmed layer holding a spinner and the
// tips, kept at the parent's size. The caller deletes the overlay to end it; null without a parent.
QWidget *showLoadingView(QWidget *parent, const QString &tips);
// Logs the time-out and shows the warning naming the device.
void showEnumTimeoutAlertView(const QString &deviceName, QWidget *parent);

} // namespace VEXUIFunc
