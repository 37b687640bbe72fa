#include "vex-studio-screenshot.h"

#include <gtest/gtest.h>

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
    if (settleMs > 0)
        QTest::qWait(settleMs);
    QScreen *screen = QGuiApplication::primaryScreen();
    EXPECT_NE(screen, nullptr) << name.toStdString();
    return screen && save(screen->grabWindow(0), name);
}

} // namespace vex::test
