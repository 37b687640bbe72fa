// The Video page on a main window and a real canvas: the size texts and the
// scaled sizes offered, what it loads, what a typed size recomputes, refuses
// and saves, the reset of the canvas after OK, the downscale filters, the
// two-canvas layout and the dual-output switch, and the lock while a
// recording runs.
#include "settings-page-fixture.h"
#include "resolution-text.h"

#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>

#include <stream-service-host.h>

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>

using namespace settingstest;

namespace {

// Drives the real Video page through the fixture's window and dialog. A test stores a [Video]
// section with open(), edits through type() or mouse clicks, then reads the result from the
// widgets, the profile or the running canvas.
class VideoPage : public SettingsPage
{
protected:
    // The core is started once for the whole suite and shut down after its last test, so the
    // VideoPage tests share it. The ResolutionText tests call plain functions and do without it.
    static void SetUpTestSuite() { startCore(); }
    static void TearDownTestSuite() { rir_shutdown(); }

    // The text follows a "[Video]" header, so it must begin with keys of that section, but it may
    // go on with others: the advanced output tests append "[Output]" and "[AdvOut]" after the
    // sizes. The window comes first because the dialog is opened on the profile it loads.
    void open(const QByteArray &video = "BaseCX=1920\nBaseCY=1080\nOutputCX=1280\nOutputCY=720\n")
    {
        openWindow("[Video]\n" + video);
        openDialog("Video");
    }

    VEXEditableComboBox *box(const char *name) const { return child<VEXEditableComboBox>(name); }

    // Replaces the text of an editable list as a user pastes a size over it
    // (typed key by key, every prefix that parses would recompute the list). The text is
    // inserted as a paste does, without the display's clipboard, which other programs share.
    static void type(QComboBox *box, const QString &text)
    {
        // Selecting all and inserting replaces the text in one edit. QLineEdit::insert() runs the
        // field's validator on the result and keeps the old text when that is invalid, which is
        // how a refused size shows up as an unchanged field.
        QLineEdit *edit = box->lineEdit();
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    }

    // Loads another stored section within one test. It needs a window from an earlier open(),
    // since it calls into it without a null check.
    void reopen(const QByteArray &video)
    {
        // The order matters: the dialog goes before the window it was opened on, and the scene
        // data before the window itself. The shared config pointer is cleared before
        // config_close() frees the config, so no one can reach it through SetGlobalConfig's
        // pointer afterwards.
        dialog.reset();
        window->ClearSceneData();
        window.reset();
        SetGlobalConfig(nullptr);
        config_close(global);
        global = nullptr;
        open(video);
    }

    // Keeps the order of the list and any duplicates, so comparing with an expected list also
    // catches an entry that moved or was offered twice.
    static QStringList items(QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // Lists only the keys that have a value of their own, as "BaseCX=1920"; a key that merely has
    // a default is left out. The order is fixed by the array below, so a list taken before an
    // action can be compared directly with one taken after it.
    QStringList videoKeys() const
    {
        QStringList keys;
        for (const char *key : {"BaseCX", "BaseCY", "OutputCX", "OutputCY", "BaseCXV", "BaseCYV", "OutputCXV",
                                "OutputCYV", "ScaleType", "FPSType", "FPSCommon"}) {
            if (config_has_user_value(profile(), "Video", key))
                keys << QStringLiteral("%1=%2").arg(key, config_get_string(profile(), "Video", key));
        }
        return keys;
    }
};

TEST(ResolutionText, ParsesOnlyAWidthXAndAHeightInRange)
{
    struct Case
    {
        const char *text;
        bool valid;
        unsigned cx, cy; // also the zeros of an out-of-range size
        bool outputsSet;
    };
    // The rows pin both limits from each side: 32 and 16384 pass, 31 and 16385 fail. Blanks around
    // the numbers, a capital X and leading zeros are accepted, however many zeros there are, so
    // the length of the text alone must not decide.
    const Case cases[] = {
        {"1920x1080", true, 1920, 1080, true},
        {"1920 x 1080", true, 1920, 1080, true},
        {" 1920X1080 ", true, 1920, 1080, true},
        {"32x16384", true, 32, 16384, true},
        {"001920x1080", true, 1920, 1080, true},
        {"1920x1080p", false, 0, 0, false},
        {"x1080", false, 0, 0, false},
        {"1920x", false, 0, 0, false},
        {"1920*1080", false, 0, 0, false},
        {"-1920x1080", false, 0, 0, false},
        {"", false, 0, 0, false},
        {"31x1080", false, 0, 0, true},
        {"1920x16385", false, 0, 0, true},
        {"99999x1080", false, 0, 0, true},
        // Twenty digits: 2^64 + 1920 and 2^32 + 1080 would wrap to a valid size.
        {"18446744073709553536x1080", false, 0, 0, true},
        {"1920x4294968376", false, 0, 0, true},
        {"00000000000000000000000001920x1080", true, 1920, 1080, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Seven is neither a size in the table nor zero, so an expected zero proves that the
        // function wrote it. A text of the wrong form makes no promise about the outputs, and
        // outputsSet skips the check for those rows.
        unsigned cx = 7;
        unsigned cy = 7;
        EXPECT_EQ(ConvertResText(c.text, cx, cy), c.valid);
        if (c.outputsSet) {
            EXPECT_EQ(cx, c.cx);
            EXPECT_EQ(cy, c.cy);
        }
    }
    unsigned cx = 0;
    unsigned cy = 0;
    EXPECT_FALSE(ConvertResText(nullptr, cx, cy));
    EXPECT_EQ(ResString(1920, 1080), "1920x1080");
}

TEST(ResolutionText, ScaledSizesAndAspectRatios)
{
    // An index outside the list of eleven, so the zero expected below must have been written by
    // the call.
    size_t closest = 99;
    std::vector<VEXDownscale> list = vex_downscales(1920, 1080, 1920, 1080, closest);
    QStringList offered;
    for (const VEXDownscale &entry : list)
        offered << QString::fromStdString(ResString(entry.cx, entry.cy));
    // Widths come down to a multiple of four and heights to an even number. For the sixth entry
    // 1920 / 1.75 = 1097.14 becomes 1096 and 1080 / 1.75 = 617.14 becomes 616; for the tenth 1920
    // / 2.75 = 698.18 becomes 696, not 698.
    EXPECT_EQ(offered, (QStringList{"1920x1080", "1536x864", "1440x810", "1280x720", "1152x648", "1096x616", "960x540",
                                    "852x480", "768x432", "696x392", "640x360"}));
    EXPECT_EQ(closest, 0u);

    // The entry nearest to the previous output's pixel count; the rescale
    // entries scale the previous output.
    list = vex_downscales(1440, 1080, 1280, 720, closest);
    // 1280x720 has 921,600 pixels. 1152x864 has 995,328, which is 73,728 off; 1080x810 has
    // 874,800, only 46,800 off, and wins.
    EXPECT_EQ(ResString(list[closest].cx, list[closest].cy), "1080x810");
    // The fourth entry divides by 1.5: 1280 / 1.5 = 853.33 becomes 852, and 720 / 1.5 is 480.
    // These figures come from the previous output and not from the 1440x1080 base.
    EXPECT_EQ(ResString(list[3].rescaleCX, list[3].rescaleCY), "852x480");

    struct Shape
    {
        unsigned cx, cy, ocx, ocy;
        bool same;
    };
    // The comparison has a tolerance, because rounded sizes rarely keep the exact ratio. 1280 /
    // 720 is 1.778; 1274 / 720 is 1.769 and still counts as the same shape, while 1250 / 720 is
    // 1.736 and does not.
    for (const Shape &s : {Shape{2560, 1440, 1280, 720, true}, Shape{1440, 1080, 1280, 720, false},
                           Shape{1280, 720, 1274, 720, true}, Shape{1280, 720, 1250, 720, false}}) {
        EXPECT_EQ(vex_same_aspect(s.cx, s.cy, s.ocx, s.ocy), s.same) << s.cx << "x" << s.cy << " " << s.ocx;
    }
    // 2880x1800 would reduce to 8:5 by its common divisor, but is expected as the customary 16:10.
    // An upright size gives the ratio the other way round, 9:16.
    for (const auto &[cx, cy, x, y] : {std::tuple{2880u, 1800u, 16u, 10u}, std::tuple{1920u, 1080u, 16u, 9u},
                                       std::tuple{1080u, 1920u, 9u, 16u}, std::tuple{1024u, 768u, 4u, 3u}}) {
        EXPECT_EQ(vex_reduced_aspect(cx, cy), std::make_pair(x, y)) << cx << "x" << cy;
    }
}

TEST_F(VideoPage, LoadsTheStoredValuesAndOffersTheScreens)
{
    // Xvfb's one screen is 1920x1080.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QString screenSize = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    const QString upright = QStringLiteral("%1x%2").arg(screen->size().height()).arg(screen->size().width());
    // Several values are deliberately outside what the page offers: a frame rate missing from the
    // list, a frame-rate kind of 7 and a filter name with a capital. Loading has to settle each on
    // a usable entry.
    open("BaseCX=1920\nBaseCY=1080\nOutputCX=1280\nOutputCY=720\nFPSCommon=23.976\nFPSType=7\nFPSInt=60\n"
         "ScaleType=Bicubic\nBaseCXV=720\nBaseCYV=1280\nOutputCXV=720\nOutputCYV=1280\n");
    // The screen's size comes first and a fixed size equal to it is not repeated; the upright
    // sizes follow by the same rule. For a 1920x1080 screen that gives 1920x1080, 1280x720,
    // 1080x1920, 720x1280.
    QStringList expected{screenSize};
    for (const char *size : {"1920x1080", "1280x720"})
        if (!expected.contains(QLatin1String(size)))
            expected << QLatin1String(size);
    expected << upright;
    for (const char *size : {"1080x1920", "720x1280"})
        if (!expected.contains(QLatin1String(size)))
            expected << QLatin1String(size);
    EXPECT_EQ(items(box("baseResolution")), expected);
    EXPECT_EQ(box("baseResolution")->currentText(), QStringLiteral("1920x1080"));
    EXPECT_EQ(box("outputResolution")->currentText(), QStringLiteral("1280x720"));
    EXPECT_EQ(items(box("outputResolution")).size(), 11);
    EXPECT_EQ(child<QLabel>("baseAspect")->text(), QStringLiteral("AspectRatio 16:9"));
    EXPECT_EQ(child<QComboBox>("fpsCommon")->currentText(), QStringLiteral("29.97")) << "23.976 is not offered";
    EXPECT_EQ(child<QComboBox>("fpsType")->currentIndex(), 0) << "a kind above 2 is the common values";
    EXPECT_EQ(child<QStackedWidget>("fpsTypes")->currentIndex(), 0);
    EXPECT_EQ(child<QSpinBox>("fpsInteger")->value(), 60);
    EXPECT_EQ(child<QComboBox>("downscaleFilter")->currentData().toString(), QStringLiteral("bicubic"));
    EXPECT_EQ(box("baseResolution_2")->currentText(), QStringLiteral("720x1280"));
    EXPECT_EQ(child<QLabel>("scaledAspect_2")->text(), QStringLiteral("AspectRatio 9:16"));
    EXPECT_EQ(child<QStackedWidget>("stackedWidgetVideoDuaOutput")->currentIndex(), 0) << "one canvas";
    // Filling the widgets fires the same change signals as a user's edit, so this fails if loading
    // lets them mark the page as changed.
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "loading is no edit";
    EXPECT_FALSE(child<VEXCheckBox>("checkBoxDualOutput")->isChecked());
    // The switch's question mark is there to hover for its tooltip.
    auto *tip = child<QLabel>("labelDualOutputTooltip");
    EXPECT_EQ(tip->height(), 18);
    EXPECT_EQ(tip->width(), 18 + 5) << "the icon and its margin";
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->toolTip(), QStringLiteral("DualOutput.Settings.Video.Switch.Tooltip"));
    screenshot("video_page");
    // Runs the event loop briefly so that pending painting is done before the whole screen is
    // grabbed.
    QTest::qWait(100);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_video_page_screen.png")));

    // Every form label of the page takes one width.
    QList<QLabel *> labels;
    for (QFormLayout *form : child<QWidget>("videoPage")->findChildren<QFormLayout *>())
        labels << RIRBasicSettings::getLabelsFromForm(form);
    // Stops here if the search found too few labels; the loop below would otherwise pass without
    // checking anything.
    ASSERT_GE(labels.size(), 4);
    for (QLabel *label : labels)
        EXPECT_EQ(label->minimumWidth(), labels.first()->minimumWidth()) << label->objectName().toStdString();

    // Opening the page again builds nothing twice.
    QWidget *form = child<QWidget>("widget_VideoNormal");
    showPage(RIRBasicSettings::GeneralPage);
    showPage(RIRBasicSettings::VideoPage);
    EXPECT_EQ(child<QWidget>("widget_VideoNormal"), form);
    EXPECT_EQ(dialog->findChildren<QTabWidget *>(QStringLiteral("tabWidgetDualOutputVideo")).size(), 1);
}

TEST_F(VideoPage, ANewBaseSizeRecomputesTheOutputsAndOkResetsTheCanvas)
{
    open();
    type(box("baseResolution"), QStringLiteral("2560x1440"));
    QStringList offered = items(box("outputResolution"));
    EXPECT_EQ(offered.first(), QStringLiteral("2560x1440"));
    // The fourth entry divides by 1.5: 2560 / 1.5 = 1706.67 comes down to 1704, the next multiple
    // of four, and 1440 / 1.5 is 960.
    EXPECT_EQ(offered.at(3), QStringLiteral("1704x960"));
    EXPECT_EQ(box("outputResolution")->currentText(), QStringLiteral("1280x720")) << "16:9 keeps the output";
    EXPECT_EQ(child<QLabel>("baseAspect")->text(), QStringLiteral("AspectRatio 16:9"));
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    screenshot("video_base_2560");

    // Another shape picks the scaled size nearest to the previous output.
    type(box("baseResolution"), QStringLiteral("1440x1080"));
    EXPECT_EQ(box("outputResolution")->currentText(), QStringLiteral("1080x810"));
    EXPECT_EQ(child<QLabel>("scaledAspect")->text(), QStringLiteral("AspectRatio 4:3"));
    type(box("baseResolution"), QStringLiteral("2560x1440"));
    // The output is typed after the base, because a new base may pick the output again and would
    // replace a size entered earlier.
    type(box("outputResolution"), QStringLiteral("1920x1080"));

    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(config_get_uint(profile(), "Video", "BaseCX"), 2560u);
    EXPECT_EQ(config_get_uint(profile(), "Video", "BaseCY"), 1440u);
    EXPECT_EQ(config_get_uint(profile(), "Video", "OutputCX"), 1920u);
    EXPECT_TRUE(profileFile().contains("BaseCX=2560"));
    // The profile only shows what was saved. Asking the core for its current sizes shows that OK
    // also reset the running canvas.
    rir_video_info info{};
    ASSERT_TRUE(rir_get_video_info(&info));
    EXPECT_EQ(info.base_width, 2560u);
    EXPECT_EQ(info.base_height, 1440u);
    EXPECT_EQ(info.output_width, 1920u);
    EXPECT_EQ(info.output_height, 1080u);
    EXPECT_EQ(dialog->result(), 0) << "no restart for video";
}

TEST_F(VideoPage, AnInvalidSizeIsRefusedWithItsErrorAndNothingIsWritten)
{
    open();
    const QStringList before = videoKeys();
    const QString invalid = QStringLiteral("Basic.Settings.Video.InvalidResolution");

    // The horizontal fields take no letter but the x and at most five digits.
    for (const char *refused : {"1920x1080p", "1280x720000", "-1920x1080"}) {
        type(box("baseResolution"), QString::fromLatin1(refused));
        EXPECT_EQ(box("baseResolution")->currentText(), QStringLiteral("1920x1080")) << refused;
    }
    EXPECT_TRUE(shownAlerts().isEmpty());
    // Five digits pass the field, so the range check is what raises the alert. Typing a good size
    // afterwards must take the alert away again.
    type(box("outputResolution"), QStringLiteral("1280x72000"));
    EXPECT_EQ(shownAlerts(), QStringList{invalid}) << "72000 is above 16384";
    type(box("outputResolution"), QStringLiteral("1280x720"));
    EXPECT_TRUE(shownAlerts().isEmpty());
    // An unfinished size has to be allowed in the field, or nobody could type one key by key; it
    // is reported as an error instead.
    type(box("baseResolution"), QStringLiteral("1920x"));
    EXPECT_EQ(shownAlerts(), QStringList{invalid});

    // The vertical fields take any text and are checked when parsed; twenty
    // digits do not wrap into a valid size.
    struct Case
    {
        const char *text;
        bool valid;
    };
    for (const Case &c : {Case{"1080x1920p", false}, Case{"18446744073709552696x1920", false}, Case{"31x1920", false},
                          Case{"1080X1920", true}}) {
        SCOPED_TRACE(c.text);
        type(box("baseResolution_2"), QString::fromLatin1(c.text));
        EXPECT_EQ(box("baseResolution_2")->currentText(), QLatin1String(c.text));
        // The horizontal base still reads "1920x" and contributes one alert throughout. A bad
        // vertical size adds a second one, and the valid last case brings the count back to one.
        EXPECT_EQ(shownAlerts().count(invalid), c.valid ? 1 : 2);
    }
    // The loop ended on a valid size, so a wrong one is put back: OK then meets an invalid base on
    // both canvases.
    type(box("baseResolution_2"), QStringLiteral("18446744073709552696x1920"));
    screenshot("video_invalid_resolution");

    // OK writes no size that does not parse.
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(videoKeys(), before);
    rir_video_info info{};
    ASSERT_TRUE(rir_get_video_info(&info));
    EXPECT_EQ(info.base_width, 1920u) << "the canvas keeps the stored size";
}

TEST_F(VideoPage, OnlyTheVerticalOutputIsWrittenWhenOnlyItChanged)
{
    open();
    const QStringList before = videoKeys();
    type(box("outputResolution_2"), QStringLiteral("720x1280"));
    EXPECT_EQ(child<QLabel>("scaledAspect_2")->text(), QStringLiteral("AspectRatio 9:16"));
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    QStringList after = videoKeys();
    // Taking away every entry that was there before leaves the keys that are new or have a new
    // value. The vertical base keys must not appear, since only the output was typed.
    for (const QString &key : before)
        after.removeOne(key);
    EXPECT_EQ(after, (QStringList{"OutputCXV=720", "OutputCYV=1280"}));
}

TEST_F(VideoPage, TheDownscaleFilterFollowsTheSizes)
{
    struct Case
    {
        const char *stored;
        const char *output;
        bool enabled;
        const char *data;
        int index;
    };
    // With scaling, the list holds bilinear, area, bicubic and lanczos at indexes 0 to 3, and an
    // unknown name falls back to bicubic. Without scaling there is a single entry at index 0 whose
    // data still carries the stored filter.
    const Case cases[] = {
        {"bilinear", "1280x720", true, "bilinear", 0}, {"area", "1280x720", true, "area", 1},
        {"lanczos", "1280x720", true, "lanczos", 3},   {"Bicubic", "1280x720", true, "bicubic", 2},
        {"anything", "1280x720", true, "bicubic", 2},  {"lanczos", "1920x1080", false, "lanczos", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + c.output);
        unsigned ocx = 0;
        unsigned ocy = 0;
        ASSERT_TRUE(ConvertResText(c.output, ocx, ocy));
        // Captures by reference, so it builds the section from the sizes parsed for the current
        // case.
        const auto video = [&] {
            return QStringLiteral("BaseCX=1920\nBaseCY=1080\nOutputCX=%1\nOutputCY=%2\nScaleType=%3\n")
                .arg(ocx)
                .arg(ocy)
                .arg(QLatin1String(c.stored))
                .toUtf8();
        };
        // The first case has no window yet, and reopen() would call through the null pointer.
        if (window)
            reopen(video());
        else
            open(video());
        // Looked up anew for each case, because reopen() destroys the dialog that owned the
        // previous list.
        auto *filters = child<QComboBox>("downscaleFilter");
        EXPECT_EQ(filters->isEnabled(), c.enabled);
        EXPECT_EQ(filters->count(), c.enabled ? 4 : 1);
        EXPECT_EQ(filters->currentIndex(), c.index);
        EXPECT_EQ(filters->currentData().toString(), QLatin1String(c.data));
    }
    // Without scaling the list reads "Unavailable" and a save keeps the filter.
    auto *filters = child<QComboBox>("downscaleFilter");
    EXPECT_EQ(filters->currentText(), QStringLiteral("Basic.Settings.Video.DownscaleFilter.Unavailable"));
    type(box("outputResolution"), QStringLiteral("1280x720"));
    EXPECT_TRUE(filters->isEnabled());
    EXPECT_EQ(filters->currentData().toString(), QStringLiteral("lanczos")) << "the filter in effect stays";
    filters->setFocus();
    QTest::keyClick(filters, Qt::Key_Up);
    EXPECT_EQ(filters->currentData().toString(), QStringLiteral("bicubic"));
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_STREQ(config_get_string(profile(), "Video", "ScaleType"), "bicubic");
}

// The question mark beside the dual-output switch tells what dual output is: on hover, and on a
// click, which leaves the switch as it is.
TEST_F(VideoPage, TheDualOutputQuestionMarkShowsItsHelpOnHoverAndOnClick)
{
    open();
    auto *mark = child<QLabel>("labelDualOutputTooltip");
    ASSERT_TRUE(mark->isVisible());
    // The expected text is read from the mark itself, so the test compares the popup with the
    // tooltip and does not depend on the wording.
    const QString help = mark->toolTip();
    ASSERT_FALSE(help.isEmpty());

    // A click shows the help under the mark.
    QToolTip::hideText();
    QTest::mouseClick(mark, Qt::LeftButton, {}, mark->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) << "a click shows the help";
    EXPECT_EQ(QToolTip::text(), help);
    EXPECT_FALSE(child<VEXCheckBox>("checkBoxDualOutput")->isChecked());
    EXPECT_FALSE(vex_is_dual_output_on());
    QTest::qWait(100);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_video_dual_output_help.png")));

    // Hovering shows it too.
    QToolTip::hideText();
    // Hiding may take effect with a delay. Without this wait the popup left by the click could
    // pass for the one that hovering should bring up.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    // The click left the pointer on the mark. Moving it to the switch first makes the next move
    // enter the mark again.
    QTest::mouseMove(child<VEXCheckBox>("checkBoxDualOutput"));
    QTest::mouseMove(mark, mark->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000)) << "hovering shows the help";
    EXPECT_EQ(QToolTip::text(), help);
    QToolTip::hideText();
}

TEST_F(VideoPage, TheDualOutputBoxSwitchesTheVerticalCanvasAtOnce)
{
    // The horizontal canvas scales 1920x1080 to 1280x720 while the vertical one has equal base and
    // output sizes. The filter list must therefore be enabled on one tab and disabled on the
    // other.
    open("BaseCX=1920\nBaseCY=1080\nOutputCX=1280\nOutputCY=720\nBaseCXV=1080\nBaseCYV=1920\nOutputCXV=1080\n"
         "OutputCYV=1920\n");
    auto *dual = child<VEXCheckBox>("checkBoxDualOutput");
    auto *canvases = child<QStackedWidget>("stackedWidgetVideoDuaOutput");
    QTest::mouseClick(dual, Qt::LeftButton);
    EXPECT_TRUE(vex_is_dual_output_on());
    EXPECT_TRUE(dual->isChecked());
    EXPECT_EQ(canvases->currentIndex(), 1);
    auto *tabs = child<QTabWidget>("tabWidgetDualOutputVideo");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(child<QWidget>("tabVideoHorizontal")->isAncestorOf(child<QWidget>("widget_VideoNormal")));
    EXPECT_FALSE(items(box("baseResolution")).contains(QStringLiteral("1080x1920"))) << "no upright size";
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "the switch is no edit";
    screenshot("video_dual_output");

    // The vertical tab takes the downscale and frame-rate rows and fills the
    // filter list for its own sizes; the horizontal tab takes them back.
    tabs->setCurrentIndex(1);
    auto *vertical = dialog->findChild<QFormLayout *>(QStringLiteral("formLayout_15"));
    // indexOf() gives -1 for a widget that is not in the layout, so zero or more shows that the
    // shared row was moved into this form.
    EXPECT_GE(vertical->indexOf(child<QWidget>("downscaleFilter")), 0);
    EXPECT_GE(vertical->indexOf(child<QWidget>("fpsTypes")), 0);
    EXPECT_FALSE(child<QComboBox>("downscaleFilter")->isEnabled()) << "1080x1920 to 1080x1920 scales nothing";
    screenshot("video_dual_output_vertical");
    tabs->setCurrentIndex(0);
    auto *horizontal = dialog->findChild<QFormLayout *>(QStringLiteral("formLayout_3"));
    EXPECT_GE(horizontal->indexOf(child<QWidget>("downscaleFilter")), 0);
    EXPECT_TRUE(child<QComboBox>("downscaleFilter")->isEnabled());

    // Cancel does not undo it; opening the page again shows the two canvases.
    QTest::mouseClick(button(QDialogButtonBox::Cancel), Qt::LeftButton);
    // The switch acts when it is clicked and not through the dialog's pending changes, so Cancel
    // has nothing to take back.
    EXPECT_TRUE(vex_is_dual_output_on());
    openDialog("Video");
    EXPECT_TRUE(child<VEXCheckBox>("checkBoxDualOutput")->isChecked());
    EXPECT_EQ(child<QStackedWidget>("stackedWidgetVideoDuaOutput")->currentIndex(), 1);
    EXPECT_EQ(child<QTabWidget>("tabWidgetDualOutputVideo")->currentIndex(), 0);

    QTest::mouseClick(child<VEXCheckBox>("checkBoxDualOutput"), Qt::LeftButton);
    EXPECT_FALSE(vex_is_dual_output_on());
    EXPECT_EQ(child<QStackedWidget>("stackedWidgetVideoDuaOutput")->currentIndex(), 0);
    EXPECT_TRUE(items(box("baseResolution")).contains(QStringLiteral("1080x1920")));
}

TEST_F(VideoPage, WhileRecordingThePageIsLockedAndTheSwitchRefused)
{
    // Opened before the recording: the switch asks the window, which refuses.
    open();
    {
        // The inner block ends this recording's lifetime before the loop below starts recordings
        // of its own.
        Recording recording(folder.filePath(QStringLiteral("refused.mkv")));
        ASSERT_TRUE(recording.started);
        ASSERT_TRUE(rir_video_active());
        auto *dual = child<VEXCheckBox>("checkBoxDualOutput");
        QTest::mouseClick(dual, Qt::LeftButton);
        // One click asks the window once. After the refusal the box must return to unchecked, or
        // it would disagree with the canvas state.
        EXPECT_EQ(host.refusals, 1);
        EXPECT_FALSE(dual->isChecked());
        EXPECT_FALSE(vex_is_dual_output_on());
    }
    dialog.reset();

    struct Case
    {
        const char *name;
        bool dual;
    };
    for (const Case &c : {Case{"one canvas", false}, Case{"two canvases", true}}) {
        SCOPED_TRACE(c.name);
        // Set directly and before the recording starts, because the page's own switch is refused
        // while one runs. The dialog then opens on a recording that is already active.
        vex_set_dual_output_on(c.dual);
        Recording recording(folder.filePath(QStringLiteral("%1.mkv").arg(c.dual)));
        ASSERT_TRUE(recording.started);
        openDialog("Video");
        EXPECT_TRUE(shownAlerts().contains(QStringLiteral("Basic.Settings.Video.CurrentlyActive")));
        EXPECT_EQ(shownAlerts().first(), QStringLiteral("Resolution.InputIsActived")) << "the activity line is first";
        // With one canvas the whole group is disabled. With two, the group stays enabled and the
        // lock sits on the two tabs and the switch, which are disabled in both layouts.
        EXPECT_EQ(child<QWidget>("videoGeneral")->isEnabled(), c.dual);
        EXPECT_FALSE(child<QWidget>("checkBoxDualOutput")->isEnabled());
        EXPECT_FALSE(child<QWidget>("tabVideoHorizontal")->isEnabled());
        EXPECT_FALSE(child<QWidget>("tabVideoVertical")->isEnabled());
        screenshot(c.dual ? "video_recording_dual" : "video_recording");
        dialog.reset();
    }
}

TEST_F(VideoPage, RestoreDefaultsPutsTheDefaultFilterInEffect)
{
    open("BaseCX=1920\nBaseCY=1080\nOutputCX=1280\nOutputCY=720\nScaleType=lanczos\n");
    // The page has to start on a filter other than the default, or the change to bicubic below
    // would prove nothing.
    ASSERT_EQ(child<QComboBox>("downscaleFilter")->currentData().toString(), QStringLiteral("lanczos"));
    // The answer is queued first, since the question comes up while the click is still being
    // handled.
    answerAlerts({QDialogButtonBox::Yes});
    QTest::mouseClick(child<QPushButton>("resetButton"), Qt::LeftButton);
    ASSERT_EQ(alerts, QStringList{"Basic.Settings.Reset.Question"});
    // Resetting removes the stored value instead of writing the default, so the key no longer
    // counts as set by the user.
    EXPECT_FALSE(config_has_user_value(profile(), "Video", "ScaleType"));
    EXPECT_EQ(child<QComboBox>("downscaleFilter")->currentData().toString(), QStringLiteral("bicubic"));
}

TEST_F(VideoPage, TheAdvancedOutputTabsFollowTheCanvas)
{
    open("BaseCX=1920\nBaseCY=1080\nOutputCX=1280\nOutputCY=720\n[Output]\nMode=Advanced\n"
         "[AdvOut]\nRescaleRes=960x540\nRecType=Standard\n");
    // The output page is shown first so that its rescale lists exist when the base size changes on
    // the Video page.
    showPage(RIRBasicSettings::OutputPage);
    auto *streamRescale = child<QComboBox>("advOutRescale");
    auto *verticalTrack = child<QWidget>("advStreamTrackWidgetV");
    ASSERT_TRUE(streamRescale && verticalTrack);
    const QString kept = streamRescale->currentText();
    showPage(RIRBasicSettings::VideoPage);

    // A new base size rescales the previous output by every factor; the
    // streaming tab keeps its chosen size.
    type(box("baseResolution"), QStringLiteral("2560x1440"));
    QStringList rescales = items(streamRescale);
    ASSERT_EQ(rescales.size(), 11);
    // The list starts at the output in use before the change, 1280x720, and not at the new
    // 2560x1440 canvas.
    EXPECT_EQ(rescales.first(), QStringLiteral("1280x720"));
    EXPECT_EQ(rescales.at(3), QStringLiteral("852x480"));
    EXPECT_EQ(streamRescale->currentText(), kept);
    // The recording tab may not have been built at this point, so its list is checked only when it
    // is found.
    if (auto *recordRescale = dialog->findChild<QComboBox *>(QStringLiteral("advOutRecRescale"))) {
        EXPECT_EQ(items(recordRescale).size(), 11) << "the recording tab's list too, once built";
    }

    // Two canvases: the streaming tab offers the vertical canvas's track, and
    // the hotkey list is built again, split by canvas.
    const auto hotkeyForm = [&] { return dialog->findChild<QFormLayout *>(QStringLiteral("hotkeyFormLayout")); };
    // Gives the first widget of the hotkey form, or null while there is no form, no row, or only
    // the "please wait" label. Waiting for a non-null result therefore waits for the finished
    // list.
    const auto listShown = [&]() -> QWidget * {
        QLayoutItem *first = hotkeyForm() ? hotkeyForm()->itemAt(0) : nullptr;
        QWidget *widget = first ? first->widget() : nullptr;
        return widget && widget->objectName() != QLatin1String("pleaseWaitLabel") ? widget : nullptr;
    };
    showPage(RIRBasicSettings::HotkeysPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listShown() != nullptr; }, 10000));
    // A QPointer turns null when its widget is destroyed. Comparing plain addresses could mislead,
    // because a rebuilt list may be allocated where the old one was.
    QPointer<QWidget> before = listShown();
    showPage(RIRBasicSettings::VideoPage);
    QTest::mouseClick(child<VEXCheckBox>("checkBoxDualOutput"), Qt::LeftButton);
    ASSERT_TRUE(vex_is_dual_output_on());
    // isHidden() is used because the output page is not the one showing: isVisible() would be
    // false there whatever the switch did.
    EXPECT_FALSE(verticalTrack->isHidden());
    showPage(RIRBasicSettings::HotkeysPage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return before.isNull(); }, 10000)) << "the list was rebuilt";
    showPage(RIRBasicSettings::VideoPage);
    QTest::mouseClick(child<VEXCheckBox>("checkBoxDualOutput"), Qt::LeftButton);
    EXPECT_TRUE(verticalTrack->isHidden());
}

// One selected platform channel whose policy offers one service.
class OneChannelHost : public IStreamServiceHost
{
public:
    // Holds what setServiceName() was given and returns it through serviceName(); the other
    // setters drop their values.
    QString name;
    int razeStatus() override { return 0; }
    QList<VEXStreamChannel> activeChannels() override { return {{"yt-1", "YouTube", "YouTube", 1}}; }
    QMap<QString, QStringList> streamServicePolicy() override
    {
        return {{QStringLiteral("YouTube"), {QStringLiteral("YouTube - RTMPS")}}};
    }
    QString twitchWhipServer() override { return {}; }
    bool allowsMultiTrack() override { return false; }
    QList<QPair<QString, QString>> twitchServers() override { return {}; }
    // Every lookup returns the caller's fallback, so the page sees a channel with no saved
    // settings.
    QVariant channelValue(const QString &, const QString &, const QVariant &fallback) override { return fallback; }
    void setChannelValue(const QString &, const QString &, const QVariant &) override {}
    void updateChannel(const QString &) override {}
    void setServiceName(const QString &value) override { name = value; }
    QString serviceName() override { return name; }
};

TEST_F(VideoPage, TheOutputPageRebuildsItsServiceRowsAfterTheDualOutputSwitch)
{
    // This local hides the fixture's host, whose refusals the recording test counts.
    OneChannelHost host;
    vex_set_stream_service_host(&host);
    // The registered pointer refers to a local object. The guard is declared after it and so runs
    // before it is destroyed, also when a failed ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { vex_set_stream_service_host(nullptr); });
    open();
    showPage(RIRBasicSettings::OutputPage);
    auto *service = child<QComboBox>("service");
    auto *server = child<QComboBox>("server");
    ASSERT_TRUE(service && server);
    ASSERT_TRUE(service->isEnabled()) << "the channel's services are offered";
    ASSERT_GT(service->count(), 0);

    // Two canvases stream through the channels only: the rows built before go stale.
    showPage(RIRBasicSettings::VideoPage);
    QTest::mouseClick(child<VEXCheckBox>("checkBoxDualOutput"), Qt::LeftButton);
    ASSERT_TRUE(vex_is_dual_output_on());
    showPage(RIRBasicSettings::OutputPage);
    // The pointers from before the switch are used on purpose: the same two widgets must be
    // emptied and disabled, then filled again once one canvas is back.
    EXPECT_FALSE(service->isEnabled());
    EXPECT_FALSE(server->isEnabled());
    EXPECT_EQ(service->count(), 0) << "no entry that could be saved";
    screenshot("output_service_rows_dual_output");

    showPage(RIRBasicSettings::VideoPage);
    QTest::mouseClick(child<VEXCheckBox>("checkBoxDualOutput"), Qt::LeftButton);
    ASSERT_FALSE(vex_is_dual_output_on());
    showPage(RIRBasicSettings::OutputPage);
    EXPECT_TRUE(service->isEnabled());
    EXPECT_GT(service->count(), 0);
}

TEST_F(VideoPage, TheAdvancedRescaleListsOfferTheElevenDownscalesOfTheOutputSize)
{
    open("BaseCX=1920\nBaseCY=1080\nOutputCX=1280\nOutputCY=720\n[Output]\nMode=Advanced\n"
         "[AdvOut]\nRecType=Standard\n");
    showPage(RIRBasicSettings::OutputPage);
    const QStringList stream = items(child<QComboBox>("advOutRescale"));
    ASSERT_EQ(stream.size(), 11) << stream.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(stream.first(), QStringLiteral("1280x720")) << "the output size, not the canvas";
    EXPECT_EQ(stream.at(3), QStringLiteral("852x480"));
    // 1280 / 3 = 426.67 becomes 426. Rescale widths need only be even; the multiple of four used
    // for the scaled canvas sizes would give 424.
    EXPECT_EQ(stream.last(), QStringLiteral("426x240"));
    child<QTabWidget>("advOutTabs")->setCurrentIndex(1);
    // Lets events posted by the tab change be handled before the recording lists are read.
    QCoreApplication::processEvents();
    for (const char *name : {"advOutRecRescale", "advOutFFRescale"})
        EXPECT_EQ(items(child<QComboBox>(name)), stream) << name;
    screenshot("output_rescale_sizes");
}

} // namespace
