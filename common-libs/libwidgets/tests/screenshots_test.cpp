// The screenshot program writes a picture of the dialog and of every alert variant.
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

TEST(Screenshots, DialogAndEveryAlertVariantAreWrittenAsPictures)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without an X display the child could not open its windows, so it is told to draw offscreen.
    // A platform already chosen in a session with a display is left alone.
    if (!env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VEX_WIDGETS_SHOTS), {folder.path()});
    // Waits up to 90 s. The exit code and the pictures mean something only after the program has
    // ended.
    ASSERT_TRUE(process.waitForFinished(90000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // These are file names without the extension. A missing or unreadable picture loads as a null
    // image and fails by name.
    const QStringList expected{
        "dialog-view", "alert-information",   "alert-question",  "alert-warning-checkbox", "alert-critical-untitled",
        "alert-name",  "alert-error-message", "alert-countdown", "alert-dual-output"};
    for (const QString &name : expected) {
        const QImage image(folder.filePath(name + ".png"));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.width(), name == "dialog-view" ? 460 : 410) << name.toStdString();
        // Not a blank picture: text and controls give many shades.
        QSet<QRgb> shades;
        // Looks at every second pixel both ways, a quarter of the picture, which is plenty for
        // counting shades and keeps the loop short.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                shades.insert(image.pixel(x, y));
        EXPECT_GT(shades.size(), 20) << name.toStdString();
    }
}
