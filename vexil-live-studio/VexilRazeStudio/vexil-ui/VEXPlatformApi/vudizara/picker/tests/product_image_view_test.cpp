// The product picture of the product rows under Xvfb: thumbnails asked at the
// view's own size once it has one, answers for another picture dropped, the
// badge, hover and dimming, and a click that opens only web addresses.
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXOrbinVudizaraRAZEProductImageView.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QThread>

namespace {

// While an instance lives, addresses passed to QDesktopServices for the four schemes land in its
// list instead of reaching the desktop. The javascript and file schemes are taken over as well, so
// a wrongly opened address shows up in the list rather than leaving no trace.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        // Qt invokes the handler by name, so the string must match the slot below, which takes one
        // QUrl.
        for (const char *scheme : {"https", "http", "javascript", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlSink() override
    {
        // Handlers are process-wide, so this list has to match the constructor's, or a later test
        // would not get the default handling back.
        for (const char *scheme : {"https", "http", "javascript", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

QString picture(const QString &name, const QColor &colour)
{
    const QString path = QDir::temp().filePath(name);
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

void shot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    // The macro must expand to a string literal, since it is joined to the file name at compile
    // time; "normal" ends up in vudizara-product-image-normal.png.
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-product-image-%1.png").arg(QLatin1String(name)));
}

TEST(ProductImageView, AsksForAThumbnailOfItsOwnSizeOnceItHasOne)
{
    const QString path = picture(QStringLiteral("product-image-a.png"), Qt::darkCyan);
    VEXOrbinVudizaraRAZEProductImageView view;
    // The minimum is lowered first because Qt clamps resize to the minimum size.
    view.setMinimumSize(1, 1);
    view.resize(1, 1);
    view.setImage(QStringLiteral("https://store.example.test/p/1"), QStringLiteral("image-a"), path, false, false, 1.0);
    // Keeps the event loop running, so an answer to a request made too early would have time to
    // arrive and fail the check.
    QTest::qWait(300);
    EXPECT_TRUE(view.normalPixmap().isNull()) << "a pooled view at 1 by 1 asks nothing";

    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    view.setParent(&row);
    layout->addWidget(&view);
    // The image is not set again after this, so the thumbnail awaited below must come from the
    // path the view was given while it was tiny.
    view.setMinimumSize(90, 90);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.normalPixmap().isNull(); }, 10000));
    // The source is 160 by 120; fitted into 90 by 90 with its proportions kept it would be only
    // about 68 high, so equality needs a pixmap covering the whole view.
    EXPECT_EQ(view.normalPixmap().size(), view.size());
    shot(&row, "normal");

    // An answer for a picture the view no longer shows changes nothing.
    const QPixmap before = view.normalPixmap();
    QPixmap other(20, 20);
    other.fill(Qt::red);
    // Success flag and thread are what a valid answer would carry; only the picture name differs,
    // so that alone must cause the rejection. An unchanged cache key then proves the pixmap was
    // not replaced.
    view.processFinished(true, view.thread(), QStringLiteral("image-b"), other, other, other, other);
    EXPECT_EQ(view.normalPixmap().cacheKey(), before.cacheKey());

    view.mouseEnter();
    EXPECT_TRUE(view.isHovered());
    shot(&row, "hovered");
    view.mouseLeave();
    view.setImage(QStringLiteral("https://store.example.test/p/1"), QStringLiteral("image-a"), path, true, false, 0.3);
    shot(&row, "badge-dimmed");
    // The view lives on the stack and row is destroyed before it; left as a child, it would be
    // deleted by row and then destroyed a second time.
    view.setParent(nullptr);
}

namespace {

// A thumbnail receiver that records its answers and the thread each was given.
class Answers : public QObject, public VEXOrbinVudizaraRAZEImageProcessFinished
{
public:
    void processFinished(bool ok, QThread *thread, const QString &, const QPixmap &normal, const QPixmap &,
                         const QPixmap &, const QPixmap &) override
    {
        results.append(ok);
        givenCallingThread.append(thread == QThread::currentThread());
        normals.append(normal);
    }
    // The three lists grow together, one entry per answer, so a size of 1 means exactly one answer
    // so far.
    QList<bool> results;
    QList<bool> givenCallingThread;
    QList<QPixmap> normals;
};

} // namespace

TEST(ProductImageView, TheWorkerStoresEachThumbnailOnceAndAnswersWithTheCallingThread)
{
    VEXOrbinVudizaraRAZEDataManager *manager = VEXOrbinVudizaraRAZEDataManager::instance();
    const QString path = picture(QStringLiteral("product-image-worker.png"), Qt::darkMagenta);
    const QSize size(64, 48);
    QPixmap normal, normalHover, live, razeHover;

    // Two receivers asking for the same picture before either is answered: the second gets the
    // variants the first request stored, not a second build.
    const QString url = QStringLiteral("image-worker-twice");
    // Drops any stored variants, so the first request cannot be served from an earlier one.
    manager->removeThumbnailPixmap(url);
    Answers first, second;
    manager->getThumbnailPixmapAsync(&first, url, path, size);
    manager->getThumbnailPixmapAsync(&second, url, path, size);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.results.size() == 1 && second.results.size() == 1; }, 10000));
    EXPECT_TRUE(first.results.first() && second.results.first());
    EXPECT_EQ(first.givenCallingThread, QList<bool>{true}) << "the thread argument is the caller's";
    EXPECT_EQ(second.givenCallingThread, QList<bool>{true});
    // Two separate builds would have different cache keys even with identical pixels; equal keys
    // mean both receivers hold the same pixmap data.
    EXPECT_EQ(first.normals.first().cacheKey(), second.normals.first().cacheKey());

    // A receiver gone before its answer: the variants are stored all the same.
    const QString gone = QStringLiteral("image-worker-gone");
    manager->removeThumbnailPixmap(gone);
    auto *leaving = new Answers;
    manager->getThumbnailPixmapAsync(leaving, gone, path, size);
    // Deleted before the test returns to the event loop. With no receiver left to inspect, the
    // check below polls the manager's store instead.
    delete leaving;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return manager->getThumbnailPixmap(normal, normalHover, live, razeHover, gone, size); }, 10000));
    // 160 by 120 scaled by 0.4 is exactly 64 by 48, so the proportions already match and the full
    // size can be expected.
    EXPECT_EQ(normal.size(), size);
}

TEST(ProductImageView, WithoutAPictureItShowsTheDefaultImage)
{
    VEXOrbinVudizaraRAZEProductImageView view;
    view.setMinimumSize(80, 80);
    view.resize(80, 80);
    view.setImage(QString(), QPixmap(), QPixmap(), false, true, 1.0);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.mouseEnter();
    const QImage frame = view.grab().toImage();
    // The hover frame's yellow edge around the default image.
    EXPECT_EQ(QColor(frame.pixel(40, 1)).rgb(), QColor(Qt::yellow).rgb());
    shot(&view, "default");
}

TEST(ProductImageView, AClickOpensOnlyWebAddresses)
{
    UrlSink sink;
    VEXOrbinVudizaraRAZEProductImageView view;
    view.resize(60, 60);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const char *addresses[] = {"https://store.example.test/p/7", "javascript:alert(1)", "file:///etc/passwd",
                               "http://store.example.test/p/8"};
    for (const char *address : addresses) {
        view.setImage(QString::fromLatin1(address), QPixmap(), QPixmap(), false, false, 1.0);
        QTest::mouseClick(&view, Qt::LeftButton);
    }
    // Four clicks, two openings. This is an ASSERT because the indexed reads below need both
    // entries; they also check that the order of the clicks is kept.
    ASSERT_EQ(sink.opened.size(), 2);
    EXPECT_EQ(sink.opened.at(0), QUrl(QStringLiteral("https://store.example.test/p/7")));
    EXPECT_EQ(sink.opened.at(1), QUrl(QStringLiteral("http://store.example.test/p/8")));
}

} // namespace

#include "product_image_view_test.moc"
