// The Recording tab's custom FFmpeg output against a real main window under
// Xvfb: FFmpeg's muxers and the encoders each takes, the rows a muxer or a
// codec turns off, its keys saved and shown again, and the main window's
// recording through it in the container and codecs chosen (ffprobe).
#include "output-page-fixture.h"

#include <QFileDialog>

namespace {

using namespace outputtest;

// The index of the entry whose codec has this name (-1 when none).
int codecEntry(QComboBox *combo, const char *name)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        // qstrcmp compares the characters, not the pointers, and accepts a null name. Entries that
        // carry no codec are passed over by the conversion check.
        if (data.canConvert<FFmpegCodec>() && qstrcmp(data.value<FFmpegCodec>().name, name) == 0)
            return i;
    }
    return -1;
}

// Counts matches instead of stopping at the first, so that a codec listed twice is noticed.
int entriesOfCodec(QComboBox *combo, const FFmpegCodec &codec)
{
    int count = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        // The condition adds 1 for a match and 0 otherwise.
        count += data.canConvert<FFmpegCodec>() && data.value<FFmpegCodec>() == codec;
    }
    return count;
}

// ffprobe's name of a media file's container.
QString probeFormat(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"), QStringLiteral("-of"),
                 QStringLiteral("json"), path});
    // If ffprobe is not installed or takes longer than 30 seconds, the result is an empty string,
    // which fails the caller's comparison.
    if (!probe.waitForFinished(30000))
        return {};
    // Missing keys give empty values all the way down, so unreadable output also ends as an empty
    // string. ffprobe may list several names, as in "matroska,webm", so the caller compares only
    // the beginning.
    return QJsonDocument::fromJson(probe.readAllStandardOutput())
        .object()
        .value(QStringLiteral("format"))
        .toObject()
        .value(QStringLiteral("format_name"))
        .toString();
}

// The helpers choose entries as a user would and then let pending events run, so the page has
// reacted before the next check. A muxer has to be chosen before a codec, because the codec lists
// are filled for the muxer.
class CustomOutput : public OutputPage
{
protected:
    // The dialog on the Recording tab of the advanced mode, custom output chosen.
    void openCustomOutput()
    {
        openDialog();
        child<QComboBox>("outputMode")->setCurrentIndex(1);
        QCoreApplication::processEvents();
        showTab(1);
        auto *type = child<QComboBox>("advOutRecType");
        type->setCurrentIndex(1);
        QCoreApplication::processEvents();
        // Ends only this helper when it fails; the test itself continues.
        ASSERT_TRUE(child<QWidget>("advOutRecFFmpeg")->isVisibleTo(dialog.get()));
    }

    void chooseFormat(const QString &text)
    {
        auto *formats = child<QComboBox>("advOutFFFormat");
        // The whole shown text must match, mark included: "wav" alone does not find the entry of
        // an audio-only muxer.
        const int index = formats->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        formats->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }

    void chooseCodec(const char *comboName, const char *codec)
    {
        auto *combo = child<QComboBox>(comboName);
        // Looks the codec up by name, since the shown text can carry the mark of a default
        // encoder.
        const int index = codecEntry(combo, codec);
        ASSERT_GE(index, 0) << comboName << " " << codec;
        combo->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }

    bool enabled(const char *name) { return child<QWidget>(name)->isEnabled(); }
};

TEST_F(CustomOutput, MuxersListTheirCodecsAndTurnOffTheRowsTheyCannotTake)
{
    // A muxer the stored profile names but FFmpeg does not offer.
    writeFile(profileDir + QStringLiteral("/basic.ini"),
              readFile(profileDir + QStringLiteral("/basic.ini")) +
                  "FFFormat=no_such_muxer\nFFFormatMimeType=video/none\nRecType=FFmpeg\n");
    // Opened after the file is written, so that the window loads the unknown muxer from it.
    openWindow();
    openCustomOutput();
    auto *formats = child<QComboBox>("advOutFFFormat");
    auto *video = child<QComboBox>("advOutFFVEncoder");
    auto *audio = child<QComboBox>("advOutFFAEncoder");
    // The unknown muxer falls back to entry 0, the default format. That entry carries no data,
    // which is why the loops over the muxers start at 1.
    EXPECT_EQ(formats->currentIndex(), 0);
    EXPECT_EQ(formats->currentText(), QTStr("Basic.Settings.Output.Adv.FFmpeg.FormatDefault"));
    EXPECT_FALSE(formats->itemData(0).isValid());
    EXPECT_EQ(video->count(), 0);
    EXPECT_EQ(audio->count(), 0);
    EXPECT_EQ(child<QLabel>("advOutFFFormatDesc")->text(), QTStr("Basic.Settings.Output.Adv.FFmpeg.FormatDescDef"));
    // Muxers with no default codec are left out; the rest are sorted by text.
    QStringList texts;
    for (int i = 1; i < formats->count(); ++i) {
        const FFmpegFormat format = formats->itemData(i).value<FFmpegFormat>();
        EXPECT_TRUE(format.audio_codec || format.video_codec) << format.name;
        texts << formats->itemText(i);
    }
    QStringList sorted = texts;
    sorted.sort();
    EXPECT_EQ(texts, sorted);
    ASSERT_GE(formats->findText(QStringLiteral("matroska")), 0) << "audio and video: no mark";

    // An audio container: marked, and the video rows are off.
    const QString wav = QStringLiteral("wav (%1)").arg(QTStr("Basic.Settings.Output.Adv.FFmpeg.FormatAudio"));
    for (int i = 1; i < formats->count(); ++i) {
        const FFmpegFormat format = formats->itemData(i).value<FFmpegFormat>();
        // The comparison below works in both directions: wav has an audio codec and no video codec
        // and must carry the mark, while a muxer with a video codec must not.
        const bool audioOnly = format.audio_codec && !format.video_codec;
        EXPECT_EQ(formats->itemText(i).endsWith(
                      QStringLiteral(" (%1)").arg(QTStr("Basic.Settings.Output.Adv.FFmpeg.FormatAudio"))),
                  audioOnly)
            << format.name;
    }
    chooseFormat(wav);
    for (const char *name : {"advOutFFVBitrate", "advOutFFVGOPSize", "advOutFFUseRescale", "advOutFFVCfg"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("advOutFFABitrate"));
    EXPECT_FALSE(child<QLabel>("advOutFFFormatDesc")->text().isEmpty());
    screenshot("ffmpeg_audio_muxer");

    // Matroska: its default codecs listed once each, marked and chosen; the
    // first entry of both lists turns the codec off.
    chooseFormat(QStringLiteral("matroska"));
    // Kept as a copy, because its default encoders are needed again after the lists have been
    // refilled.
    const FFmpegFormat mkv = formats->currentData().value<FFmpegFormat>();
    // Pairs each list with its codec type, so that both go through the same checks.
    for (const auto &[combo, type] : {std::pair{video, VIDEO}, std::pair{audio, AUDIO}}) {
        const FFmpegCodec codec = mkv.GetDefaultEncoder(type);
        // A default encoder that was added apart from the other encoders would be counted as 2
        // here.
        EXPECT_EQ(entriesOfCodec(combo, codec), 1) << codec.name;
        EXPECT_EQ(combo->currentData().value<FFmpegCodec>(), codec) << codec.name;
        EXPECT_TRUE(combo->currentText().endsWith(
            QStringLiteral("(%1)").arg(QTStr("Basic.Settings.Output.Adv.FFmpeg.AVEncoderDefault"))));
        EXPECT_EQ(combo->itemText(0), QTStr("Basic.Settings.Output.Adv.FFmpeg.AVEncoderDisable"));
        EXPECT_EQ(combo->itemData(0).value<FFmpegCodec>(), FFmpegCodec{});
    }
    EXPECT_TRUE(enabled("advOutFFVBitrate")) << "matroska takes video";
    EXPECT_GE(codecEntry(video, "mpeg4"), 0);
    // A negative index means the codec was not found.
    EXPECT_LT(codecEntry(video, "pcm_s16le"), 0) << "audio codecs stay out of the video list";

    // Audio off: its bitrate and tracks go off, the list and its settings field stay.
    auto *audioSettings = child<QLineEdit>("advOutFFACfg");
    // Typed before audio is turned off, so the later check can show that the text outlives the
    // switch.
    QTest::keyClicks(audioSettings, QStringLiteral("profile=aac_low"));
    audio->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(enabled("advOutFFABitrate"));
    for (const char *name :
         {"advOutFFTrack1", "advOutFFTrack2", "advOutFFTrack3", "advOutFFTrack4", "advOutFFTrack5", "advOutFFTrack6"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(audio->isEnabled());
    EXPECT_EQ(audioSettings->text(), QStringLiteral("profile=aac_low"));
    screenshot("ffmpeg_audio_off");

    // Every encoder on request; the muxer's defaults are chosen again.
    chooseCodec("advOutFFVEncoder", "mpeg4");
    // Remembered so that the longer list can be compared with the one limited to the muxer.
    const int compatible = video->count();
    // Refills both lists. The chosen mpeg4 and the disabled audio are both replaced by the muxer's
    // defaults, so the audio bitrate is enabled again below.
    clickBox("advOutFFIgnoreCompat");
    EXPECT_GT(video->count(), compatible);
    EXPECT_EQ(video->currentData().value<FFmpegCodec>(), mkv.GetDefaultEncoder(VIDEO)) << "the choice was discarded";
    EXPECT_EQ(audio->currentData().value<FFmpegCodec>(), mkv.GetDefaultEncoder(AUDIO));
    EXPECT_TRUE(enabled("advOutFFABitrate"));

    // A URL has no file name: the no-space row goes.
    auto *target = child<QComboBox>("advOutFFType");
    EXPECT_TRUE(child<QWidget>("advOutFFNoSpace")->isVisibleTo(dialog.get()));
    // Entry 1 is the URL target; it swaps the file rows for the URL row.
    target->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(child<QWidget>("advOutFFNoSpace")->isVisibleTo(dialog.get()));
    EXPECT_TRUE(child<QWidget>("advOutFFURL")->isVisibleTo(dialog.get()));
    screenshot("ffmpeg_url");
}

TEST_F(CustomOutput, TheChosenOutputIsSavedShownAgainAndRecordsInItsFormat)
{
    // A folder other than the standard recording folder, so a file found here later proves that
    // the chosen path was used.
    const QString target = folder.filePath(QStringLiteral("custom"));
    ASSERT_TRUE(QDir().mkpath(target));
    openWindow();
    openCustomOutput();
    chooseFormat(QStringLiteral("matroska"));
    chooseCodec("advOutFFVEncoder", "mpeg4");
    chooseCodec("advOutFFAEncoder", "aac");
    auto *videoRate = child<QSpinBox>("advOutFFVBitrate");
    videoRate->setValue(1200);
    child<QSpinBox>("advOutFFABitrate")->setValue(96);
    clickBox("advOutFFTrack2");
    // The folder picker starts in the standard recording folder.
    QString startedIn;
    // Registered before the click, because the click opens a modal picker that holds up the test
    // until something answers it.
    vex::test::answerNextModal<QFileDialog>([&](QFileDialog *picker) {
        startedIn = picker->directory().absolutePath();
        picker->setDirectory(target);
        // QFileDialog makes accept() protected, but it is public and virtual in QDialog; the call
        // through the base class still runs the file dialog's own version.
        static_cast<QDialog *>(picker)->accept();
    });
    QTest::mouseClick(child<QPushButton>("advOutFFPathBrowse"), Qt::LeftButton);
    // The text is filled in only by the handler above, so this also proves that the picker
    // appeared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !startedIn.isEmpty(); }, 10000));
    EXPECT_EQ(startedIn, QDir(recordings).absolutePath());
    EXPECT_EQ(child<QLineEdit>("advOutFFRecPath")->text(), target);
    screenshot("ffmpeg_chosen");
    press(QDialogButtonBox::Ok);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    // The profile is read only after the dialog has closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));

    config_t *profile = window->ProfileConfig();
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "RecType"), "FFmpeg");
    EXPECT_TRUE(config_get_bool(profile, "AdvOut", "FFOutputToFile"));
    EXPECT_EQ(QString::fromUtf8(config_get_string(profile, "AdvOut", "FFFilePath")), target);
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFFormat"), "matroska");
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFFormatMimeType"), "video/x-matroska");
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFExtension"), "mkv");
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFVEncoder"), "mpeg4");
    // Only a positive id is asked for, since its number depends on FFmpeg; 0 is what a disabled
    // codec stores.
    EXPECT_GT(config_get_int(profile, "AdvOut", "FFVEncoderId"), 0);
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFAEncoder"), "aac");
    EXPECT_EQ(config_get_int(profile, "AdvOut", "FFVBitrate"), 1200);
    EXPECT_EQ(config_get_int(profile, "AdvOut", "FFABitrate"), 96);
    // One bit for each track: track 1, which was already on, gives 1 and the clicked track 2 gives
    // 2, together 3.
    EXPECT_EQ(config_get_int(profile, "AdvOut", "FFAudioMixes"), 3);
    // The checks above read the configuration in memory; this one reads the file on disk.
    const QByteArray written = readFile(profileDir + QStringLiteral("/basic.ini"));
    EXPECT_TRUE(written.contains("FFFormat=matroska")) << "the file holds them too";
    closeDialog();

    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    showTab(1);
    EXPECT_EQ(child<QComboBox>("advOutRecType")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>("advOutFFFormat")->currentText(), QStringLiteral("matroska"));
    EXPECT_STREQ(child<QComboBox>("advOutFFVEncoder")->currentData().value<FFmpegCodec>().name, "mpeg4");
    EXPECT_STREQ(child<QComboBox>("advOutFFAEncoder")->currentData().value<FFmpegCodec>().name, "aac");
    EXPECT_EQ(child<QSpinBox>("advOutFFVBitrate")->value(), 1200);
    // The stored mask 3 has the bits of tracks 1 and 2 set and that of track 3 clear.
    EXPECT_TRUE(child<VEXCheckBox>("advOutFFTrack2")->isChecked());
    EXPECT_FALSE(child<VEXCheckBox>("advOutFFTrack3")->isChecked());
    screenshot("ffmpeg_reopened");
    closeDialog();

    // The main window records through the custom output.
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(bool(outputs));
    window->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    // Lets the recording run long enough to hold some audio and video.
    QTest::qWait(2500);
    window->StopRecording();
    // The file is probed only after the output has stopped, when the muxer has finished writing
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    const QStringList files = QDir(target).entryList({QStringLiteral("*.mkv")}, QDir::Files);
    // Exactly one file is expected; otherwise the message lists what the folder holds.
    ASSERT_EQ(files.size(), 1) << QDir(target).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    const QString file = QDir(target).filePath(files.first());
    EXPECT_TRUE(probeFormat(file).startsWith(QStringLiteral("matroska")));
    QStringList codecs;
    for (const QJsonValue &value : probeStreams(file))
        codecs << value.toObject().value(QStringLiteral("codec_name")).toString();
    // Sorted so that the order of the streams in the file does not matter. The two aac entries are
    // tracks 1 and 2.
    codecs.sort();
    EXPECT_EQ(codecs, (QStringList{QStringLiteral("aac"), QStringLiteral("aac"), QStringLiteral("mpeg4")}));
}

TEST_F(CustomOutput, TheDefaultFormatAndADisabledCodecAreStoredAsNone)
{
    openWindow();
    // An extension that does not belong to the muxer chosen next, so that finding "ts" afterwards
    // shows it was overwritten.
    config_set_string(window->ProfileConfig(), "AdvOut", "FFExtension", "webm");
    openCustomOutput();
    chooseFormat(QStringLiteral("mpegts"));
    // Entry 0 disables the codec. It is chosen after the format, because a new format selects its
    // default encoder again.
    child<QComboBox>("advOutFFVEncoder")->setCurrentIndex(0);
    press(QDialogButtonBox::Apply);
    config_t *profile = window->ProfileConfig();
    // A disabled codec is stored as id 0 with an empty name.
    EXPECT_EQ(config_get_int(profile, "AdvOut", "FFVEncoderId"), 0);
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFVEncoder"), "");
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFExtension"), "ts") << "the first of the muxer's extensions";

    child<QComboBox>("advOutFFFormat")->setCurrentIndex(0);
    QCoreApplication::processEvents();
    press(QDialogButtonBox::Apply);
    // The default format is stored as an empty name, whereas the extension key is removed
    // altogether. The Apply before this one had stored "ts", so the check below sees a real
    // removal.
    EXPECT_STREQ(config_get_string(profile, "AdvOut", "FFFormat"), "");
    EXPECT_FALSE(config_has_user_value(profile, "AdvOut", "FFExtension")) << "the default format names no extension";
}

} // namespace
