// The Output page's hardware encoder rows, which no encoder of this system
// fills: encoder types registered by the test stand for NVENC and QSV, so
// that the simple lists, a stored encoder whose type is gone and the HEVC tip
// of the advanced list can be seen.
#include "output-page-fixture.h"

#include <rir/rir-encoder.h>

#include <QStandardItemModel>

namespace {

using namespace outputtest;

// A video encoder type that is listed but never encodes.
void registerFakeEncoder(const char *id, const char *codec, const char *name, uint32_t caps = 0)
{
    rir_encoder_info info{};
    info.id = id;
    info.type = RIR_ENCODER_VIDEO;
    info.codec = codec;
    info.caps = caps;
    info.type_data = const_cast<char *>(name);
    info.get_name = [](void *typeData) { return static_cast<const char *>(typeData); };
    info.create = [](rir_data_t *, rir_encoder_t *encoder) -> void * { return encoder; };
    info.destroy = [](void *) {};
    info.encode = [](void *, encoder_frame *, encoder_packet *, bool *) { return false; };
    rir_register_encoder(&info);
}

class HardwareRows : public OutputPage
{
protected:
    static void SetUpTestSuite()
    {
        OutputPage::SetUpTestSuite();
        registerFakeEncoder("ffmpeg_nvenc", "h264", "NVIDIA NVENC H.264 (test)");
        registerFakeEncoder("ffmpeg_hevc_nvenc", "hevc", "NVIDIA NVENC HEVC (test)");
        registerFakeEncoder("rir_qsv11", "h264", "QuickSync H.264 (test)");
        registerFakeEncoder("h265_texture_amf", "hevc", "AMD HEVC (test)", RIR_ENCODER_CAP_DEPRECATED);
        registerFakeEncoder("h264_texture_amf", "h264", "AMD H.264 (test)");
        registerFakeEncoder("test_av1", "av1", "AV1 (test)");
    }

    static QStringList entries(QComboBox *combo)
    {
        QStringList ids;
        for (int i = 0; i < combo->count(); ++i)
            ids << combo->itemData(i).toString();
        return ids;
    }
};

TEST_F(HardwareRows, RegisteredEncodersGetTheirRowsAndAStoredOneThatIsGoneShowsTheFirst)
{
    openWindow();
    openDialog();
    auto *streaming = child<QComboBox>("simpleOutStrEncoder");
    const QStringList streamIds = entries(streaming);
    EXPECT_TRUE(streamIds.contains(QStringLiteral("x264")));
    EXPECT_TRUE(streamIds.contains(QStringLiteral("nvenc")));
    EXPECT_TRUE(streamIds.contains(QStringLiteral("nvenc_hevc")));
    EXPECT_FALSE(streamIds.contains(QStringLiteral("qsv"))) << "the streaming list never offers QSV H.264";
    EXPECT_FALSE(streamIds.contains(QStringLiteral("nvenc_av1"))) << "not registered";
    EXPECT_EQ(streaming->itemText(streaming->findData(QStringLiteral("nvenc"))),
              QTStr("Basic.Settings.Output.Simple.Encoder.Hardware.NVENC.H264"));
    choose("simpleOutRecQuality", "Small");
    const QStringList recordIds = entries(child<QComboBox>("simpleOutRecEncoder"));
    EXPECT_TRUE(recordIds.contains(QStringLiteral("qsv")));
    EXPECT_TRUE(recordIds.contains(QStringLiteral("nvenc")));
    screenshot("hardware_rows");
    closeDialog();

    // A stored encoder that is not offered (its encoder type is gone) shows
    // the first row without marking an edit; a registered one is shown.
    struct Case
    {
        const char *stored;
        const char *shown;
    };
    for (const Case &row : {Case{"nvenc_av1", "x264"}, Case{"nvenc_hevc", "nvenc_hevc"}, Case{"qsv", "x264"}}) {
        config_set_string(window->ProfileConfig(), "SimpleOutput", "StreamEncoder", row.stored);
        openDialog();
        EXPECT_EQ(child<QComboBox>("simpleOutStrEncoder")->currentData().toString(), QString::fromLatin1(row.shown))
            << row.stored;
        EXPECT_FALSE(child<VEXDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Apply)->isEnabled())
            << row.stored;
        closeDialog();
    }
}

// Switching the streaming encoder refills the preset list as an edit of its own: the save writes
// the new family's preset, empty text when the family's list offers none.
TEST_F(HardwareRows, AnEncoderSwitchSavesTheNewFamilysPreset)
{
    openWindow();
    config_set_string(window->ProfileConfig(), "SimpleOutput", "StreamEncoder", "x264");
    config_remove_value(window->ProfileConfig(), "SimpleOutput", "NVENCPreset2");
    openDialog();
    choose("simpleOutStrEncoder", "nvenc");
    auto *preset = child<QComboBox>("simpleOutPreset");
    EXPECT_EQ(preset->currentIndex(), -1) << "the test encoder has no preset list";
    EXPECT_TRUE(preset->property("changed").toBool());
    press(QDialogButtonBox::Ok);
    closeDialog();
    EXPECT_TRUE(config_has_user_value(window->ProfileConfig(), "SimpleOutput", "NVENCPreset2"));
    EXPECT_EQ(config_get_string(window->ProfileConfig(), "SimpleOutput", "NVENCPreset2"), std::string());
    EXPECT_EQ(config_get_string(window->ProfileConfig(), "SimpleOutput", "StreamEncoder"), std::string("nvenc"));
}

TEST_F(HardwareRows, AnHevcStreamEncoderShowsItsTip)
{
    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    choose("advOutEncoder", "ffmpeg_hevc_nvenc");
    EXPECT_TRUE(shownAlerts().contains(QTStr("Hevc.tip.kasto")));
    screenshot("hardware_hevc_tip");
    choose("advOutEncoder", "rir_x264");
    EXPECT_FALSE(shownAlerts().contains(QTStr("Hevc.tip.kasto")));
}

// A deprecated encoder is offered only while the profile holds it: at the
// top of the list, marked, chosen, with its codec's tip.
TEST_F(HardwareRows, ADeprecatedStreamEncoderOfTheProfileIsShownMarkedAtTheTop)
{
    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto *encoders = child<QComboBox>("advOutEncoder");
    EXPECT_LT(encoders->findData(QStringLiteral("h265_texture_amf")), 0) << "not offered to a new choice";
    EXPECT_GE(encoders->findData(QStringLiteral("h264_texture_amf")), 0);
    closeDialog();

    config_set_string(window->ProfileConfig(), "Output", "Mode", "Advanced");
    config_set_string(window->ProfileConfig(), "AdvOut", "Encoder", "h265_texture_amf");
    openDialog();
    encoders = child<QComboBox>("advOutEncoder");
    EXPECT_EQ(encoders->currentIndex(), 0);
    EXPECT_EQ(encoders->currentData().toString(), QStringLiteral("h265_texture_amf"));
    EXPECT_EQ(encoders->currentText(), QStringLiteral("AMD HEVC (test) (") + QTStr("Deprecated") + QStringLiteral(")"));
    EXPECT_EQ(encoders->findText(encoders->currentText()), 0) << "listed once";
    EXPECT_TRUE(shownAlerts().contains(QTStr("Hevc.tip.kasto")));
    EXPECT_FALSE(child<VEXDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Apply)->isEnabled())
        << "showing the profile's encoder is no edit";
    screenshot("deprecated_stream_encoder");
    choose("advOutEncoder", "h264_texture_amf");
    EXPECT_FALSE(shownAlerts().contains(QTStr("Hevc.tip.kasto")));
}

// The recording's use-stream-encoder entry stands for the stream's encoder:
// a container that cannot hold its codec greys it and drops the choice.
TEST_F(HardwareRows, TheStreamEncoderEntryOfTheRecordingFollowsTheStreamsCodec)
{
    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    choose("advOutEncoder", "test_av1");
    EXPECT_TRUE(shownAlerts().contains(QTStr("Av1.tip")));
    showTab(1);
    choose("advOutRecFormat", "mkv");
    choose("advOutRecEncoder", "none");
    auto *encoders = child<QComboBox>("advOutRecEncoder");
    auto *model = qobject_cast<QStandardItemModel *>(encoders->model());
    ASSERT_TRUE(model);
    const QString plain = QTStr("Basic.Settings.Output.Adv.Recording.UseStreamEncoder");
    EXPECT_EQ(encoders->itemText(0), plain);

    choose("advOutRecFormat", "flv");
    const QString flvName = child<QComboBox>("advOutRecFormat")->currentText();
    EXPECT_EQ(encoders->currentIndex(), -1);
    EXPECT_EQ(model->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_EQ(encoders->itemText(0), plain + QStringLiteral(" ") + QTStr("CodecCompat.Incompatible").arg(flvName));
    EXPECT_TRUE(model->item(encoders->findData(QStringLiteral("rir_x264")))->isEnabled()) << "H.264 fits FLV";
    EXPECT_TRUE(shownAlerts().contains(QTStr("OutputWarnings.CodecIncompatible")));
    screenshot("stream_encoder_entry_incompatible");

    choose("advOutRecFormat", "mkv");
    EXPECT_EQ(encoders->itemText(0), plain);
    EXPECT_TRUE(model->item(0)->isEnabled());

    // In FLV, a new stream encoder decides again.
    choose("advOutRecEncoder", "none");
    choose("advOutRecFormat", "flv");
    EXPECT_EQ(encoders->currentIndex(), -1);
    showTab(0);
    choose("advOutEncoder", "rir_x264");
    showTab(1);
    EXPECT_EQ(encoders->itemText(0), plain);
    EXPECT_TRUE(model->item(0)->isEnabled());
    choose("advOutRecEncoder", "none");
    EXPECT_FALSE(shownAlerts().contains(QTStr("OutputWarnings.CodecIncompatible")));
    showTab(0);
    choose("advOutEncoder", "test_av1");
    showTab(1);
    EXPECT_EQ(encoders->currentIndex(), -1) << "an AV1 stream cannot be recorded into FLV";
    EXPECT_EQ(model->item(0)->flags(), Qt::NoItemFlags);
    EXPECT_TRUE(shownAlerts().contains(QTStr("OutputWarnings.CodecIncompatible")));
}

} // namespace
