// The default audio devices of a new collection: a first start without a
// collection file puts the desktop audio on channel 1 and the microphone on
// channel 3, each only when its capture type offers a device; resetting a
// channel's device updates, clears or creates its source.
#include <RIRApp.h>
#include <RIRBasic.h>
#include <global-config.h>
#include <vex-test-files.h>

#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>

namespace {

using vex::test::writeFile;

// Whether the stand-in capture types offer a device, per type.
bool g_outputsOffered = true;
bool g_inputsOffered = true;

// The sound server's capture types as this machine's tests know them: the
// device list is all they show.
void registerCaptureTypes()
{
    for (const char *id : {RIRApp::OutputAudioSource(), RIRApp::InputAudioSource()}) {
        // A type id that already has a display name is registered, so it is left as it is and its
        // device list does not follow the two flags.
        if (rir_source_get_display_name(id))
            continue;
        rir_source_info info{};
        info.id = id;
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_AUDIO;
        // The type data is the id itself, because the captureless callbacks below are shared by
        // both types and have no other way to tell which one they serve. The pointer is stored,
        // not the text, so the string has to outlive the registration.
        info.type_data = const_cast<char *>(id);
        info.get_name = [](void *) { return "capture"; };
        // These sources keep no state: each gets the address of the same static as its data, which
        // is non-null and leaves destroy nothing to free.
        info.create = [](rir_data_t *, rir_source_t *) -> void * {
            static int data;
            return &data;
        };
        info.destroy = [](void *) {};
        info.get_properties2 = [](void *, void *typeData) {
            rir_properties_t *props = rir_properties_create();
            rir_property_t *list =
                rir_properties_add_list(props, "device_id", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
            const bool outputs = std::string(static_cast<const char *>(typeData)) == RIRApp::OutputAudioSource();
            // The flags are read at each call, so a test can change what is offered after the
            // types are registered. With its flag off, a type still has its device_id list, but
            // the list is empty.
            if (outputs ? g_outputsOffered : g_inputsOffered) {
                rir_property_list_add_string(list, "Default", "default");
                rir_property_list_add_string(list, "Built-in", "builtin");
            }
            return props;
        };
        rir_register_source(&info);
    }
}

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// What the tests compare about an output channel, held as copies so that it stays valid after the
// source is released.
struct Channel
{
    std::string name;
    std::string device;
    bool globalAudio = false;
};

// Reads the channel afresh at each call; an empty channel gives nullopt, so callers must test the
// result before they dereference it.
std::optional<Channel> OnChannel(int channel)
{
    RIRSourceAutoRelease source(rir_get_output_source(uint32_t(channel)));
    if (!source.Get())
        return std::nullopt;
    RIRDataAutoRelease settings(rir_source_get_settings(source.Get()));
    // The comparison with 0 is needed: the masked value is an integer, and braces do not allow
    // narrowing it to the bool member.
    return Channel{rir_source_get_name(source.Get()), rir_data_get_string(settings.Get(), "device_id"),
                   (rir_source_get_flags(source.Get()) & 8) != 0};
}

// The core and the capture types last for the whole suite, while the config and the window are
// made anew for each test. Output channels belong to the core, so what a test puts on them has to
// be taken off again.
class FirstRunSources : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        registerCaptureTypes();
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        vex_user_config_defaults(global);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        writeFile(QString::fromStdString(GetAppConfigPathString("VexilRazeStudio/basic/profiles/Untitled/basic.ini")),
                  "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                  "FPSType=1\nFPSInt=30\n");
        // The global config and the profile's basic.ini are written before this point, so that
        // they are in place when the window loads its configuration.
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        // The flags are globals, and the cases of the first test end with both off; without this
        // reset a later test could start with no devices.
        g_outputsOffered = true;
        g_inputsOffered = true;
    }

    void TearDown() override
    {
        // Channels outlive the window, so a source left here would still be found by the next
        // test.
        for (int channel : {1, 3})
            rir_set_output_source(uint32_t(channel), nullptr);
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        // The config closes last, so it is still open while the window clears its scenes and is
        // destroyed.
        vex::test::closeGlobalConfig(global);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    std::unique_ptr<ProductWindow> window;
};

} // namespace

TEST_F(FirstRunSources, AFirstStartSetsUpTheOfferedDevices)
{
    const std::string desktop = QTStr("Basic.DesktopDevice1").toStdString();
    const std::string aux = QTStr("Basic.AuxDevice1").toStdString();
    // Without a collection file the window starts a default scene and the devices with it.
    window->Load(folder.filePath("missing/none.json").toUtf8().constData());
    window->DeferSaveEnd();
    auto output = OnChannel(1);
    auto input = OnChannel(3);
    ASSERT_TRUE(output && input);
    EXPECT_EQ(output->name, desktop);
    EXPECT_EQ(output->device, "default");
    EXPECT_TRUE(output->globalAudio);
    EXPECT_EQ(input->name, aux);
    EXPECT_EQ(input->device, "default");
    EXPECT_TRUE(input->globalAudio);

    struct Case
    {
        bool outputs, inputs;
        bool desktopMade, auxMade;
    };
    // In the first row just outputs are offered, so channel 1 gets a source and channel 3 stays
    // empty; the last row offers nothing and both stay empty.
    const Case cases[] = {{true, false, true, false}, {false, true, false, true}, {false, false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "outputs " << c.outputs << " inputs " << c.inputs);
        // Sources from the start above or from the previous case would otherwise satisfy the
        // checks below.
        for (int channel : {1, 3})
            rir_set_output_source(uint32_t(channel), nullptr);
        g_outputsOffered = c.outputs;
        g_inputsOffered = c.inputs;
        window->CreateFirstRunSources();
        EXPECT_EQ(OnChannel(1).has_value(), c.desktopMade);
        EXPECT_EQ(OnChannel(3).has_value(), c.auxMade);
    }
}

TEST_F(FirstRunSources, ResettingAChannelsDeviceUpdatesClearsOrCreates)
{
    const char *type = RIRApp::InputAudioSource();
    // An empty channel gets a new source under a free name.
    RIRSourceAutoRelease clash(rir_source_create(type, "Mic", nullptr, nullptr));
    // The source held in clash already has the name Mic, so the new one becomes "Mic (2)".
    window->ResetAudioDevice(type, "default", "Mic", 3);
    auto made = OnChannel(3);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Mic (2)");
    EXPECT_EQ(made->device, "default");
    EXPECT_TRUE(made->globalAudio);

    // A used channel keeps its source and takes the new device.
    RIRSourceAutoRelease before(rir_get_output_source(3));
    window->ResetAudioDevice(type, "builtin", "Ignored", 3);
    RIRSourceAutoRelease after(rir_get_output_source(3));
    // Comparing addresses is sound because before still holds its reference: a replacement source
    // could not reuse the address.
    EXPECT_EQ(before.Get(), after.Get());
    EXPECT_EQ(OnChannel(3)->device, "builtin");
    EXPECT_EQ(OnChannel(3)->name, "Mic (2)");

    // "disabled" clears a used channel and leaves an empty one empty.
    window->ResetAudioDevice(type, "disabled", "Mic", 3);
    EXPECT_FALSE(OnChannel(3));
    window->ResetAudioDevice(type, "disabled", "Mic", 3);
    EXPECT_FALSE(OnChannel(3));
    // The reference in before keeps the source alive after the channel let go of it, so its
    // settings can still be read.
    RIRDataAutoRelease kept(rir_source_get_settings(before.Get()));
    EXPECT_STREQ(rir_data_get_string(kept.Get(), "device_id"), "builtin") << "its settings stay";
}
