// The context bar under the preview for the screen and window captures of the core's capture
// module, used as a user does: the capture item is clicked in the source list, the bar's list is
// opened and another entry is clicked; the source takes it. An image's bar names the file it shows.
#include <RIRBasic.h>
#include <SourceToolbar.h>
#include <SourceTree.h>
#include <VEXUiApp.h>
#include <ui_RIRBasic.h>

#include <global-vars.h>
#include <vex-bundle-module.h>
#include <vex-test-files.h>
#include <vex-studio-config.h>
#include <vex-ui-css.h>

#include <rir-frontend-api.h>
#include <rir/rir-data.h>
#include <rir/rir-scene.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QScreen>
#include <QTest>

#include "vex-test-x11.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <string>

namespace {

using vex::test::userPath;
using vex::test::writeFile;

const QByteArray kCollection = R"({"name": "Fixture", "current_scene": "Main", "current_program_scene": "Main",
  "scene_order": [{"name": "Main"}], "resolution": {"x": 320, "y": 180}, "version": 2,
  "sources": [{"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 0, "items": []}}]})";

class ProductWindow : public RIRBasic
{
    Q_OBJECT
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// This program's X server has two screens, 1280 x 720 and 800 x 450, for the display list: started
// before the test main looks for a display, which then keeps it (instead of its own of one screen).
class TwoScreenServer
{
public:
    TwoScreenServer()
    {
        if (!std::getenv("DISPLAY") || listingTests())
            return;
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        const std::string fd = std::to_string(ready[1]);
        const pid_t parent = ::getpid();
        m_server = ::fork();
        if (m_server == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
            ::close(ready[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-screen", "1",
                     "800x450x24", "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (m_server > 0 && ::poll(&wait, 1, 20000) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        ::close(ready[0]);
        if (c != '\n' || number.empty())
            return;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        ::setenv("VEX_TEST_SHARED_X", "1", 1);
        m_started = true;
    }
    ~TwoScreenServer()
    {
        if (m_server <= 0 || ::getpid() == m_server)
            return;
        ::kill(m_server, SIGTERM);
        ::waitpid(m_server, nullptr, 0);
    }
    bool started() const { return m_started; }

private:
    static bool listingTests()
    {
        std::ifstream cmdline("/proc/self/cmdline");
        std::string argument;
        while (std::getline(cmdline, argument, '\0'))
            if (argument == "--gtest_list_tests")
                return true;
        return false;
    }
    pid_t m_server = 0;
    bool m_started = false;
};
const TwoScreenServer g_screens;

class ContextBarCapture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "the capture lists read an X display";
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(vex::test::openBundleModule("rir-capture"));
        ASSERT_TRUE(vex::test::openBundleModule("rir-image-source"));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QDir(userPath("VexilRazeStudio/basic")).removeRecursively();
        ASSERT_TRUE(vex::test::openGlobalConfig(global, userPath("VexilRazeStudio/global.ini")));
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        writeFile(collectionPath, kCollection);
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                  "FPSType=1\nFPSInt=30\n");
        window = new ProductWindow();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitRIRCallbacks();
        window->InitHotkeys();
        ASSERT_TRUE(window->InitService());
        window->InitSceneCollections();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->InitPrimitives();
        window->ConnectPreviewDisplay();
        window->on_resetDocks_triggered(true);
        window->resize(1000, 700);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->Ui()->contextContainer->show();
        window->UpdateContextBarVisibility();
        ASSERT_EQ(window->ContextBarSize(), 2);
    }

    void TearDown() override
    {
        if (window) {
            window->ClearSceneData();
            delete window;
            window = nullptr;
        }
        vex_set_app_exiting(false);
        vex_set_rir_exiting(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vex::test::closeGlobalConfig(global);
    }

    // Adds a source of that kind to the current scene and clicks its row in the source list; the
    // bar's combo toolbar for it, or none.
    ComboSelectToolbar *addAndClick(const char *id, const char *name, rir_sceneitem_t **added = nullptr)
    {
        return qobject_cast<ComboSelectToolbar *>(addAndClickWith(id, name, nullptr, added));
    }

    // The same with the source's settings; the bar's widget, or none.
    QWidget *addAndClickWith(const char *id, const char *name, rir_data_t *settings, rir_sceneitem_t **added = nullptr)
    {
        RIRSourceAutoRelease scene(window->GetCurrentScene());
        RIRSourceAutoRelease source(rir_source_create(id, name, settings, nullptr));
        if (!source)
            return nullptr;
        rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(scene), source);
        if (added)
            *added = item;
        SourceTree *list = window->Ui()->sources;
        auto *model = qobject_cast<SourceTreeModel *>(list->model());
        if (!QTest::qWaitFor([&] {
                for (int row = 0; row < model->rowCount(); ++row)
                    if (model->Get(row) == item)
                        return true;
                return false;
            }))
            return nullptr;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->Get(row) == item)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualRect(model->index(row, 0)).center());
        window->UpdateContextBar(false);
        QLayout *bar = window->Ui()->emptySpace->layout();
        return bar->count() ? bar->itemAt(0)->widget() : nullptr;
    }

    // Opens the combo's list as a click does (a picture of the screen with the list open under that
    // name), clicks the entry at that row, and gives the texts the open list showed.
    static QStringList pickFromOpenList(QComboBox *combo, int row, const char *picture)
    {
        // Clicks this close to the one before would be double clicks.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *view = combo->view();
        QStringList shown;
        if (!QTest::qWaitFor([&] { return view->isVisible(); }))
            return shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        saveScreen(picture);
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        (void)QTest::qWaitFor([&] { return !view->isVisible(); });
        return shown;
    }

    static void saveScreen(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/") +
                                                             QLatin1String(name) + QStringLiteral(".png"));
    }

    config_t *global = nullptr;
    QString collectionPath;
    ProductWindow *window = nullptr;
};

// The display capture's bar names its list "Display", lists the screens of the X server and
// switches the capture to the one clicked.
TEST_F(ContextBarCapture, TheDisplayBarListsTheScreensAndSwitchesToTheOneClicked)
{
    ASSERT_TRUE(g_screens.started()) << "Xvfb with two screens did not start";
    rir_sceneitem_t *item = nullptr;
    ComboSelectToolbar *toolbar = addAndClick("display_capture", "Whole screen", &item);
    ASSERT_NE(toolbar, nullptr) << "no combo toolbar in the context bar";
    EXPECT_EQ(toolbar->Form()->deviceLabel->text().toStdString(), "Display");
    QComboBox *combo = toolbar->Form()->device;
    EXPECT_EQ(combo->currentIndex(), 0) << "the source captures the first screen";
    rir_source_t *source = rir_sceneitem_get_source(item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(source) == 1280; }, 10000));

    const QStringList shown = pickFromOpenList(combo, 1, "context-bar-display-capture");
    EXPECT_EQ(shown.join(" | ").toStdString(), "Screen 0 (1280x720) | Screen 1 (800x450)");
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    EXPECT_EQ(rir_data_get_int(settings, "display"), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(source) == 800; }, 10000))
        << "the capture did not switch to the second screen";
    EXPECT_EQ(rir_source_get_height(source), 450u);
}

// The window capture's bar names its list "Window" and lists windows by program and title; the
// one clicked is captured.
TEST_F(ContextBarCapture, TheWindowBarListsWindowsByTitleAndCapturesTheOneClicked)
{
    QWidget target;
    target.setWindowTitle(QStringLiteral("Capture me"));
    target.resize(240, 140);
    target.move(1020, 100);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    rir_sceneitem_t *item = nullptr;
    ComboSelectToolbar *toolbar = addAndClick("window_capture", "Some window", &item);
    ASSERT_NE(toolbar, nullptr) << "no combo toolbar in the context bar";
    EXPECT_EQ(toolbar->Form()->deviceLabel->text().toStdString(), "Window");
    QComboBox *combo = toolbar->Form()->device;
    const int row = combo->findData(QString::number(target.winId()));
    ASSERT_GE(row, 0) << "the window is not listed";
    EXPECT_TRUE(combo->itemText(row).startsWith(QLatin1Char('['))) << combo->itemText(row).toStdString();
    EXPECT_TRUE(combo->itemText(row).endsWith(QStringLiteral("] Capture me"))) << combo->itemText(row).toStdString();

    pickFromOpenList(combo, row, "context-bar-window-capture");
    rir_source_t *source = rir_sceneitem_get_source(item);
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(settings, "window")), QString::number(target.winId()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(source) == 240; }, 10000))
        << "the window is not captured";
}

// The columns of a picture whose pixels in the rows from top to bottom stand out from the background: the
// first and the last, or (-1, -1) when none does.
std::pair<int, int> inkColumns(const QImage &picture, QRgb background, int top, int bottom)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = qMax(0, top); y <= bottom && y < picture.height(); ++y)
            if (std::abs(qGray(picture.pixel(x, y)) - qGray(background)) > 60) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// An image that shows a picture, as a scene template installs it (its file in the template's
// folder), is named in the bar by that file under the module's own label. A path too long for the
// field shows "…" where it is cut and keeps the file's name; a short one stands whole. Under the
// product's style and sheets (whose padding narrows the field's text area), the screen shows the
// field's whole text: as wide as the same text drawn on its own, the extension's last letter too.
TEST_F(ContextBarCapture, TheImageBarNamesTheFileTheImageShows)
{
    QStyle *before = QApplication::style();
    const QString styleName = before->name();
    const QString appSheet = qApp->styleSheet();
    QApplication::setStyle(new VEXStyle);
    vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    // The main window's own sheet, whose rules start at the product frame around the window.
    window->setStyleSheet(
        vex_load_css({QStringLiteral("SourceToolBar")}).replace(QStringLiteral("VEXMainView "), QString()));
    const auto restore = qScopeGuard([&] {
        window->setStyleSheet(QString());
        vex_set_global_css({}, {});
        qApp->setStyleSheet(appSheet);
        QApplication::setStyle(styleName);
    });
    const struct
    {
        const char *relative;
        const char *shot;
        const char *tail; // what a cut path keeps at least
    } cases[] = {
        {"p.png", "context-bar-image-file-short", "p.png"},
        {"VexilRazeStudio/scene_templates/ST_TALK_SHOW/Template/scene_1_background.png", "context-bar-image-file",
         "/scene_1_background.png"},
        // A name longer than the field keeps its end with the extension.
        {"Pictures/backgrounds/spring-background-with-a-rather-long-file-name-final-v3.png",
         "context-bar-image-file-long-name", "-rather-long-file-name-final-v3.png"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relative);
        const QString file = userPath(c.relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 200));
        ASSERT_TRUE(picture.save(file, "PNG"));
        RIRDataAutoRelease settings(rir_data_create());
        rir_data_set_string(settings, "file", file.toUtf8().constData());
        rir_sceneitem_t *item = nullptr;
        const std::string name = "Backdrop " + std::to_string(++n);
        auto *toolbar =
            qobject_cast<ImageSourceToolbar *>(addAndClickWith("image_source", name.c_str(), settings, &item));
        ASSERT_NE(toolbar, nullptr) << "no image toolbar in the context bar";
        ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(rir_sceneitem_get_source(item)) == 320; }, 10000))
            << "the image shows no picture";
        auto *label = toolbar->findChild<QLabel *>(QStringLiteral("pathLabel"));
        auto *path = toolbar->findChild<QLineEdit *>(QStringLiteral("path"));
        ASSERT_TRUE(label && path);
        EXPECT_EQ(label->text().toStdString(), "Image File");
        EXPECT_TRUE(QTest::qWaitFor([&] { return path->isVisible(); }, 3000));
        QTest::qWait(200);
        saveScreen(c.shot);
        EXPECT_EQ(toolbar->FilePath(), file);
        EXPECT_EQ(path->toolTip(), file);
        const QString shown = path->text();
        const int room = path->contentsRect().width() - path->textMargins().left() - path->textMargins().right() - 4;
        EXPECT_LE(path->fontMetrics().horizontalAdvance(shown), room) << "the field cuts " << shown.toStdString();
        if (path->fontMetrics().horizontalAdvance(file) <= room) {
            EXPECT_EQ(shown, file);
        } else {
            EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(file.endsWith(shown.mid(1))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QLatin1String(c.tail))) << shown.toStdString();
        }
        EXPECT_EQ(path->font().pixelSize(), 12) << "the bar's sheet sizes the field's text";

        // The field as the screen shows it, beside the same text drawn whole in the field's font.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QImage field = screen.copy(QRect(path->mapToGlobal(QPoint(0, 0)), path->size()));
        ASSERT_FALSE(field.isNull());
        const QRgb background = field.pixel(field.width() - 2, field.height() / 2);
        QImage whole(path->fontMetrics().horizontalAdvance(shown) + 20, path->height(), QImage::Format_RGB32);
        whole.fill(background);
        {
            QPainter painter(&whole);
            painter.setFont(path->font());
            painter.setPen(path->palette().color(QPalette::Text));
            painter.drawText(whole.rect().adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
        // The text's rows, inside the drawn field (the widget is taller than the sheet's box).
        const int top = path->height() / 2 - path->fontMetrics().height() / 2 - 1;
        const int bottom = path->height() / 2 + path->fontMetrics().height() / 2 + 1;
        const auto [fieldFirst, fieldLast] = inkColumns(field, background, top, bottom);
        const auto [wholeFirst, wholeLast] = inkColumns(whole, background, top, bottom);
        ASSERT_GE(fieldFirst, 0) << "the field shows no text";
        ASSERT_GE(wholeFirst, 0);
        EXPECT_GE(fieldLast - fieldFirst, wholeLast - wholeFirst - 1)
            << "the field cuts the end of " << shown.toStdString();
        EXPECT_LT(fieldLast, field.width() - 4) << "the text runs into the field's edge";
    }
}

} // namespace

#include "context_bar_capture_test.moc"

// The bar keeps its height whichever source is selected (a toolbar of 22-pixel controls or none),
// so the preview above it keeps its size.
TEST_F(ContextBarCapture, ThePreviewKeepsItsSizeAsTheSelectionChangesTheBar)
{
    QWidget *preview = window->Ui()->preview;
    QSize first;
    for (const char *id : {"av_capture_input", "pulse_output_capture", "xshm_input", "av_capture_input"}) {
        SCOPED_TRACE(id);
        addAndClick(id, id);
        QCoreApplication::sendPostedEvents();
        QTest::qWait(100);
        QLayout *bar = window->Ui()->emptySpace->layout();
        EXPECT_EQ(bar->count() > 0, std::strcmp(id, "av_capture_input") != 0)
            << "a toolbar for the kinds that have one";
        if (first.isEmpty())
            first = preview->size();
        EXPECT_EQ(preview->size(), first);
        EXPECT_EQ(window->Ui()->emptySpace->height(), 22);
        if (std::strcmp(id, "pulse_output_capture") == 0)
            saveScreen("context-bar-audio-toolbar");
    }
}
