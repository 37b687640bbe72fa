#pragma once
// Pictures of the windows under test, for people to look at, in build/screenshots/.
#include <QString>

class QColor;
class QImage;
class QWidget;

namespace vex::test {

// The widget as it is drawn now, as <name>.png; a failed write fails the test.
bool saveScreenshot(QWidget *widget, const QString &name);
// A picture the test took itself (a display's frame, a part of the screen).
bool saveScreenshot(const QImage &picture, const QString &name);
// The whole screen (menus and floating windows included) once pending drawing
// has settled for settleMs, as <name>.png; a failed write fails the test.
bool saveScreenScreenshot(const QString &name, int settleMs = 200);
// The folder the pictures go to.
QString screenshotFolder();
// How many pixels of the widget's area in a picture of the whole screen lie within 12 of the colour in
// each channel.
int pixelsNear(const QImage &screen, const QWidget *widget, const QColor &colour);

} // namespace vex::test
