/*
 * Writes widgets, images and the primary screen as PNG files through one shared helper. A failure
 * there is a non-fatal expectation, so the test goes on, is marked failed, and the caller also
 * gets false. The pixel count works on a picture the caller hands in and writes nothing.
 */
#include "vex-studio-screenshot.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace vex::test {

namespace {

template <typename Picture> bool save(const Picture &picture, const QString &name)
{
    const QString path = screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // The folder must exist before the write, and a null picture stops the chain before a file is
    // tried.
    const bool saved = QDir().mkpath(screenshotFolder()) && !picture.isNull() && picture.save(path);
    EXPECT_TRUE(saved) << "the screenshot " << path.toStdString() << " was not written";
    return saved;
}

} // namespace

QString screenshotFolder()
{
    return QStringLiteral(VEX_SCREENSHOT_DIR);
}

bool saveScreenshot(QWidget *widget, const QString &name)
{
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget && save(widget->grab(), name);
}

bool saveScreenshot(const QImage &picture, const QString &name)
{
    return save(picture, name);
}

bool saveScreenScreenshot(const QString &name, int settleMs)
{
    // The wait runs the event loop, so paints still queued get done; zero or less skips it.
    if (settleMs > 0)
        QTest::qWait(settleMs);
    QScreen *screen = QGuiApplication::primaryScreen();
    EXPECT_NE(screen, nullptr) << name.toStdString();
    return screen && save(screen->grabWindow(0), name);
}

int pixelsNear(const QImage &screen, const QWidget *widget, const QColor &colour)
{
    // Global coordinates serve directly as pixel positions, so the picture must start at the
    // desktop's origin, hold one pixel per logical unit and cover the whole widget.
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) <= 12 && qAbs(pixel.green() - colour.green()) <= 12 &&
                qAbs(pixel.blue() - colour.blue()) <= 12)
                ++count;
        }
    return count;
}

} // namespace vex::test
