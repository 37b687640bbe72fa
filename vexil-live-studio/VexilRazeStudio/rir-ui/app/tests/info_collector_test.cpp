// The collector's document for a fixture collection: scenes, items, groups,
// filters, mixer states, audio devices and the encoders section.
#include <VEXInfoCollector.h>

#include <rir/rir-core.h>
#include <rir/rir-data.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include "test-source-types.h"

namespace {

void registerType(const char *id, rir_source_type type, uint32_t flags)
{
    registerTestSourceType(id, flags, type);
}

// Starts the core once for all tests and registers the types that the fixture uses. Both have to
// come before the first source is created.
class Core : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        registerType("collector_picture", RIR_SOURCE_TYPE_INPUT, RIR_SOURCE_VIDEO);
        // A type that supports noise suppression.
        registerType("coreaudio_input_capture", RIR_SOURCE_TYPE_INPUT, RIR_SOURCE_AUDIO);
        // Audio as well, but under an id without noise suppression, so the test can show that its
        // mixer has no RNNoise entry.
        registerType("collector_speaker", RIR_SOURCE_TYPE_INPUT, RIR_SOURCE_AUDIO);
        registerType("noise_suppress_filter_rnnoise", RIR_SOURCE_TYPE_FILTER, RIR_SOURCE_AUDIO);
        registerType("collector_filter", RIR_SOURCE_TYPE_FILTER, RIR_SOURCE_VIDEO);
    }
    void TearDown() override { rir_shutdown(); }
};
const auto *g_core = ::testing::AddGlobalTestEnvironment(new Core);

// Creates a source with settings from JSON, or with none. The settings reference is given up here,
// while the source belongs to the caller, who must release it.
rir_source_t *source(const char *id, const char *name, const char *settingsJson = nullptr)
{
    rir_data_t *settings = settingsJson ? rir_data_create_from_json(settingsJson) : nullptr;
    rir_source_t *created = rir_source_create(id, name, settings, nullptr);
    rir_data_release(settings);
    return created;
}

// The one key of an object that starts with a text.
QString keyStarting(const QJsonObject &object, const QString &start)
{
    // Keys hold an address such as "0x..." that changes with each run, so they can be found only
    // by their beginning. If none fits, the result is empty, and looking it up gives an empty
    // object, so the checks fail without a crash.
    for (const QString &key : object.keys())
        if (key.startsWith(start))
            return key;
    return QString();
}

} // namespace

TEST(InfoCollector, TheDocumentOfAFixtureCollection)
{
    rir_scene_t *empty = rir_scene_create("Empty");
    rir_scene_t *main = rir_scene_create("Main");
    rir_source_t *picture = source("collector_picture", "Picture", R"({"file":"a.png"})");
    rir_source_t *mic = source("coreaudio_input_capture", "Mic");
    rir_source_t *speaker = source("collector_speaker", "Speaker");
    rir_source_t *noise = source("noise_suppress_filter_rnnoise", "Noise");
    rir_source_t *plain = source("collector_filter", "Plain");
    rir_source_filter_add(mic, noise);
    rir_source_filter_add(picture, plain);
    // Volume zero is the edge case of the dB scale, as its logarithm has no finite value. The
    // mixer check below expects "-inf dB" for it.
    rir_source_set_volume(speaker, 0.0f);
    rir_source_set_flags(mic, 8);

    rir_scene_add(main, picture);
    rir_scene_add(main, picture); // the same source twice: one entry
    rir_scene_add(main, speaker);
    rir_sceneitem_t *group = rir_scene_add_group(main, "Group");
    ASSERT_TRUE(group);
    rir_sceneitem_t *inGroup = rir_scene_add(main, mic);
    // The mic was first added to the main scene and now moves into the group. It must therefore
    // show up under the group and no longer count as an item of the scene.
    rir_sceneitem_group_add_item(group, inGroup);

    // The output holder is empty, so the document has no part about an output or its encoders.
    const QJsonObject doc = VEXInfoCollector::collect(QStringLiteral("Init App"), RIROutput());
    const QString scenesKey = keyStarting(doc, "scenes[");
    ASSERT_FALSE(scenesKey.isEmpty());
    EXPECT_EQ(scenesKey, QStringLiteral("scenes[2]"));
    EXPECT_EQ(doc.size(), 2) << "scenes and audio devices only, without an output";
    const QJsonObject scenes = doc.value(scenesKey).toObject();

    // The empty scene: only "info", count 0.
    const QString emptyKey = keyStarting(scenes, "Empty ( scene : 0x");
    ASSERT_FALSE(emptyKey.isEmpty());
    // The number in brackets at the end of a scene's key is its count of entries.
    EXPECT_TRUE(emptyKey.endsWith(" )[0]")) << emptyKey.toStdString();
    const QJsonObject emptyScene = scenes.value(emptyKey).toObject();
    EXPECT_EQ(emptyScene.keys(), QStringList{"info"});
    // The fallback is true, so a missing "active" key fails the check and does not pass as false.
    // The mute check below works the same way.
    EXPECT_EQ(emptyScene.value("info").toObject().value("active").toBool(true), false);

    const QString mainKey = keyStarting(scenes, "Main ( scene : ");
    // Five items were added, but the second picture is merged with the first and the mic sits in
    // the group, which leaves three.
    EXPECT_TRUE(mainKey.endsWith(" )[3]")) << mainKey.toStdString(); // picture, speaker, group
    const QJsonObject mainScene = scenes.value(mainKey).toObject();

    const QJsonObject pictureObject =
        mainScene.value(keyStarting(mainScene, "Picture (collector_picture : 0x")).toObject();
    // The mixer part is for sources with audio, and this one has only video.
    EXPECT_FALSE(pictureObject.contains("mixer"));
    EXPECT_EQ(pictureObject.value("props").toObject().value("file").toString(), QStringLiteral("a.png"));
    const QJsonArray pictureFilters = pictureObject.value("filter[1]").toArray();
    ASSERT_EQ(pictureFilters.size(), 1);
    // Each filter is an object of its own with a single key, which holds the name, type and
    // address.
    const QJsonObject plainElement = pictureFilters.at(0).toObject();
    ASSERT_EQ(plainElement.size(), 1);
    EXPECT_TRUE(plainElement.keys().first().startsWith("Plain ( collector_filter : 0x"));
    // Plain was created without settings, so a fixed text stands where the properties would be.
    EXPECT_EQ(plainElement.begin().value().toObject(), (QJsonObject{{"props", "default value"}}));

    const QJsonObject speakerMixer =
        mainScene.value(keyStarting(mainScene, "Speaker (")).toObject().value("mixer").toObject();
    EXPECT_EQ(speakerMixer.value("volume").toString(), QStringLiteral("-inf dB"));
    EXPECT_EQ(speakerMixer.value("monitoring").toString(), QStringLiteral("none"));
    EXPECT_FALSE(speakerMixer.contains("RNNoise"));
    EXPECT_EQ(speakerMixer.value("balance").toInt(-1), 50);

    // The members of a group are keys of the group's own object, in the same form as the items of
    // a scene.
    const QJsonObject groupObject = mainScene.value(keyStarting(mainScene, "Group (")).toObject();
    const QJsonObject micObject =
        groupObject.value(keyStarting(groupObject, "Mic (coreaudio_input_capture")).toObject();
    const QJsonObject micMixer = micObject.value("mixer").toObject();
    // The mic's volume was never changed: a factor of 1.0 is 20 * log10(1) = 0.0 dB, or 100%.
    EXPECT_EQ(micMixer.value("volume").toString(), QStringLiteral("0.0 dB"));
    EXPECT_EQ(micMixer.value("volume_percent").toString(), QStringLiteral("100%"));
    EXPECT_EQ(micMixer.value("RNNoise").toString(), QStringLiteral("on"));
    EXPECT_EQ(micMixer.value("mute").toBool(true), false);

    // The mic carries the audio-device flag.
    const QJsonObject devices = doc.value("audio devices[1]").toObject();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(devices.keys().first().startsWith("Mic (coreaudio_input_capture : 0x"));

    // A disabled suppression filter reads "off".
    rir_source_set_enabled(noise, false);
    // A document is a snapshot, so the changed filter shows only in one that is collected anew.
    const QJsonObject after = VEXInfoCollector::collect(QStringLiteral("Stop Streaming"), RIROutput());
    // The device list has one entry, so begin() reaches it without knowing the address in its key.
    const QJsonObject device = after.value("audio devices[1]").toObject().begin().value().toObject();
    EXPECT_EQ(device.value("mixer").toObject().value("RNNoise").toString(), QStringLiteral("off"));

    EXPECT_TRUE(VEXInfoCollector::getFilterList(speaker).isEmpty());
    // The list comes back as JSON text, so the quotes belong to the key being searched for. A
    // source without filters gives an empty text.
    EXPECT_TRUE(VEXInfoCollector::getFilterList(mic).contains(QStringLiteral("\"filter[1]\"")));

    // Nothing is compared here: the call only has to get through with an empty output holder.
    VEXInfoCollector::logMsg(QStringLiteral("Init App"), RIROutput()); // writes without an output

    // These are the references from the create calls above. They have to be gone before TearDown
    // shuts the core down.
    for (rir_source_t *s : {picture, mic, speaker, noise, plain})
        rir_source_release(s);
    rir_scene_release(main);
    rir_scene_release(empty);
}
