#include "studioapi-test-support.h"

#include <VEXAlertView.h>
#include <VEXDialogView.h>
#include <VEXDialogButtonBox.h>
#include <vex-app-info.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

using namespace studioapi_test;

namespace {

struct AccountMainTable : NeutralMainTable
{
    QStringList logoutUrls;
    QString thumbnailPath;
    void vex_vexil_logout(const QString &url) override { logoutUrls.append(url); }
    QString vex_vexil_user_thumbnail_path() override { return thumbnailPath; }
};

struct ConnectionGeneralTable : NeutralGeneralTable
{
    Connection vex_get_connection() override
    {
        return {"https://gateway.test", "http://127.0.0.1:9/account", "c", "d"};
    }
};

class FrontendCustom : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startCapture(); }
    void TearDown() override
    {
        vex_frontend_set_callbacks_internal(nullptr);
        vex_frontend_set_general_callbacks_internal(nullptr);
        vex_set_translate_cb(nullptr);
        VEXAlertView::setRunHook({});
    }
    QTemporaryDir dir;
};

TEST_F(FrontendCustom, LogoutAndSignoutFillTheAccountServiceIntoTheirAddress)
{
    AccountMainTable table;
    vex_frontend_set_callbacks_internal(&table);
    vex_frontend_set_general_callbacks_internal(new ConnectionGeneralTable);
    vex_vexil_logout();
    vex_vexil_signout();
    ASSERT_EQ(table.logoutUrls.size(), 2);
    EXPECT_EQ(table.logoutUrls[0], QString(VEXNetUrlValues::VEX_LOGOUT_URL_ACT).arg("http://127.0.0.1:9/account"));
    EXPECT_TRUE(table.logoutUrls[0].endsWith("/auth/logout"));
    EXPECT_TRUE(table.logoutUrls[1].startsWith("http://127.0.0.1:9/account/"));
    EXPECT_TRUE(table.logoutUrls[1].endsWith("/auth/signout"));

    // Without the general table the address gets an empty base; without the main table nothing is sent.
    vex_frontend_set_general_callbacks_internal(nullptr);
    vex_vexil_logout();
    EXPECT_TRUE(waitForLine("Tried to call vex_get_kdal_connection with no callbacks!"));
    ASSERT_EQ(table.logoutUrls.size(), 3);
    EXPECT_TRUE(table.logoutUrls[2].startsWith("/vexil_pc/"));
    vex_frontend_set_callbacks_internal(nullptr);
    vex_vexil_signout();
    EXPECT_TRUE(waitForLine("Tried to call vex_vexil_signout with no callbacks!"));
    EXPECT_EQ(table.logoutUrls.size(), 3);
}

TEST_F(FrontendCustom, TheUserPictureIsAPngInBase64)
{
    ASSERT_TRUE(dir.isValid());
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    struct Case
    {
        const char *name;
        QByteArray content; // null: no file
        bool loads;
    };
    const Case cases[] = {
        {"base64 png", png.toBase64(), true},
        {"raw png is not base64 text", png, false},
        {"base64 of no image", QByteArray("hello").toBase64(), false},
        {"empty file", QByteArray(""), false},
        {"missing file", QByteArray(), false},
    };
    AccountMainTable table;
    vex_frontend_set_callbacks_internal(&table);
    int index = 0;
    for (const Case &c : cases) {
        table.thumbnailPath = dir.filePath(QString("thumb-%1.png").arg(index++));
        if (!c.content.isNull()) {
            QFile file(table.thumbnailPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        QPixmap pixmap;
        EXPECT_EQ(vex_get_vexil_user_thumbnail(pixmap), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(pixmap.size(), QSize(4, 3)) << c.name;
        }
    }

    vex_frontend_set_callbacks_internal(nullptr);
    QPixmap pixmap;
    EXPECT_FALSE(vex_get_vexil_user_thumbnail(pixmap));
    EXPECT_TRUE(waitForLine("Tried to call vex_get_vexil_user_thumbnail with no callbacks!"));
}

TEST_F(FrontendCustom, ScreenAreaAndRightMarginFit)
{
    ASSERT_FALSE(QGuiApplication::screens().isEmpty());
    QRect area = QGuiApplication::screens().first()->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        area = area.united(screen->availableGeometry());

    EXPECT_TRUE(vex_inside_visible_screen_area(QRect(area.topLeft(), QSize(10, 10))));
    EXPECT_TRUE(vex_inside_visible_screen_area(QRect(area.right() - 5, area.top(), 100, 100))) << "overlap is enough";
    EXPECT_FALSE(vex_inside_visible_screen_area(QRect(area.right() + 50, area.bottom() + 50, 100, 100)));

    QWidget fits;
    fits.setGeometry(area.left() + 10, area.top() + 20, 100, 80);
    const QPoint before = fits.geometry().topLeft();
    vex_window_right_margin_fit(&fits);
    EXPECT_EQ(fits.geometry().topLeft(), before);

    QWidget past;
    past.setGeometry(area.right() - 40, area.top() + 30, 100, 80);
    vex_window_right_margin_fit(&past);
    EXPECT_EQ(past.geometry().x(), area.right() - 100);
    EXPECT_EQ(past.geometry().y(), area.top() + 30);
    EXPECT_LE(past.geometry().right(), area.right());

    vex_window_right_margin_fit(nullptr);
    EXPECT_FALSE(vex_is_always_on_top(&past));
}

TEST_F(FrontendCustom, StyleSheetsJoinReadableFilesInOrder)
{
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const char *name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString a = write("a.qss", "QLabel { color: red; }\n");
    const QString b = write("b.qss", QString("/* \u00e9 */ QWidget {}").toUtf8());
    QWidget widget;
    vex_load_stylesheet(&widget, {b, dir.filePath("missing.qss"), a});
    EXPECT_EQ(widget.styleSheet(), QString("/* \u00e9 */ QWidget {}QLabel { color: red; }\n"));
    vex_load_stylesheet(&widget, {});
    EXPECT_TRUE(widget.styleSheet().isEmpty());
    vex_load_stylesheet(nullptr, {a});
}

TEST_F(FrontendCustom, CustomFontsAreTheFolderFontFilesOnly)
{
    ASSERT_TRUE(dir.isValid());
    const QString source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!QFile::exists(source))
        GTEST_SKIP() << "no font file on this machine";
    ASSERT_TRUE(QFile::copy(source, dir.filePath("one.ttf")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("two.otf")) << "a folder with a font name is skipped";
    QFile text(dir.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a font");
    text.close();

    const int before = QFontDatabase::applicationFontFamilies(0).size() + QFontDatabase::families().size();
    vex_add_custom_font(dir.path());
    EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Sans"));
    EXPECT_GE(QFontDatabase::families().size() + QFontDatabase::applicationFontFamilies(0).size(), before);
    vex_add_custom_font(dir.filePath("no-such-folder"));
}

TEST_F(FrontendCustom, TheDownloadFailedAlertOffersRetryAndOk)
{
    vex_set_translate_cb([](const char *key) -> const char * {
        static QByteArray text;
        text = QByteArray("t:") + key;
        return text.constData();
    });
    QStringList texts;
    QString message;
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        message = view->messageLabel() ? view->messageLabel()->text() : QString();
        for (QAbstractButton *button : view->buttonBox()->buttons())
            texts.append(button->text());
        QPushButton *retry = view->buttonBox()->button(QDialogButtonBox::Ok);
        if (retry)
            QMetaObject::invokeMethod(retry, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(view, "reject", Qt::QueuedConnection);
    });
    EXPECT_EQ(vex_show_download_failed_alert(nullptr), QDialogButtonBox::Ok);
    EXPECT_EQ(message, "t:Basic.resource.downlaod.failed.retry");
    texts.sort();
    EXPECT_EQ(texts, QStringList({"t:OK", "t:Retry"}));
}

TEST_F(FrontendCustom, AnErrorAlertWithoutTheMainTableStillShows)
{
    int shown = 0;
    QString message;
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        ++shown;
        message = view->messageLabel() ? view->messageLabel()->text() : QString();
        QMetaObject::invokeMethod(view, "reject", Qt::QueuedConnection);
    });
    vex_alert_error_message(nullptr, "Title", "Upload failed", QString("E-12"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(message, "Upload failed");
    EXPECT_TRUE(waitForLine("Tried to call vex_alert_error_message with no callbacks!"));
}

int fakeNdiRuntime()
{
    return 7;
}

TEST_F(FrontendCustom, SmallStateAndPlainSymbols)
{
    EXPECT_EQ(vex_get_vexil_version_string().isEmpty(), false);
    EXPECT_EQ(vex_get_vexil_version_major(), 2);
    EXPECT_EQ(vex_get_vexil_version_minor(), 0);
    EXPECT_EQ(vex_get_vexil_version_patch(), 2);
    EXPECT_EQ(vex_get_vexil_version_build(), 271);

    EXPECT_EQ(vex_get_load_ndi_runtime(), nullptr);
    vex_set_load_ndi_runtime(fakeNdiRuntime);
    ASSERT_NE(vex_get_load_ndi_runtime(), nullptr);
    EXPECT_EQ(vex_get_load_ndi_runtime()(), 7);
    vex_set_load_ndi_runtime(nullptr);

    QString url = "untouched";
    vex_get_chat_source_url_c(&url);
    EXPECT_EQ(url, VEXNetUrlValues::CHAT_SOURCE_URL_ACT);
    vex_get_chat_source_url_c(nullptr);

    QSize size(3, 4);
    EXPECT_FALSE(vex_get_media_size(size, "/tmp/a.mp4"));
    EXPECT_EQ(size, QSize(3, 4));

    // No frontend table in this process: no outputs.
    EXPECT_FALSE(vex_is_streaming());
    EXPECT_FALSE(vex_is_recording());
}

TEST_F(FrontendCustom, ToplevelViewOfAWidgetFallsBackToTheMainView)
{
    QWidget mainView;
    vex_set_main_view(&mainView);
    VEXDialogView dialog;
    auto *inside = new QWidget(dialog.content());
    QWidget loose;
    auto *looseChild = new QWidget(&loose);
    EXPECT_EQ(vex_get_toplevel_view_c(inside), &dialog);
    EXPECT_EQ(vex_get_toplevel_view_c(looseChild), &mainView);
    EXPECT_EQ(vex_get_toplevel_view_c(nullptr), &mainView);
    vex_set_main_view(nullptr);
    EXPECT_EQ(vex_get_toplevel_view_c(looseChild), nullptr);
}

} // namespace
