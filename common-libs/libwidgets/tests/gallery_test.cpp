// The gallery program writes a picture of the controls in the product's style.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>

TEST(Gallery, ControlsAreWrittenAsOnePicture)
{
    // Kept in the build folder so a person can look at it.
    const QString folder = QStringLiteral(VEX_SCREENSHOT_DIR);
    QFile::remove(folder + QStringLiteral("/controls-gallery.png"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VEX_CONTROLS_GALLERY), {folder});
    ASSERT_TRUE(process.waitForFinished(90000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QImage image(folder + QStringLiteral("/controls-gallery.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 600);
    QSet<QRgb> shades;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            shades.insert(image.pixel(x, y));
    EXPECT_GT(shades.size(), 50);
}
