// QR images: decoded back with zbarimg, margins, logos and data too long.
#include "vex-ui-qr.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QJsonObject pairingData()
{
    // QJsonObject keeps its keys sorted, so separate calls serialise to the same bytes and the
    // decoded text can be compared exactly.
    return QJsonObject{{"addresses", QJsonArray{"192.168.1.20", "10.0.0.5"}},
                       {"port", 41234},
                       {"version", "3.1.0"},
                       {"type", "remote"}};
}

// The text zbarimg reads from the picture, or an empty text.
QByteArray decode(const QImage &image, const QTemporaryDir &folder)
{
    // PNG is lossless, so the decoder sees the very pixels that were generated.
    const QString path = folder.filePath(QStringLiteral("code.png"));
    if (!image.save(path))
        return {};
    QProcess zbar;
    // With --raw the data comes without a symbol type in front, and -q leaves out the statistics.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(30000))
        return {};
    QByteArray text = zbar.readAllStandardOutput();
    // zbarimg ends each symbol with a line break. Exactly one is removed, because indented JSON
    // ends in a line break of its own that belongs to the data.
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

bool isWhite(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::white);
}

class QrImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so without zbarimg every test of this
        // fixture is skipped, also those that never decode.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            GTEST_SKIP() << "zbarimg is not installed";
        ASSERT_TRUE(folder.isValid());
    }
    // GoogleTest builds a new fixture for each test, so each has its own folder, which is removed
    // with it.
    QTemporaryDir folder;
};

} // namespace

TEST_F(QrImage, DecodesBackToTheIndentedJson)
{
    const QImage image = vex_generate_qr_image(pairingData(), 300, 12, QPixmap());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 300));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(decode(image, folder), QJsonDocument(pairingData()).toJson(QJsonDocument::Indented));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    image.save(QStringLiteral(VEX_SCREENSHOT_DIR "/qr-image.png"));
}

TEST_F(QrImage, ASmallOpaqueLogoStillDecodesAndSitsInTheCentre)
{
    // The logo hides 36 x 36 of 320 x 320 pixels, a little over one percent, which the code's
    // error correction has to make up for.
    QPixmap logo(36, 36);
    logo.fill(QColor(255, 0, 0));
    const QImage image = vex_generate_qr_image(pairingData(), 320, 16, logo);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(160, 160), QColor(255, 0, 0));
    EXPECT_EQ(decode(image, folder), QJsonDocument(pairingData()).toJson(QJsonDocument::Indented));
}

TEST_F(QrImage, TransparentLogoLeavesTheCodeAsItIs)
{
    QPixmap logo(80, 80);
    logo.fill(Qt::transparent);
    const QImage withLogo = vex_generate_qr_image(pairingData(), 240, 10, logo);
    // Converted first because comparing two QImages also compares their formats.
    const QImage plain =
        _generate_qr_image(pairingData(), 240, 10).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(withLogo.isNull());
    EXPECT_EQ(withLogo, plain);
}

TEST_F(QrImage, MarginIsAWhiteQuietZoneAndZeroLeavesNone)
{
    const QImage framed = _generate_qr_image(pairingData(), 200, 20);
    ASSERT_FALSE(framed.isNull());
    for (int i = 0; i < 200; i += 7) {
        EXPECT_TRUE(isWhite(framed, i, 5) && isWhite(framed, 5, i) && isWhite(framed, i, 194)) << i;
    }
    // Finder patterns start dark at the very corner without a margin.
    const QImage bare = _generate_qr_image(pairingData(), 200, 0);
    ASSERT_FALSE(bare.isNull());
    // Three corners are tested because a QR code has finder patterns at the top left, top right
    // and bottom left. The bottom right has none, so its colour depends on the data.
    EXPECT_FALSE(isWhite(bare, 0, 0));
    EXPECT_FALSE(isWhite(bare, 199, 0));
    EXPECT_FALSE(isWhite(bare, 0, 199));
}

TEST_F(QrImage, LogoLargerThanTheImageIsCentredAndCropped)
{
    QPixmap logo(500, 500);
    logo.fill(Qt::transparent);
    {
        QPainter painter(&logo);
        // The square covers 240 to 259 of the logo. Shifted by -150 it covers 90 to 109 of the
        // picture, so 100 is inside it and 85 outside.
        painter.fillRect(QRect(240, 240, 20, 20), Qt::blue);
    }
    const QImage image = vex_generate_qr_image(pairingData(), 200, 10, logo);
    ASSERT_EQ(image.size(), QSize(200, 200));
    // The logo's centre lands on the picture's centre: (200 - 500) / 2 = -150.
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::blue));
    EXPECT_NE(image.pixelColor(85, 85), QColor(Qt::blue));
}

TEST_F(QrImage, DataTooLongGivesANullImage)
{
    // The largest QR code holds 2953 bytes of binary data, so 8000 characters fit in no version.
    const QJsonObject huge{{"blob", QString(8000, QLatin1Char('x'))}};
    EXPECT_TRUE(vex_generate_qr_image(huge, 300, 10, QPixmap()).isNull());
    EXPECT_TRUE(_generate_qr_image(huge, 300, 10).isNull());
}
