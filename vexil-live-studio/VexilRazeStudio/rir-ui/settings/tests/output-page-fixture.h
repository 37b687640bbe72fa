/*
 * Runs the settings dialog against a real main window, with files and servers made for each test.
 * The suite starts the core, opens two modules and makes one noise file; SetUp() then starts the
 * ingest and writes the global configuration, scene collection and profile. A test calls
 * openWindow() and then openDialog(), works the page through child(), press(), choose() and the
 * other helpers, and checks the results with the probe functions. Texts of message boxes gather in
 * the static alerts list. TearDown() takes things down in reverse: dialog, outputs, window,
 * configuration, ingest.
 */
#pragma once
// What the Output page tests share: a main window on a profile of the test's
// own folder with a scene of colour and noise, a loopback RTMP ingest, a
// platform manager with a chosen list of channels, the dialog on its Output
// page driven as a user drives it, and ffprobe's view of what was made.
#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRBasicSettings.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXDialogButtonBox.h>
#include <VEXEdits.h>
#include <VEXRadioButton.h>
#include <RIRBasicSettings-output-helpers.h>
#include <properties-view.hpp>
#include <stream-service-host.h>
#include <VEXChannelDataAPI.h>

#include <vex-bundle-module.h>
#include <vex-media-servers.h>
#include <vex-modal-answer.h>
#include <vex-test-files.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-output.h>
#include <rir/rir-service.h>
#include <rir/rir-video.h>
#include <rir/rir.h>
#include <rir/rir.hpp>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "vex-test-x11.h"

namespace outputtest {

using vex::test::userPath;
using vex::test::writeFile;

// A file that cannot be opened gives the same empty array as an empty file, so check that it
// exists where the difference matters.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ffprobe's view of a media file's streams.
inline QJsonArray probeStreams(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                 QStringLiteral("json"), path});
    // Also false when ffprobe could not be started. Output that is not JSON ends as an empty array
    // too, through the empty object.
    if (!probe.waitForFinished(30000))
        return {};
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray();
}

// kbit/s of one stream ("v" or "a") of a media file: its packets' bytes over their duration.
inline double packetRate(const QString &path, const char *stream)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QString::fromLatin1(stream), QStringLiteral("-show_entries"), QStringLiteral("packet=size,pts_time"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(30000))
        return 0;
    // Example: packets of 100000 bytes in total, the first at 0 s and the last at 5 s, give 100000
    // * 8 / 5 / 1000 = 160 kbit/s.
    double bytes = 0;
    double first = -1;
    double last = 0;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        // Skips the empty piece after the final line break, which splits into a single field.
        if (fields.size() < 2)
            continue;
        // ffprobe writes the fields in its own order, time before size, although the request names
        // size first.
        const double time = fields[0].toDouble();
        bytes += fields[1].toDouble();
        if (first < 0)
            first = time;
        last = time;
    }
    // No packets, or a single one, leave no time span; 0 is returned instead of dividing by zero.
    return last > first ? bytes * 8.0 / (last - first) / 1000.0 : 0;
}

// The main window with two overrides: it reports itself ready, and a source's properties open as a
// plain empty dialog, owned by the window through its parent.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
    QWidget *createPropertiesDialog(rir_source_t *, uint) override { return new QDialog(this); }
};

// A platform manager with a chosen list of channels.
class ChannelsHost : public IStreamServiceHost
{
public:
    // Tests fill these public fields and the host hands them back as they are, so a change shows
    // at the dialog's next query.
    QList<VEXStreamChannel> channels;
    QString name;
    QList<QPair<QString, QString>> servers;
    // Keyed by the value's name alone. The channel's id is ignored in reading and writing, so all
    // channels of a test share one set of values.
    QMap<QString, QVariant> values;
    // Ids in the order of the calls, repeats included, so a test can count the updates.
    QStringList updated;

    int razeStatus() override { return 0; }
    QList<VEXStreamChannel> activeChannels() override { return channels; }
    QMap<QString, QStringList> policy;
    QString whipServer;
    QMap<QString, QStringList> streamServicePolicy() override { return policy; }
    QString twitchWhipServer() override { return whipServer; }
    bool multiTrack = false;
    bool allowsMultiTrack() override { return multiTrack; }
    QList<QPair<QString, QString>> twitchServers() override { return servers; }
    QVariant channelValue(const QString &, const QString &key, const QVariant &fallback) override
    {
        return values.value(key, fallback);
    }
    void setChannelValue(const QString &, const QString &key, const QVariant &value) override { values[key] = value; }
    void updateChannel(const QString &uuid) override { updated << uuid; }
    void setServiceName(const QString &value) override { name = value; }
    QString serviceName() override { return name; }
};

class OutputPage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // Both modules have to be open before a window loads the collection, which holds a
        // color_source and an ffmpeg_source.
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
        ASSERT_TRUE(vex::test::openBundleModule("rir-image-source"));
        // Noise, so that the audio encoder spends the rate it is given.
        noise = std::make_unique<QTemporaryDir>();
        QProcess make;
        // Twenty seconds of stereo noise at 48 kHz. The collection plays it looping, so a longer
        // recording does not run into silence.
        make.start(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                    QStringLiteral("-i"), QStringLiteral("anoisesrc=d=20:a=0.3"), QStringLiteral("-ac"),
                    QStringLiteral("2"), QStringLiteral("-ar"), QStringLiteral("48000"), noiseFile()});
        ASSERT_TRUE(make.waitForFinished(30000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
    }
    static QString noiseFile() { return noise->filePath(QStringLiteral("noise.wav")); }
    static void TearDownTestSuite()
    {
        // The core stops before the folder is deleted, so no source still has the noise file open.
        rir_shutdown();
        noise.reset();
    }
    // Static because googletest builds a new fixture object for each test, while the file is made
    // once for the suite.
    static inline std::unique_ptr<QTemporaryDir> noise;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        // ProfileDir and SceneCollectionFile have to match the paths built below:
        // profiles/Untitled and scenes/fixture.json.
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        // Every question and warning is answered and kept for the checks.
        alerts.clear();
        // The default answer. A test that wants another one calls answerAlerts() again before the
        // box appears.
        answerAlerts(QDialogButtonBox::Ok);
        recordings = folder.filePath("recordings");
        QDir().mkpath(recordings);
        profileDir = userPath("VexilRazeStudio/basic/profiles/Untitled");
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // Scene items refer to sources by name, so "Back" and "Noise" must be spelled alike in
        // both places. The colour source's 320x240 equals the profile's canvas and fills it.
        writeFile(collectionPath, QStringLiteral(R"({"current_scene": "Main", "current_program_scene": "Main",
  "name": "Fixture", "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300,
  "current_transition": "", "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 2,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true},
               {"name": "Noise", "id": 2, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 320, "height": 240}},
    {"id": "ffmpeg_source", "versioned_id": "ffmpeg_source", "name": "Noise", "mixers": 255,
     "settings": {"is_local_file": true, "local_file": "%1", "looping": true}}]})")
                                      .arg(noiseFile())
                                      .toUtf8());
        // One arg() call replaces both %1 marks, so the Simple and the Advanced mode record into
        // the same folder. A test can rewrite this file before openWindow() reads it.
        writeFile(profileDir + QStringLiteral("/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                                 "OutputCY=240\nFPSType=0\nFPSCommon=30\nColorFormat=NV12\n[Output]\nMode=Simple\n"
                                 "[SimpleOutput]\nFilePath=%1\nRecFormat2=mkv\nRecQuality=Stream\n"
                                 "[AdvOut]\nRecFilePath=%1\nRecFormat2=mkv\nRecEncoder=none\nEncoder=rir_x264\n")
                      .arg(recordings)
                      .toUtf8());
    }

    // Also runs after a failed or skipped openWindow(), hence the test for a window. The dialog
    // goes first because it was built on that window.
    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        vex_set_stream_service_host(nullptr);
        dialog.reset();
        if (window) {
            VEXOutputHandler &outputs = window->OutputHandler();
            if (outputs && outputs.Active()) {
                outputs.StopStreaming(true, VEXOutputHandler::Both);
                outputs.StopRecording(true);
                // Outputs stop asynchronously, so the event loop runs for up to 30 s until none is
                // active. EXPECT, not ASSERT, lets the rest of the clean-up go on after a timeout.
                EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.Active(); }, 30000));
            }
            window->ClearSceneData();
            window.reset();
        }
        vex::test::closeGlobalConfig(global);
        // Stopped last, so that the server does not drop a stream while the outputs are still
        // ending.
        ingest.stop();
    }

    // The order matters: configuration and encoder defaults come first, then audio and video, then
    // the scenes, and the service before the outputs. A failed ASSERT leaves this helper only; the
    // test itself goes on unless it checks for a fatal failure.
    void openWindow()
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        // The encoder defaults, as the start-up registers them once the modules are in.
        window->InitBasicConfigDefaults2();
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->InitRIRCallbacks();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        ASSERT_TRUE(window->InitService());
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The dialog on its Output page, as the main window opens it.
    void openDialog()
    {
        dialog = std::make_unique<RIRBasicSettings>(window.get());
        dialog->switchToDualOutputMode(QStringLiteral("Output"), QString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QCoreApplication::processEvents();
    }

    // Call this before a second openDialog(); otherwise the new dialog would be built while the
    // old one still exists.
    void closeDialog()
    {
        dialog.reset();
        QCoreApplication::processEvents();
    }

    // Needs an open dialog. A wrong name fails the test but still returns null, which the helpers
    // below use unchecked, so the names must match the form.
    template <typename T> T *child(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // The answer is set up before the click, because a modal box opened by the click would keep
    // mouseClick() from returning.
    void press(QDialogButtonBox::StandardButton which)
    {
        QPushButton *button = child<VEXDialogButtonBox>("buttonBox")->button(which);
        ASSERT_TRUE(button);
        // A refusal's warning box is read and closed as a user would.
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            box->done(0);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Picks an entry by its data rather than its shown text, so translated texts do not matter.
    // Choosing the entry that is already current emits no change signal.
    void choose(const char *comboName, const char *data)
    {
        auto *combo = child<QComboBox>(comboName);
        const int index = combo->findData(QString::fromLatin1(data));
        ASSERT_GE(index, 0) << comboName << " " << data;
        combo->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }

    // A user's click on a check box: pressed and released inside it.
    void clickBox(const char *name)
    {
        // Aims 6 pixels from the left edge at half height, so (6, 10) for a box 20 high. The
        // default point is the widget's centre, which in a wide box can lie beyond its text.
        auto *box = child<VEXCheckBox>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCoreApplication::processEvents();
    }

    void showTab(int index)
    {
        child<QTabWidget>("advOutTabs")->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }

    // Reads the alert lines inside the dialog, not the boxes collected in alerts. A line counts
    // unless it or a parent below the dialog is hidden, or its text is empty.
    QStringList shownAlerts() const
    {
        QStringList lines;
        for (QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("alertMessageLabel"))) {
            if (label->isVisibleTo(dialog.get()) && !label->text().isEmpty())
                lines << label->text();
        }
        return lines;
    }

    void screenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        // Gives pending layout and paint events time to finish before the picture is taken.
        QTest::qWait(100);
        dialog->grab().save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_output_%1.png").arg(QLatin1String(name)));
    }

    void answerAlerts(QDialogButtonBox::StandardButton answer)
    {
        // The answer is captured by value because the hook outlives this call.
        VEXAlertView::setRunHook([answer](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            // The click is queued, so the hook returns first and the event loop then presses the
            // button. With the box as context, the timer is dropped if the box is destroyed before
            // that.
            QTimer::singleShot(0, box, [box, answer] {
                // A box without the wanted button is closed with 0, so the test does not hang on
                // it.
                if (QPushButton *pressed = box->buttonBox()->button(answer))
                    pressed->click();
                else
                    box->done(0);
            });
        });
    }

    // Declared first and so destroyed last: global.ini and the recordings lie in it.
    QTemporaryDir folder;
    QString recordings;
    QString profileDir;
    QString collectionPath;
    // Opened by SetUp() and released by closeGlobalConfig() in TearDown(), after the window is
    // gone.
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    std::unique_ptr<ProductWindow> window;
    // Declared after the window, so it would be destroyed before it even without TearDown().
    std::unique_ptr<RIRBasicSettings> dialog;
    // The texts of the boxes answered (the poller of a box may outlive its test).
    static inline QStringList alerts;
};

} // namespace outputtest
