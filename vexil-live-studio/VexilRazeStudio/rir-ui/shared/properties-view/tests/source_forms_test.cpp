// The form of every core source type with properties, edited as a user would:
// each property kind changed through its widget, the source's settings
// following, one update per edited row once editing ends, and cancel restoring.
#include "vex-browser-test-env.h"

#include "frame-rate-widget.hpp"
#include "properties-view.hpp"
#include "view-test-support.h"

#include <VEXCheckBox.h>
#include <VEXColorDialogView.h>
#include <VEXFontDialogView.h>
#include <VEXRadioButton.h>

#include <rir/rir-core.h>
#include <rir/rir-module.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <QComboBox>
#include <VEXComboBox.h>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include "vex-bundle-module.h"

using namespace viewtest;

namespace {

constexpr auto openModule = vex::test::openBundleModule;

// The test parameter is a source id. gtest runs SetUpTestSuite and TearDownTestSuite once around a
// suite, not around a test, so the core, its modules and the picture folder are shared by the
// tests of that suite. SourceFormRules inherits both functions and, being a suite of its own, goes
// through startup and shutdown again; the two have to stay balanced.
class SourceFormsTest : public ::testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 320;
        ovi.base_height = ovi.output_height = 180;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        // The slider test needs rir-filters, which is not in this list, and opens that module
        // itself.
        for (const char *name :
             {"rir-image-source", "rir-text", "rir-ffmpeg-media", "rir-slideshow", "rir-capture", "rir-browser"})
            ASSERT_TRUE(openModule(name)) << name;
        // Held by pointer so that teardown decides when the folder goes away. The three pictures
        // serve the tests as files that exist: two.png and three.png are added to editable lists,
        // one.png is a stored setting in the browse test.
        dir = new QTemporaryDir;
        for (const char *name : {"one.png", "two.png", "three.png"}) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            image.save(dir->filePath(name));
        }
    }
    static void TearDownTestSuite()
    {
        delete dir;
        // Runs the event loop for a moment, so that queued events and deferred deletions left by
        // the last form are handled while the core is still up.
        QTest::qWait(200);
        rir_shutdown();
    }
    static QTemporaryDir *dir;
};
QTemporaryDir *SourceFormsTest::dir = nullptr;

// Returns a copy of the text, so a snapshot taken before an edit keeps its old value when the data
// object changes later. A null text becomes an empty string.
std::string json(rir_data_t *data)
{
    const char *text = rir_data_get_json(data);
    return text ? text : "";
}

// A file the filter of a path row offers: a picture when it takes one, else one of its first pattern.
QString fileForFilter(const QString &folder, const char *filter)
{
    const QString patterns = QString::fromUtf8(filter ? filter : "");
    QString ext = "png";
    // Captures the extension of the first pattern: "Video (*.mp4 *.ts)" gives "mp4", and a file
    // chosen.mp4 is written. A null filter, or one with just "*.*", has no match and leaves "png",
    // since \w does not match a star.
    const QRegularExpressionMatch match = QRegularExpression(R"(\*\.(\w+))").match(patterns);
    if (match.hasMatch() && !patterns.contains("*.png"))
        ext = match.captured(1);
    const QString path = QDir(folder).filePath("chosen." + ext);
    if (ext == "png") {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        image.save(path, "PNG");
    } else {
        // Plain text under whatever extension was found: the path exists and can be picked, but a
        // media row gets no playable content from it.
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write("hello\n");
    }
    return path;
}

// Changes one row as a user would; false when the row offers nothing to change.
bool editRow(RIRPropertiesView *view, const std::string &name, const QString &folder)
{
    // Looked up by name at the moment of editing, because an earlier edit may have rebuilt the
    // form and replaced its widgets.
    WidgetInfo *info = view->findBinding(name.c_str());
    if (!info)
        return false;
    rir_property_t *property = info->boundProperty();
    QWidget *w = info->boundWidget();
    // A disabled widget ignores clicks and keys, so going on would count an edit that changed
    // nothing.
    if (!rir_property_enabled(property) || !w->isEnabled())
        return false;
    const auto buttonBeside = [w]() { return buttonInRowOf(w); };

    switch (rir_property_get_type(property)) {
    case RIR_PROPERTY_BOOL:
        QTest::mouseClick(w, Qt::LeftButton);
        return true;
    case RIR_PROPERTY_INT:
    case RIR_PROPERTY_FLOAT: {
        auto *spin = qobject_cast<QAbstractSpinBox *>(w);
        spin->setFocus();
        // At the maximum, Key_Up would change nothing. With a maximum of 100, a step of 1 and a
        // value of 100, Key_Down gives 99; a value of 99 takes Key_Up and becomes 100.
        bool atMax = false;
        if (auto *i = qobject_cast<QSpinBox *>(w))
            atMax = i->value() == i->maximum();
        if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            atMax = d->value() == d->maximum();
        QTest::keyClick(spin, atMax ? Qt::Key_Down : Qt::Key_Up);
        return true;
    }
    case RIR_PROPERTY_TEXT:
        // An info text is there to be read, not typed into.
        if (rir_property_text_type(property) == RIR_TEXT_INFO)
            return false;
        w->setFocus();
        QTest::keyClicks(w, "z");
        return true;
    case RIR_PROPERTY_LIST: {
        // A list shown as radio buttons is bound to a button of the group. Clicking the first
        // unchecked sibling moves the choice; when no sibling is unchecked there is no other
        // choice and the row is skipped.
        if (auto *radio = qobject_cast<VEXRadioButton *>(w)) {
            for (QObject *o : radio->parentWidget()->children()) {
                auto *other = qobject_cast<VEXRadioButton *>(o);
                if (other && !other->isChecked()) {
                    QTest::mouseClick(other, Qt::LeftButton);
                    return true;
                }
            }
            return false;
        }
        auto *combo = qobject_cast<QComboBox *>(w);
        // An editable list accepts free text, so typing changes the value even when the list has
        // no items.
        if (combo->isEditable()) {
            combo->lineEdit()->setFocus();
            QTest::keyClicks(combo->lineEdit(), "z");
            return true;
        }
        if (combo->count() < 2)
            return false;
        combo->setFocus();
        // Moves to a neighbour that exists. With three items, index 2 gives 3 < 3, which is false,
        // so Key_Up selects index 1. With nothing selected the index is -1, and Key_Down selects
        // the first item.
        QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        return true;
    }
    case RIR_PROPERTY_PATH: {
        const QString file = fileForFilter(folder, rir_property_path_filter(property));
        const bool directory = rir_property_path_type(property) == RIR_PATH_DIRECTORY;
        // The answer is arranged before the click further down, because a click that opens a modal
        // dialog does not return until the dialog is closed. The colour and font rows keep the
        // same order.
        answerNextModal<QFileDialog>([file, folder, directory](QFileDialog *dialog) {
            if (directory) {
                dialog->setDirectory(folder);
                // accept() is protected in QFileDialog but public in QDialog. The cast makes the
                // call possible, and since the function is virtual, QFileDialog's own version
                // still runs.
                static_cast<QDialog *>(dialog)->accept();
            } else {
                chooseInFileDialog(dialog, file);
            }
        });
        QTest::mouseClick(buttonBeside(), Qt::LeftButton);
        return true;
    }
    case RIR_PROPERTY_COLOR:
    case RIR_PROPERTY_COLOR_ALPHA:
        // Both colour kinds get the same translucent answer. The later check expects the settings
        // to change, so the colour must differ from what the source under test starts with.
        answerNextModal<VEXColorDialogView>([](VEXColorDialogView *dialog) {
            dialog->setCurrentColor(QColor(12, 34, 56, 200));
            pressDialogButton(innerDialog(dialog), QDialogButtonBox::Ok);
        });
        QTest::mouseClick(buttonBeside(), Qt::LeftButton);
        return true;
    case RIR_PROPERTY_FONT:
        answerNextModal<VEXFontDialogView>([](VEXFontDialogView *dialog) {
            QFont font("DejaVu Serif");
            font.setPointSize(33);
            dialog->setCurrentFont(font);
            pressDialogButton(innerDialog(dialog), QDialogButtonBox::Ok);
        });
        QTest::mouseClick(buttonBeside(), Qt::LeftButton);
        return true;
    case RIR_PROPERTY_EDITABLE_LIST: {
        const QStringList files{QDir(folder).filePath("two.png"), QDir(folder).filePath("three.png")};
        // The button opens a popup menu, and the file dialog comes from that menu's first action.
        // The timer looks every 20 ms for an open popup and acts once it finds one; it is started
        // before the click, which may block while the menu is open.
        auto *menuTimer = new QTimer;
        QObject::connect(menuTimer, &QTimer::timeout, [menuTimer, files] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the action is triggered: the dialog runs an event loop of its own, in
            // which a running timer would fire again and trigger the menu a second time.
            // deleteLater is used because this code is running from the timer's own signal.
            menuTimer->stop();
            menuTimer->deleteLater();
            answerNextModal<QFileDialog>([files](QFileDialog *dialog) {
                // Several names typed into a file dialog are each put in quotes and separated by a
                // space. Both files arrive through one dialog, so this counts as a single edit.
                chooseInFileDialog(dialog, QString("\"%1\" \"%2\"").arg(files[0], files[1]));
            });
            menu->actions().value(0)->trigger();
            menu->close();
        });
        menuTimer->start(20);
        QTest::mouseClick(buttonInRowOf(w), Qt::LeftButton);
        return true;
    }
    case RIR_PROPERTY_FRAME_RATE: {
        auto *fr = qobject_cast<RIRFrameRatePropertyWidget *>(w);
        if (fr->simpleFps->count() < 3)
            return false;
        // The key press below goes to simpleFps, so the mode is first set to the first entry of
        // modeSelect.
        fr->modeSelect->setCurrentIndex(0);
        fr->simpleFps->setFocus();
        QTest::keyClick(fr->simpleFps,
                        fr->simpleFps->currentIndex() + 1 < fr->simpleFps->count() ? Qt::Key_Down : Qt::Key_Up);
        return true;
    }
    case RIR_PROPERTY_GROUP: {
        auto *box = qobject_cast<QGroupBox *>(w);
        // A group without a check box has no state of its own to change. For the others setChecked
        // is called directly, since a click in the middle of a group box would miss its check box.
        if (!box->isCheckable())
            return false;
        box->setChecked(!box->isChecked());
        return true;
    }
    default:
        return false;
    }
}

struct SourceCase
{
    const char *id;
    const char *settings;
    // Capture types list only the devices of the machine; with one device there is nothing to change.
    bool devicesOnly = false;
};

// The test finds its row here by id. An id given to the suite at the end of the file but absent
// from this table fails the test, and a row whose id is not listed there is not run.
const SourceCase kSources[] = {
    {"image_source", "{}"},
    {"color_source_v3", "{}"},
    {"text_ft2_source", R"({"text": "Hello"})"},
    {"ffmpeg_source", "{}"},
    {"slideshow", "{}"},
    {"browser_source", R"({"url": "about:blank", "width": 320, "height": 180})"},
    {"av_capture_input_v2", "{}", true},
    {"pulse_input_capture", "{}", true},
    {"pulse_output_capture", "{}", true},
    {"xshm_input", "{}", true},
    {"window_capture", "{}", true},
};

// Opens the form of one source, edits the rows one after another, then checks three things in
// turn: the settings changed with each edit, the number of updates equals the number of edits, and
// resetting brings the first settings back.
TEST_P(SourceFormsTest, EveryKindIsEditedSettingsFollowAndCancelRestores)
{
    const char *id = GetParam();
    const SourceCase *sc = nullptr;
    // Compared by content, because the parameter and the table entry are separate string literals
    // whose addresses need not match.
    for (const SourceCase &c : kSources)
        if (std::strcmp(c.id, id) == 0)
            sc = &c;
    ASSERT_TRUE(sc);
    RIRDataAutoRelease initial = rir_data_create_from_json(sc->settings);
    RIRSourceAutoRelease source = rir_source_create(id, id, initial, nullptr);
    ASSERT_TRUE(source.Get()) << id;

    vex_source_properties_edit_start(source);
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    // Kept as text, not as a second reference: the settings object is handed to the view and
    // changes as rows are edited, which is also why json(settings) can be read after an edit to
    // see its effect.
    const std::string before = json(settings);
    int updates = 0;
    // Declared after the source and the settings, so it is destroyed before them. The second
    // callback counts a call and also passes it on, so the source really receives the new
    // settings.
    RIRPropertiesView view(
        RIRData(settings.Get()), source.Get(),
        [](void *obj) { return rir_source_properties(static_cast<rir_source_t *>(obj)); },
        [&updates](void *obj, rir_data_t *, rir_data_t *newSettings) {
            ++updates;
            rir_source_update(static_cast<rir_source_t *>(obj), newSettings);
        });
    view.resize(640, 900);
    view.show();
    ASSERT_TRUE(waitForForm(&view));
    // Gives updates caused by building the form time to arrive before they are counted as settled.
    // An update coming later would be taken for one caused by an edit.
    QTest::qWait(700);
    screenshot(&view, QString("properties-%1").arg(id));

    // Rows changed at build (a stored value no longer offered) settle first.
    const int settled = updates;
    // Names and kinds are copied out first, because an edit can rebuild the form and change the
    // bindings while the loop is still running.
    std::vector<std::pair<std::string, int>> rows;
    for (const auto &info : view.bindings())
        rows.emplace_back(rir_property_name(info->boundProperty()), int(rir_property_get_type(info->boundProperty())));
    ASSERT_FALSE(rows.empty()) << id;

    std::set<int> kinds;
    int edited = 0;
    for (const auto &[name, kind] : rows) {
        // Taken anew before each row, so the comparison shows the effect of this row alone. The
        // whole text is compared, so a change under a different key than the row's name passes as
        // well.
        const std::string was = json(settings);
        if (!editRow(&view, name, dir->path()))
            continue;
        QTest::qWait(30);
        ++edited;
        kinds.insert(kind);
        EXPECT_NE(json(settings), was) << id << ": " << name << " did not reach the settings";
    }
    // On a machine with one device or none, the capture forms may have no row to change, so zero
    // edits are accepted for them.
    if (!sc->devicesOnly) {
        EXPECT_GT(edited, 0) << id;
    }
    // Waits with >=, so that too many updates end the wait as well and are reported by the exact
    // comparison below. With 1 settled update and 5 edits it ends at 6 updates.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates - settled >= edited; }, 5000)) << id;
    // Leaves time for a surplus update to show up. In the same example a late seventh update makes
    // 6 out of 5 expected, and the check fails.
    QTest::qWait(800);
    EXPECT_EQ(updates - settled, edited) << id;
    RIRDataAutoRelease applied = rir_source_get_settings(source);
    EXPECT_EQ(json(applied), json(settings));

    // Cancel: the settings from before the session go back into the source.
    RIRDataAutoRelease old = rir_data_create_from_json(before.c_str());
    // The reset comes before the session is ended. The old settings are parsed from the snapshot
    // because the shared object already holds the edited values.
    rir_source_reset_settings(source, old);
    vex_source_properties_edit_end(source, false);
    RIRDataAutoRelease restored = rir_source_get_settings(source);
    EXPECT_EQ(json(restored), before) << id;
    // The form must still be able to build its rows once the settings have been put back.
    view.ReloadProperties();
    EXPECT_FALSE(view.bindings().empty());
}

// The same suite's core modules, for forms whose rows follow the user's choices.
class SourceFormRules : public SourceFormsTest
{
protected:
    // Members are destroyed in reverse order, so when an Opened goes away the view goes first,
    // while the source it edits is still held.
    struct Opened
    {
        RIRSourceAutoRelease source;
        std::unique_ptr<RIRPropertiesView> view;
    };
    // Builds a form without an edit session or an update count. The caller still has to wait for
    // the form before looking up rows.
    static Opened open(const char *id, const char *settings)
    {
        Opened o;
        RIRDataAutoRelease initial = rir_data_create_from_json(settings);
        o.source = rir_source_create(id, id, initial, nullptr);
        RIRDataAutoRelease current = rir_source_get_settings(o.source);
        o.view = std::make_unique<RIRPropertiesView>(
            RIRData(current.Get()), o.source.Get(),
            [](void *obj) { return rir_source_properties(static_cast<rir_source_t *>(obj)); },
            [](void *obj, rir_data_t *, rir_data_t *newSettings) {
                rir_source_update(static_cast<rir_source_t *>(obj), newSettings);
            });
        o.view->resize(640, 760);
        // The screenshots in these tests grab the whole primary screen, so the form is placed at
        // its top left corner.
        o.view->move(0, 0);
        o.view->show();
        return o;
    }
};

// The row of a setting is on screen (a form row that is not built is not shown).
bool rowShown(RIRPropertiesView *view, const char *name)
{
    // A row that was not built and a row whose widget is hidden both give false, so the hidden
    // lists below accept either.
    WidgetInfo *info = view->findBinding(name);
    return info && info->boundWidget()->isVisible();
}

TEST_F(SourceFormRules, TickingAnOptionShowsItsFieldsAndHidesTheOthers)
{
    // Neighbouring steps with the same id work on one open form, so their order matters: a tick
    // toggles the state left by the step before. For text_ft2_source, from_file goes on, log_mode
    // on, log_mode off and from_file off. The settings count only at the step that opens the form,
    // which is why later steps may leave them empty.
    const struct
    {
        const char *id;
        const char *settings;
        const char *tick; // the check box the user clicks; nothing at the first step
        std::vector<const char *> shown;
        std::vector<const char *> hidden;
        const char *picture;
    } steps[] = {
        {"ffmpeg_source", "{}", nullptr, {"is_local_file", "local_file"}, {"input"}, "media-local-file"},
        {"ffmpeg_source", "{}", "is_local_file", {"is_local_file", "input"}, {"local_file"}, "media-input"},
        {"ffmpeg_source", "{}", "is_local_file", {"local_file"}, {"input"}, nullptr},
        {"browser_source", "{}", nullptr, {"is_local_file", "url"}, {"local_file"}, "browser-url"},
        {"browser_source", "{}", "is_local_file", {"local_file"}, {"url"}, "browser-local-file"},
        {"browser_source", "{}", "is_local_file", {"url"}, {"local_file"}, nullptr},
        {"text_ft2_source",
         R"({"text": "Hello"})",
         nullptr,
         {"text", "from_file"},
         {"text_file", "log_mode", "log_lines"},
         "text-typed"},
        {"text_ft2_source", "", "from_file", {"text_file", "log_mode"}, {"text", "log_lines"}, "text-from-file"},
        {"text_ft2_source", "", "log_mode", {"text_file", "log_mode", "log_lines"}, {"text"}, "text-chat-log"},
        {"text_ft2_source", "", "log_mode", {"text_file"}, {"log_lines"}, nullptr},
        {"text_ft2_source", "", "from_file", {"text"}, {"text_file", "log_mode", "log_lines"}, nullptr},
    };
    Opened o;
    std::string openId;
    for (const auto &step : steps) {
        if (openId != step.id) {
            o = open(step.id, step.settings);
            openId = step.id;
            ASSERT_TRUE(waitForForm(o.view.get()));
        }
        if (step.tick) {
            WidgetInfo *box = o.view->findBinding(step.tick);
            ASSERT_NE(box, nullptr) << step.id << ": no " << step.tick;
            // The old widget is remembered just to compare its address. Once the lookup by name
            // returns a different widget, the form has been rebuilt and the new rows can be
            // checked.
            QWidget *was = box->boundWidget();
            QTest::mouseClick(was, Qt::LeftButton);
            // The form is built again with the rows the new choice asks for.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    WidgetInfo *now = o.view->findBinding(step.tick);
                    return now && now->boundWidget() != was;
                },
                5000))
                << step.id << ": ticking " << step.tick << " did not rebuild the form";
        }
        // Lets the layout and visibility of the new rows settle before they are read.
        QTest::qWait(100);
        for (const char *name : step.shown)
            EXPECT_TRUE(rowShown(o.view.get(), name))
                << step.id << " after " << (step.tick ? step.tick : "opening") << ": " << name << " is not shown";
        for (const char *name : step.hidden)
            EXPECT_FALSE(rowShown(o.view.get(), name))
                << step.id << " after " << (step.tick ? step.tick : "opening") << ": " << name << " is still shown";
        // Steps that return to a state already pictured have no name here and save nothing.
        if (step.picture) {
            QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral(VEX_SCREENSHOT_DIR "/properties-%1.png").arg(step.picture));
        }
    }
    // The source follows the last choice: it reads the typed text again.
    RIRDataAutoRelease settings = rir_source_get_settings(o.source);
    // from_file was clicked twice, false to true and back to false, so this also shows that the
    // clicks reached the source and not just the form.
    EXPECT_FALSE(rir_data_get_bool(settings, "from_file"));
}

// x of a widget in the window that holds the form.
int xInWindow(QWidget *w)
{
    return w->mapTo(w->window(), QPoint(0, 0)).x();
}

TEST_F(SourceFormRules, TheFieldColumnStaysPutWhenATickShowsOtherRows)
{
    const struct
    {
        const char *id;
        const char *tick;
        const char *field; // a row shown in both states
    } cases[] = {
        {"ffmpeg_source", "is_local_file", "looping"},
        {"browser_source", "is_local_file", "width"},
    };
    for (const auto &c : cases) {
        Opened o = open(c.id, "{}");
        ASSERT_TRUE(waitForForm(o.view.get()));
        QTest::qWait(100);
        const int before = xInWindow(o.view->findBinding(c.field)->boundWidget());
        // The first round shows the other rows, the second brings the first ones back. Both are
        // compared with the position at opening, not with the previous round, so small shifts
        // cannot add up unnoticed.
        for (int round = 0; round < 2; ++round) {
            QWidget *was = o.view->findBinding(c.tick)->boundWidget();
            QTest::mouseClick(was, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    WidgetInfo *now = o.view->findBinding(c.tick);
                    return now && now->boundWidget() != was;
                },
                5000))
                << c.id;
            QTest::qWait(100);
            // The field is looked up again because the tick replaced the widgets of the form.
            EXPECT_EQ(xInWindow(o.view->findBinding(c.field)->boundWidget()), before)
                << c.id << ": the fields moved after ticking " << c.tick << " (" << round + 1 << ")";
        }
    }
}

TEST_F(SourceFormRules, EverySliderOfAFilterEndsAtTheSameX)
{
    // The suite setup does not open this module. It is opened here unless the core already has it.
    if (!rir_get_module("rir-filters")) {
        ASSERT_TRUE(openModule("rir-filters"));
    }
    Opened o = open("color_filter_v2", "{}");
    ASSERT_TRUE(waitForForm(o.view.get()));
    QTest::qWait(100);
    std::map<std::string, int> ends;
    for (const char *name : {"gamma", "contrast", "brightness", "saturation", "hue_shift", "opacity"}) {
        WidgetInfo *info = o.view->findBinding(name);
        ASSERT_NE(info, nullptr) << name;
        QWidget *box = info->boundWidget();
        QSlider *slider = nullptr;
        // The slider has no name to search by, so it is found by height: its vertical centre must
        // lie between the top and bottom of the number box. For a box from y 40 to 63, a slider
        // centred at 51 belongs to the row and one centred at 80 does not.
        for (QSlider *s : box->parentWidget()->findChildren<QSlider *>())
            if (s->geometry().center().y() > box->geometry().top() &&
                s->geometry().center().y() < box->geometry().bottom())
                slider = s;
        ASSERT_NE(slider, nullptr) << name << ": no slider beside the number box";
        // The right edge in window coordinates, so that sliders with different starts and widths
        // can be compared.
        ends[name] = slider->mapTo(o.view->window(), QPoint(slider->width(), 0)).x();
    }
    for (const auto &[name, end] : ends)
        EXPECT_EQ(end, ends["gamma"]) << name << "'s slider ends elsewhere than gamma's";
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/properties-color-correction.png"));
}

TEST_F(SourceFormRules, BrowseOpensInTheCurrentFilesFolderElseThePicturesOrTheHome)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The folder must exist: canonicalPath gives an empty string for a missing one, and the
    // comparison below would then say nothing about where the dialog opened.
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString picture = dir->filePath("one.png");
    const std::string withPicture = QStringLiteral(R"({"file": "%1"})").arg(picture).toStdString();
    // The picture source is tried without a file, where the pictures folder is expected, and with
    // one, where that file's folder is. The media and browser rows hold no file and expect the
    // home folder. browser_source starts with is_local_file set, because its local_file row is not
    // shown otherwise.
    const struct
    {
        const char *id;
        std::string settings;
        const char *row;
        QString folder;
        const char *offered; // a pattern of the dialog's first file type
    } cases[] = {
        {"image_source", "{}", "file", pictures, "*.png"},
        {"image_source", withPicture, "file", dir->path(), "*.png"},
        {"ffmpeg_source", "{}", "local_file", QDir::homePath(), "*.mp4"},
        {"browser_source", R"({"is_local_file": true})", "local_file", QDir::homePath(), "*.html"},
    };
    for (const auto &c : cases) {
        Opened o = open(c.id, c.settings.c_str());
        ASSERT_TRUE(waitForForm(o.view.get()));
        WidgetInfo *info = o.view->findBinding(c.row);
        ASSERT_NE(info, nullptr) << c.id;
        // Filled in by the dialog's answer; a value that is no longer empty is the sign that the
        // dialog did open. The dialog is rejected, so no file is chosen.
        QString opened;
        QStringList types;
        answerNextModal<QFileDialog>([&opened, &types](QFileDialog *dialog) {
            opened = dialog->directory().absolutePath();
            types = dialog->nameFilters();
            dialog->reject();
        });
        QTest::mouseClick(buttonInRowOf(info->boundWidget()), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000)) << c.id << ": no file dialog";
        // Canonical paths resolve symbolic links, so a folder reached through a link still equals
        // its real location.
        EXPECT_EQ(QDir(opened).canonicalPath(), QDir(c.folder).canonicalPath()) << c.id << " " << c.settings;
        ASSERT_FALSE(types.isEmpty()) << c.id;
        EXPECT_TRUE(types.first().contains(QLatin1String(c.offered)))
            << c.id << ": the dialog offers first " << types.first().toStdString();
    }
}

// The id doubles as the test's name suffix. gtest accepts letters, digits and underscores there,
// so an id with a dash or a dot would need converting in this function.
INSTANTIATE_TEST_SUITE_P(CoreSources, SourceFormsTest,
                         ::testing::Values("image_source", "color_source_v3", "text_ft2_source", "ffmpeg_source",
                                           "slideshow", "browser_source", "av_capture_input_v2", "pulse_input_capture",
                                           "pulse_output_capture", "xshm_input", "window_capture"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
