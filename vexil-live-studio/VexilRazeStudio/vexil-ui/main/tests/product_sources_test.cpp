// What the product main window does with its sources' notifications and the
// broadcast's channels: the chat and viewer-count pages' records, failed
// capture texts in the open properties window, game-capture records, the
// alert for a plug-in that used forbidden video, the hidden-audio toast, and
// the stream's video and audio codec checks.
#include "product-window-fixture.h"

#include <RIRStudioAPI.h>
#include <VEXBasicProperties.h>
#include <VEXLoginUserInfo.h>
#include <vex-test-log-lines.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXLivingMsgView.h>
#include <VEXToastMsgPopup.h>
#include <ui_RIRBasic.h>
#include <vex_channel_const.h>

#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScopeGuard>
#include <QThread>

#include <functional>
#include <thread>

#include <mutex>

namespace {

using vex::test::ProductWindowFixture;
using vex::test::userPath;
using vex::test::writeFile;

// The records every test page source was handed, by source name.
std::mutex g_recordsLock;
// Both this map and g_pageSizes live for the whole test process and nothing here empties them. A
// test must therefore count from the number of records it found at its start, or use a source name
// that no earlier test used. g_recordsLock guards both maps, not just this one.
QMap<QString, QList<QJsonObject>> g_records;

// The pixel size a page source keeps in its private data, by source name.
QMap<QString, QSize> g_pageSizes;

// Stands in for a page's handling of data handed to it. The data pointer is the heap QString that
// the type's create callback made, so it is the source's name as it was at creation. The call
// either stores a size or appends one record, and notifyAndWait watches the record list grow.
void recordParams(void *data, rir_data_t *params)
{
    const QString &name = *static_cast<QString *>(data);
    std::lock_guard lock(g_recordsLock);
    // A width without a "type" is a size to store, not a message to the page. For example
    // {"width": 420, "height": 300} goes to g_pageSizes and leaves the record count alone, while
    // {"type": "setting", ...} becomes a record. Counting a size write as a record would end
    // notifyAndWait too early.
    if (rir_data_has_user_value(params, "width") && !rir_data_has_user_value(params, "type")) {
        g_pageSizes[name] = QSize(int(rir_data_get_int(params, "width")), int(rir_data_get_int(params, "height")));
        return;
    }
    // The text is parsed at once into an object that owns its values, so nothing here keeps the
    // pointer after the call. Text that doesn't parse gives an empty object, which is still
    // appended and counted.
    const char *json = rir_data_get_json(params);
    g_records[name].append(QJsonDocument::fromJson(json).object());
}

// Answers a request for the page's private data with its size. A source without a stored size
// reports 360 x 650, and the size-window test relies on exactly that default. QMap::value adds no
// entry, so asking for a size doesn't create one.
void pageSize(void *data, rir_data_t *params)
{
    std::lock_guard lock(g_recordsLock);
    const QSize size = g_pageSizes.value(*static_cast<QString *>(data), QSize(360, 650));
    rir_data_set_int(params, "width", size.width());
    rir_data_set_int(params, "height", size.height());
}

// Returns a copy taken under the lock, so the caller can look through it while more records
// arrive. An unknown name gives an empty list.
QList<QJsonObject> recordsOf(const QString &name)
{
    std::lock_guard lock(g_recordsLock);
    return g_records.value(name);
}

// Registers a page source type that only records what it is handed.
void registerPageSource(const char *id)
{
    // The vector keeps the registered records alive until the process ends. It holds pointers
    // rather than the records themselves, so a record's address stays the same when the vector
    // grows for the next type.
    static std::vector<std::unique_ptr<rir_source_info>> infos;
    // One set of callbacks serves every page type, because they tell sources apart by the data
    // pointer and not by the type. Being static, it outlives the call, and each further call
    // writes the same two pointers again.
    static vex_source_info ext{};
    ext.set_private_data = recordParams;
    ext.get_private_data = pageSize;
    auto info = std::make_unique<rir_source_info>();
    info->id = id;
    info->type = RIR_SOURCE_TYPE_INPUT;
    info->output_flags = 0;
    info->get_name = [](void *) { return "page"; };
    // The returned QString becomes the data pointer of recordParams and pageSize. It is a copy
    // made at creation, so a source renamed later would still be filed under its first name.
    info->create = [](rir_data_t *, rir_source_t *source) -> void * {
        return new QString(QString::fromUtf8(rir_source_get_name(source)));
    };
    info->destroy = [](void *data) { delete static_cast<QString *>(data); };
    // The product's own callbacks are tied to the record before the type is registered with the
    // core, so no source of this type can be created while they are missing.
    register_vex_source_info(info.get(), &ext);
    rir_register_source(info.get());
    infos.push_back(std::move(info));
}

// Kinds that the context bar gives a device toolbar, a device button and the media controls.
void registerToolbarKinds()
{
    // The three records are static because the core is given their addresses and sources of these
    // kinds are created long after this function returns.
    static rir_source_info audio{};
    audio.id = "pulse_input_capture";
    audio.type = RIR_SOURCE_TYPE_INPUT;
    audio.output_flags = RIR_SOURCE_AUDIO;
    audio.get_name = [](void *) { return "microphone"; };
    // The int carries no meaning. It gives the source a private data pointer that isn't null, and
    // destroy deletes it as the same type.
    audio.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    audio.destroy = [](void *data) { delete static_cast<int *>(data); };
    // Offers two devices under "device_id", so that the context bar has a list to fill its device
    // box from. The camera and media kinds have no such list.
    audio.get_properties = [](void *) {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *list =
            rir_properties_add_list(props, "device_id", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(list, "Built-in microphone", "built-in");
        rir_property_list_add_string(list, "Headset", "headset");
        return props;
    };
    rir_register_source(&audio);
    // Copied after every audio field is set, so create and destroy come along. The microphone's
    // property callback comes along too and has to be cleared below, or the camera would offer
    // microphones.
    static rir_source_info camera = audio;
    camera.id = "dshow_input";
    camera.output_flags = RIR_SOURCE_VIDEO;
    camera.get_name = [](void *) { return "camera"; };
    camera.get_properties = nullptr;
    camera.get_width = [](void *) -> uint32_t { return 64; };
    camera.get_height = [](void *) -> uint32_t { return 36; };
    rir_register_source(&camera);
    // Starts from the finished camera record, so it inherits the 64 x 36 size and the cleared
    // property callback. What sets it apart is the controllable-media flag, which calls for the
    // media controls instead of a device button.
    static rir_source_info media = camera;
    media.id = "test_media_source";
    media.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_CONTROLLABLE_MEDIA;
    media.get_name = [](void *) { return "media"; };
    rir_register_source(&media);
}

// Adds the test source types to the product window fixture and keeps the sources a test creates.
// The types are registered once for the suite, while the signal callbacks and the source list
// belong to a single test.
class ProductSources : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        for (const char *id :
             {"vexil_chatv2_source", "vexil_chat_source", "vexil_viewer_count_source", "browser_source"})
            registerPageSource(id);
        registerToolbarKinds();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        // The librir signals reach the window as in the program.
        basic->InitRIRCallbacks();
    }

    void TearDown() override
    {
        // The provider is static state of VEXBasic and would outlast this test. Without the reset,
        // the next test would still see the channels picked here.
        VEXBasic::setSelectedChannelsProvider({});
        // Removing tells the core and the window to let go of the source, and releasing then gives
        // up the reference taken by createSource. Both happen before the base class's tear-down
        // runs.
        for (rir_source_t *source : created)
            rir_source_remove(source), rir_source_release(source);
        created.clear();
        ProductWindowFixture::TearDown();
    }

    // The fixture keeps the creation reference and gives it up in TearDown, so the returned
    // pointer is borrowed and a test must not release it. A failed creation returns null and adds
    // nothing to the list, which is why callers assert on the result.
    rir_source_t *createSource(const char *id, const char *name)
    {
        rir_source_t *source = rir_source_create(id, name, nullptr, nullptr);
        if (source)
            created.push_back(source);
        return source;
    }

    // Sends the notification and waits until the source was handed one more record.
    QList<QJsonObject> notifyAndWait(rir_source_t *source, int message, int subCode)
    {
        const QString name = QString::fromUtf8(rir_source_get_name(source));
        // Counted before the notification goes out. If the window answered within the send call, a
        // count taken afterwards would already include the answer and the wait would run into its
        // time limit.
        const qsizetype before = recordsOf(name).size();
        vex_source_send_notify(source, message, subCode);
        // An EXPECT, since an ASSERT can't be used in a function that returns a value. After a
        // time-out the test goes on with the old list, so callers check its size or that it isn't
        // empty. One more record is enough to end the wait, even if it answers an earlier request.
        EXPECT_TRUE(QTest::qWaitFor([&] { return recordsOf(name).size() > before; }, 5000));
        return recordsOf(name);
    }

    // The sources whose creation reference this test holds. The list has no lock: the one test
    // that fills it from another thread blocks the main thread until that thread has ended.
    std::vector<rir_source_t *> created;
};

TEST_F(ProductSources, ChatPagesGetTheirSettingsWithoutTheSessionCookie)
{
    rir_source_t *chatV2 = createSource("vexil_chatv2_source", "Chat two");
    rir_source_t *chat = createSource("vexil_chat_source", "Chat one");
    ASSERT_TRUE(chatV2 && chat);

    // The two chat kinds differ in one key of the settings: the "vexil_chatv2_source" page gets
    // "isShowFake" and the "vexil_chat_source" page gets "preview". The sub codes vary because the
    // answer has to carry back the one it was asked with.
    struct Case
    {
        rir_source_t *source;
        int subCode;
        bool fake;
        bool preview;
    } cases[] = {{chatV2, 1, true, false}, {chatV2, 0, true, false}, {chat, 2, false, true}, {chat, 0, false, true}};
    for (const Case &c : cases) {
        const QList<QJsonObject> records = notifyAndWait(c.source, 13, c.subCode);
        ASSERT_FALSE(records.isEmpty());
        const QJsonObject record = records.last();
        SCOPED_TRACE(rir_source_get_name(c.source));
        EXPECT_EQ(record.value("type").toString(), "setting");
        EXPECT_EQ(record.value("sub_code").toInt(), c.subCode);
        const QJsonObject data = record.value("data").toObject();
        EXPECT_FALSE(data.value("singlePlatform").toBool());
        EXPECT_EQ(data.contains("isShowFake"), c.fake);
        // The fixture window has not finished its start: sources count as
        // created while loading, so pages show no preview and no fake messages.
        const bool preparing = basic->StartupLoading();
        // The two keys hold the same fact in different types. While the window is still loading,
        // "isShowFake" is the boolean false and "preview" is the string "0"; after loading they
        // are true and "1". Checking that the key exists first matters, since a missing boolean
        // would also read as false.
        if (c.fake) {
            EXPECT_EQ(data.value("isShowFake").toBool(), !preparing);
        }
        EXPECT_EQ(data.contains("preview"), c.preview);
        if (c.preview) {
            EXPECT_EQ(data.value("preview").toString(), preparing ? "0" : "1");
        }
        // No live sequence numbers yet: neither key is there.
        EXPECT_FALSE(data.contains("videoSeq"));
        EXPECT_FALSE(data.contains("videoSeqs"));
        EXPECT_FALSE(data.contains("ZEO_SES"));
        EXPECT_TRUE(data.contains("userCode"));
    }

    // Asking for the broadcast start while nothing streams hands over nothing;
    // the next settings request is the next record.
    const qsizetype before = recordsOf("Chat one").size();
    // This request should produce no record, which can't be waited for directly. The settings
    // request sent right after it acts as a marker: once its record is there, a total of before +
    // 1 shows that the first request added nothing. The extra 100 ms lets a late record arrive and
    // spoil the count.
    vex_source_send_notify(chat, 13, 3);
    notifyAndWait(chat, 13, 1);
    QTest::qWait(100);
    const QList<QJsonObject> records = recordsOf("Chat one");
    ASSERT_EQ(records.size(), before + 1);
    EXPECT_EQ(records.last().value("type").toString(), "setting");
}

TEST_F(ProductSources, ViewerCountPagesGetTheSelectedChannels)
{
    rir_source_t *viewers = createSource("vexil_viewer_count_source", "Viewers");
    ASSERT_NE(viewers, nullptr);
    // Type 1 entries are platform channels and type 3 is a custom server. "display_line1" should
    // come back as the name and "views" as the viewer count, which is why the loop below looks for
    // "My channel" and 12.
    const QVariantMap youtube{
        {"data_type", 1}, {"fix_platform_name", "YouTube"}, {"display_line1", "My channel"}, {"views", 12}};
    const QVariantMap tribu{{"data_type", 1}, {"fix_platform_name", "TRIBU"}, {"views", 3}};
    const QVariantMap custom{{"data_type", 3}, {"display_line1", "server"}};

    // With no channel selected the page stays visible with an empty list. With channels selected
    // it is visible only if one of them has a count to show. In the last row YouTube is kept,
    // while the custom server and the entry without any data are left out, so one platform remains
    // out of three entries.
    struct Case
    {
        const char *name;
        QMap<QString, QVariantMap> channels;
        bool visible;
        QStringList platforms;
    } cases[] = {
        {"none", {}, true, {}},
        {"custom only", {{"a", custom}}, false, {}},
        {"tribu and custom", {{"a", tribu}, {"b", custom}}, false, {}},
        {"youtube and custom", {{"a", youtube}, {"b", custom}, {"c", {}}}, true, {"YouTube"}},
    };
    int count = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QMap<QString, QVariantMap> channels = c.channels;
        // The closure holds its own copy of the map, because the provider stays installed after
        // this round of the loop and is replaced in the next round or cleared in TearDown.
        VEXBasic::setSelectedChannelsProvider([channels] { return channels; });
        const QList<QJsonObject> records = notifyAndWait(viewers, 20, 4);
        ++count;
        // An exact count shows that one request gives one record and no more. It also means that
        // no earlier test in the process may have left records under the name "Viewers", since
        // count starts at 0.
        ASSERT_EQ(records.size(), count);
        const QJsonObject record = records.last();
        EXPECT_EQ(record.value("type").toString(), "viewerCount");
        EXPECT_EQ(record.value("sub_code").toInt(), 4);
        const QJsonObject data = record.value("data").toObject();
        EXPECT_EQ(data.value("visiable").toBool(), c.visible);
        const QJsonArray platforms = data.value("platforms").toArray();
        ASSERT_EQ(platforms.size(), c.platforms.size());
        for (int i = 0; i < platforms.size(); ++i) {
            EXPECT_EQ(platforms.at(i)["platform"].toString(), c.platforms.at(i));
            EXPECT_EQ(platforms.at(i)["name"].toString(), "My channel");
            EXPECT_EQ(platforms.at(i)["viewerCount"].toInt(), 12);
        }
    }
}

TEST_F(ProductSources, ViewerCountPagesFollowTheChannelsTheUserSelectsAndRemoves)
{
    rir_source_t *viewers = createSource("vexil_viewer_count_source", "Viewers");
    ASSERT_NE(viewers, nullptr);
    // The window's start connected the platform manager to the channel store.
    ASSERT_TRUE(VEXPlatformApi::runsBroadcastSteps());
    // No channel provider is installed in this test, so the selection comes from the store itself.
    // The records awaited below are caused by the store's changes, not by a request from the page
    // as in the test above.
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The channel starts out known but not selected, with user status 0, so that the first step is
    // a real change. The added signal is raised by hand after the data is in place, so a listener
    // that looks the channel up finds it.
    store->setChannelData(QStringLiteral("counted"), {{channel_data::g_channelUUID, QStringLiteral("counted")},
                                                      {channel_data::g_data_type, channel_data::RTMPType},
                                                      {channel_data::g_fixPlatformName, QStringLiteral("Custom RTMP")},
                                                      {channel_data::g_channelName, QStringLiteral("Counted")},
                                                      {channel_data::g_channelStatus, int(channel_data::Valid)},
                                                      {channel_data::g_channelUserStatus, 0}});
    emit store->channelAdded(QStringLiteral("counted"));

    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool visible; // a custom server alone has no count to show
    };
    // The steps build on one another and must keep their order: "deselected" needs the selection
    // before it, and "removed" starts from a selected channel. With the custom server alone
    // selected the page is hidden. With nothing selected it is visible again, as in the "none"
    // case of the test above.
    const Step steps[] = {
        {"selected", [store] { store->setChannelUserStatus(QStringLiteral("counted"), 1, true, true); }, false},
        {"deselected", [store] { store->setChannelUserStatus(QStringLiteral("counted"), 0, true, true); }, true},
        {"selected again", [store] { store->setChannelUserStatus(QStringLiteral("counted"), 1, true, true); }, false},
        {"removed",
         [store] {
             // Read before the removal because the signal hands the removed channel's data to its
             // listeners, and by then the store no longer has it.
             const QVariantMap record = store->getChannelInfo(QStringLiteral("counted"));
             store->removeChannelInfo(QStringLiteral("counted"), false, false);
             emit store->channelRemoved(QStringLiteral("counted"), record);
         },
         true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Taken anew for each step, so a record from the step before can't pass for this step's
        // answer.
        const qsizetype before = recordsOf("Viewers").size();
        step.act();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recordsOf("Viewers").size() > before; }, 5000))
            << "no viewer-count record after the change";
        const QJsonObject record = recordsOf("Viewers").last();
        EXPECT_EQ(record.value("type").toString(), "viewerCount");
        EXPECT_EQ(record.value("sub_code").toInt(), 1);
        EXPECT_EQ(record.value("data").toObject().value("visiable").toBool(), step.visible);
    }
}

TEST_F(ProductSources, PlatformMixAndCodecKeysFollowTheChannels)
{
    // A single type gives its own value, so {4} is 4. When a 1 stands together with other types,
    // the bit 0x2000 is added and the other types are combined: {1, 2, 4} gives 0x2000 | 2 | 4 =
    // 0x2006. Without a 1 that bit stays clear, so {2, 4} is 6. The pairs {2, 2} and {4, 4} both
    // give 4.
    struct Mix
    {
        QList<int> types;
        int mix;
    } mixes[] = {
        {{}, 0},     {{1}, 1},    {{4}, 4},   {{1, 1}, 0x2001}, {{1, 2}, 0x2002}, {{1, 4}, 0x2004}, {{1, 2, 4}, 0x2006},
        {{2, 4}, 6}, {{2, 2}, 4}, {{4, 4}, 4}};
    for (const Mix &m : mixes)
        EXPECT_EQ(VEXBasic::viewerCountCheckPlatform(m.types), m.mix) << m.types.size();

    // Which input decides the key depends on the type. For type 1 the channel name decides, and
    // the service matters for two names: YouTube takes the service as its key, or "YouTube -
    // RTMPS" if it is empty, and Twitch changes to "WHIP" for that service. Types 3 and 5 give
    // "Custom RTMP" whatever the name, and type 0 passes the service through. A name that isn't
    // listed gives "DEFALUT", which has to match letter for letter.
    struct Key
    {
        int dataType;
        const char *channel;
        const char *service;
        const char *key;
    } keys[] = {{1, "YouTube", "YouTube - HLS", "YouTube - HLS"},
                {1, "YouTube", "YouTube - RTMPS", "YouTube - RTMPS"},
                {1, "YouTube", "", "YouTube - RTMPS"},
                {1, "Twitch", "twitch", "Twitch"},
                {1, "Twitch", "WHIP", "WHIP"},
                {1, "TAVIK", "x", "TAVIK"},
                {1, "Facebook", "x", "Facebook Raze"},
                {1, "afreecaTV", "x", "AfreecaTV"},
                {1, "Somewhere", "x", "DEFALUT"},
                {3, "Custom", "x", "Custom RTMP"},
                {5, "SRT", "x", "Custom RTMP"},
                {0, "Mine", "Own service", "Own service"}};
    for (const Key &k : keys) {
        const QVariantMap channel{{"data_type", k.dataType}, {"channel_name", k.channel}};
        EXPECT_EQ(VEXBasic::supportedCodecKey(channel, QString::fromUtf8(k.service)), QString::fromUtf8(k.key))
            << k.channel << " / " << k.service;
    }
}

TEST_F(ProductSources, StreamCodecIsCheckedAgainstTheSelectedChannel)
{
    const QVariantMap youtube{{"data_type", 1}, {"channel_name", "YouTube"}};
    const QVariantMap custom{{"data_type", 3}, {"channel_name", "Custom"}};
    // The stored service decides which YouTube key applies, here "YouTube - HLS". That is what
    // lets the YouTube channel alone accept HEVC in the cases below. The file must be in place
    // before the first check.
    writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/service.json"),
              R"({"type": "rtmp_common", "settings": {"service": "YouTube - HLS", "key": "k"}})");
    // HEVC passes with a single channel that takes it, but fails with no channel and with two
    // channels, even though YouTube and the custom server each accept it alone. H.264 passes in
    // both of those situations. The row with "HEVC" in capitals shows that letter case doesn't
    // matter, and an empty codec name is refused.
    struct Case
    {
        QMap<QString, QVariantMap> channels;
        const char *codec;
        bool supported;
    } cases[] = {{{}, "h264", true},
                 {{}, "hevc", false},
                 {{{"a", youtube}, {"b", custom}}, "hevc", false},
                 {{{"a", youtube}, {"b", custom}}, "h264", true},
                 {{{"a", youtube}}, "av1", false},
                 {{{"a", youtube}}, "HEVC", true},
                 {{{"a", custom}}, "hevc", true},
                 {{{"a", custom}}, "av1", false},
                 {{{"a", custom}}, "", false}};
    for (const Case &c : cases) {
        const QMap<QString, QVariantMap> channels = c.channels;
        VEXBasic::setSelectedChannelsProvider([channels] { return channels; });
        EXPECT_EQ(basic->IsSupportEncoder(QString::fromUtf8(c.codec)), c.supported)
            << c.codec << " with " << c.channels.size() << " channels";
    }
    // The fixture profile streams with x264 in simple mode.
    VEXBasic::setSelectedChannelsProvider({});
    // Receives the codec that CheckSupportEncoder works out from the profile's encoder setting, so
    // "x264" comes back as "h264".
    QString codec;
    config_set_string(basic->ProfileConfig(), "SimpleOutput", "StreamEncoder", "x264");
    EXPECT_TRUE(basic->CheckSupportEncoder(codec));
    EXPECT_EQ(codec, "h264");
    // No kind: nothing tells the codec, so the start is refused.
    config_set_string(basic->ProfileConfig(), "SimpleOutput", "StreamEncoder", "");
    // Emptied first, because the "h264" left by the call above would otherwise hide whether the
    // refused call wrote anything.
    codec.clear();
    EXPECT_FALSE(basic->CheckSupportEncoder(codec));
    EXPECT_TRUE(codec.isEmpty());
    config_set_string(basic->ProfileConfig(), "SimpleOutput", "StreamEncoder", "x264");
}

TEST_F(ProductSources, AnAudioEncoderThePlatformRefusesIsOfferedAChange)
{
    config_t *profile = basic->ProfileConfig();
    // "passes" is the expected return value and "accept" is the button the test presses. The call
    // returns false even when the user agrees to the change. In the fourth row both keys start as
    // Opus, the answer is Yes, and afterwards both hold AAC ("aac" and "ffmpeg_aac") although the
    // call itself reported false. In the third row the answer is No and both keys keep Opus.
    struct Case
    {
        const char *mode;
        const char *encoder;
        bool passes;
        bool accept;
        const char *simpleAfter;
        const char *advancedAfter;
    } cases[] = {
        {"Simple", "aac", true, false, "aac", "ffmpeg_aac"},
        {"Advanced", "ffmpeg_aac", true, false, "opus", "ffmpeg_aac"},
        {"Simple", "opus", false, false, "opus", "ffmpeg_opus"},
        {"Simple", "opus", false, true, "aac", "ffmpeg_aac"},
        {"Advanced", "ffmpeg_opus", false, true, "aac", "ffmpeg_aac"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.encoder);
        config_set_string(profile, "Output", "Mode", c.mode);
        // The key of the other mode keeps what it had, so a refusal is seen to write nothing.
        if (QByteArray(c.mode) == "Simple") {
            config_set_string(profile, "SimpleOutput", "StreamAudioEncoder", c.encoder);
            config_set_string(profile, "AdvOut", "AudioEncoder", c.passes ? "ffmpeg_aac" : "ffmpeg_opus");
        } else {
            config_set_string(profile, "AdvOut", "AudioEncoder", c.encoder);
            config_set_string(profile, "SimpleOutput", "StreamAudioEncoder", c.passes ? "opus" : "opus");
        }
        int asked = 0;
        QString message;
        // The hook runs when an alert is about to be shown and arranges for the button to be
        // pressed; without it the alert would wait for a user. It captures this round's local
        // variables by reference, so it is cleared at the end of the round, before they go out of
        // scope.
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) {
                    message = box->messageLabel()->text();
                    box->buttonBox()->button(c.accept ? QDialogButtonBox::Yes : QDialogButtonBox::No)->click();
                },
                &asked);
        });
        EXPECT_EQ(basic->CheckAndModifyAAC(), c.passes);
        if (!c.passes) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 5000));
            // The alert puts a name between quotes. Two quotes with nothing between them would
            // mean that the name was empty when the text was filled in.
            EXPECT_FALSE(message.contains(QStringLiteral("\"\" ")));
        }
        // Gives an unwanted alert time to appear: any alert at all in a passing case, or a second
        // one after a refusal. The exact count below would then be off.
        QTest::qWait(50);
        EXPECT_EQ(asked, c.passes ? 0 : 1);
        EXPECT_STREQ(config_get_string(profile, "SimpleOutput", "StreamAudioEncoder"), c.simpleAfter);
        // Accepting rewrites the keys of both modes, so both are compared after a refusal. When
        // simple mode passes, the advanced key played no part and isn't compared.
        if (!c.passes || QByteArray(c.mode) == "Advanced") {
            EXPECT_STREQ(config_get_string(profile, "AdvOut", "AudioEncoder"), c.advancedAfter);
        }
        VEXAlertView::setRunHook({});
    }
    config_set_string(profile, "Output", "Mode", "Simple");
}

TEST_F(ProductSources, FailedCaptureTextsFollowTheSourceInTheOpenPropertiesWindow)
{
    // A null key means that the code has no guide text and the result must be an empty string, as
    // for 0, 13 and 500. The rows sit around the edges of the code groups: 12 still has a text and
    // 13 has none. 299 and 399 share one text for unknown errors, while 499 has its own.
    struct Guide
    {
        int code;
        const char *key;
    } guides[] = {{0, nullptr},
                  {1, "gamecapture.error.open.target.process"},
                  {6, "gamecapture.error.hook.direct.fail"},
                  {12, "gamecapture.error.other"},
                  {13, nullptr},
                  {202, "windowcapture.error.windowinvisibe"},
                  {299, "window.monitor.capture.error.unknown"},
                  {399, "window.monitor.capture.error.unknown"},
                  {401, "capture.mac.error.no.permission"},
                  {499, "capture.mac.error.unknown"},
                  {500, nullptr}};
    for (const Guide &g : guides)
        EXPECT_EQ(VEXBasic::getFailedGuideText(g.code), g.key ? QTStr(g.key) : QString()) << g.code;

    RIRSource back = vex_get_source_by_name("Back");
    ASSERT_TRUE(back);
    basic->CreatePropertiesWindow(back, 0);
    auto *properties = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(properties));
    // A second source without an open properties window. Its failure code must not end up in the
    // window that shows "Back".
    rir_source_t *other = createSource("color_source", "Other");
    ASSERT_NE(other, nullptr);

    // The code is stored on the source before the notification is sent, so a handler finds the
    // same value whether it reads the source or the message.
    auto notifyFailed = [&](rir_source_t *source, int code) {
        vex_source_set_failed_status_sub_code(source, code);
        vex_source_send_notify(source, 30, code);
        QTest::qWait(100);
    };
    notifyFailed(back, 7);
    EXPECT_EQ(properties->getFailedCode(), 7);
    // Another source's failure leaves the window alone.
    notifyFailed(other, 401);
    EXPECT_EQ(properties->getFailedCode(), 7);
    // The same code again must leave the window as it is. The zero sent afterwards must clear it,
    // so a window left open doesn't go on showing a failure that is over.
    notifyFailed(back, 7);
    EXPECT_EQ(properties->getFailedCode(), 7);
    screenshot("properties_failed_capture");
    notifyFailed(back, 0);
    EXPECT_EQ(properties->getFailedCode(), 0);
    // Closed by the test itself, while "back" still holds its reference to the source being shown.
    basic->DeletePropertiesWindow(back);
}

TEST_F(ProductSources, GameCaptureEventsAreKeptOncePerTextAndSource)
{
    RIRSource back = vex_get_source_by_name("Back");
    ASSERT_TRUE(back);
    // Raises the core's "source_message" signal the way a game capture would. The two flags leave
    // out the executable or the version and title, so that the tests can see what a record holds
    // when a game doesn't tell them.
    auto send = [&](int eventType, const char *event, bool withExe, bool withGame = true) {
        rir_data_t *message = rir_data_create();
        if (withExe)
            rir_data_set_string(message, "game_exe", "game.bin");
        if (withGame) {
            rir_data_set_string(message, "game_version", "1.2");
            rir_data_set_string(message, "game_title", "Space");
        }
        rir_data_set_string(message, "game_event_type", event);
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_ptr(&cd, "source", back.Get());
        calldata_set_int(&cd, "event_type", eventType);
        calldata_set_ptr(&cd, "message", message);
        // The handler takes the message over and releases it.
        signal_handler_signal(rir_get_signal_handler(), "source_message", &cd);
        calldata_free(&cd);
    };
    // The same text twice must give one result. The first event has no executable and the second
    // names "game.bin", yet the record is expected to keep "Unknown": its descriptive fields come
    // from the event that created it.
    send(25, "hook failed", false);
    send(25, "hook failed", true);
    // Records are filed under the game's title followed directly by the source's UUID. Two games
    // captured by one source therefore get separate records, and a game without a title is filed
    // under the UUID alone, as the lookup further down shows.
    const std::string key = std::string("Space") + rir_source_get_uuid(back);
    std::shared_ptr<GameCaptureResult> record = basic->gameCaptureResult(key);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gameExecutable, "Unknown");
    EXPECT_EQ(record->gameVersion, "1.2");
    EXPECT_EQ(record->gameTitle, "Space");
    EXPECT_EQ(record->sourceName, "Back");
    EXPECT_EQ(record->sourceId, rir_source_get_id(back));
    EXPECT_EQ(record->results().size(), 1u);
    EXPECT_FALSE(record->isCaptured());
    EXPECT_EQ(record->getLastFailedResult(), "hook failed");
    // The record fetched earlier is checked again without a new lookup, so the event has to change
    // the shared object in place. A replaced record would leave this pointer at one result.
    send(28, "captured", true);
    EXPECT_EQ(record->results().size(), 2u);
    EXPECT_TRUE(record->isCaptured());
    // Other events and a missing message change nothing.
    send(26, "other", true);
    EXPECT_EQ(record->results().size(), 2u);
    EXPECT_EQ(GameCaptureResult("", "", "", "", "").getLastFailedResult(), "UnDefine error");

    // A game that tells neither its version nor its title: both stay empty, as the capture's log line
    // and the shut-down report give them; only a missing executable is named.
    send(25, "no window", false, false);
    const std::shared_ptr<GameCaptureResult> bare = basic->gameCaptureResult(rir_source_get_uuid(back));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->gameVersion, "");
    EXPECT_EQ(bare->gameTitle, "");
    EXPECT_EQ(bare->gameExecutable, "Unknown");
    // Built directly to show that the constructor stores what it is given. The word "Unknown" for
    // a missing executable is put in before the record is made, not by the record itself.
    const GameCaptureResult given("", "", "", "", "");
    for (const std::string *text :
         {&given.gameExecutable, &given.gameVersion, &given.gameTitle, &given.sourceName, &given.sourceId})
        EXPECT_EQ(*text, "") << "an empty text stays empty";
}

// The alert names the output if there is one and otherwise the plug-in. With both names empty no
// alert is shown, which the table marks with a null "named".
TEST_F(ProductSources, ForbiddenVideoUseNamesTheOutputFirst)
{
    struct Case
    {
        const char *plugin;
        const char *output;
        const char *named;
    } cases[] = {{"plug", "out", "out"}, {"plug", "", "plug"}, {"", "", nullptr}};
    for (const Case &c : cases) {
        int asked = 0;
        QString message;
        QWidget *parent = nullptr;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) {
                    message = box->messageLabel()->text();
                    parent = box->parentWidget();
                    box->buttonBox()->button(QDialogButtonBox::Ok)->click();
                },
                &asked);
        });
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_string(&cd, "plugin_name", c.plugin);
        calldata_set_string(&cd, "output_name", c.output);
        signal_handler_signal(rir_get_signal_handler(), "using_invalid_video", &cd);
        calldata_free(&cd);
        if (c.named) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 5000));
            EXPECT_EQ(message, QTStr("thirdpartyplugin.alert.video.invalid").arg(QLatin1String(c.named)));
            EXPECT_EQ(parent, static_cast<QWidget *>(frame)) << "the alert stands over the main frame";
        } else {
            // That no alert comes can't be waited for as an event, so the test gives one 200 ms to
            // appear and then checks that the counter is still 0.
            QTest::qWait(200);
            EXPECT_EQ(asked, 0);
        }
        VEXAlertView::setRunHook({});
    }
}

TEST_F(ProductSources, HiddenMixerAudioRaisesOneToast)
{
    config_t *globalConfig = GetGlobalConfig();
    RIRSource back = vex_get_source_by_name("Back");
    ASSERT_TRUE(back);
    // Toasts raised before this point count as well, so every check below is relative to this
    // number. The call that follows runs while no source is hidden in the mixer and must not add
    // one.
    const int start = frame->getToastMessageCount();
    basic->includeHidenAudioToast(false);
    QTest::qWait(100);
    EXPECT_EQ(frame->getToastMessageCount(), start);

    RIRData priv = vex_get_source_private_setting(back);
    rir_data_set_bool(priv, "mixer_hidden", true);
    // Of the three combinations here, the toast is left out just when recording along with a
    // stream is switched on and the stream has started. With "expected" starting at "start", the
    // rounds expect start + 0, start + 1 and start + 2.
    struct Case
    {
        bool recordWhenStreaming;
        bool streamingStarted;
        int toasts;
    } cases[] = {{true, true, 0}, {false, true, 1}, {true, false, 1}};
    int expected = start;
    for (const Case &c : cases) {
        config_set_bool(globalConfig, "BasicWindow", "RecordWhenStreaming", c.recordWhenStreaming);
        basic->includeHidenAudioToast(c.streamingStarted);
        expected += c.toasts;
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->getToastMessageCount() == expected; }, 2000));
        // In the round that adds no toast the wait above succeeds at once, so it proves nothing by
        // itself. After this pause the second comparison catches a toast that came late.
        QTest::qWait(50);
        EXPECT_EQ(frame->getToastMessageCount(), expected);
    }
    screenshot("hidden_audio_toast");
    // The flag sits in the private settings of "Back", not in a local object, so it is taken back
    // once the test is done with it.
    rir_data_set_bool(priv, "mixer_hidden", false);
}

// A recording start names the hidden mixer audio first, then the monitored audio.
TEST_F(ProductSources, ARecordingStartToastsHiddenAudioBeforeMonitoredAudio)
{
    // A static initialised by a lambda runs once per process, so the log is set up a single time
    // even if the test is repeated.
    static const bool logging = [] { return vex_log_init("p", "", "k", "", "2.0.2.271", "test", "sources"); }();
    Q_UNUSED(logging);
    static rir_source_info microphone{};
    // The type is registered once per process for the same reason. The record is static because
    // sources of this type refer to it after the registration.
    static const bool registered = [] {
        microphone.id = "sources_test_monitored_microphone";
        microphone.type = RIR_SOURCE_TYPE_INPUT;
        microphone.output_flags = RIR_SOURCE_AUDIO;
        microphone.get_name = [](void *) { return "Monitored microphone"; };
        microphone.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        microphone.destroy = [](void *data) { delete static_cast<int *>(data); };
        rir_register_source(&microphone);
        return true;
    }();
    Q_UNUSED(registered);
    RIRSourceAutoRelease mic(rir_source_create(microphone.id, "Monitored mic", nullptr, nullptr));
    ASSERT_TRUE(mic);
    // One source causes both toasts: monitoring brings up the monitored-audio notice, and
    // "mixer_hidden" below brings up the hidden-audio one. Using the same source leaves the order
    // of the toasts to the recording start and not to the order of sources.
    rir_source_set_monitoring_type(mic, RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);
    RIRData priv = vex_get_source_private_setting(mic.Get());
    ASSERT_TRUE(priv);
    rir_data_set_bool(priv, "mixer_hidden", true);
    config_set_bool(GetGlobalConfig(), "BasicWindow", "RecordWhenStreaming", false);

    vex::test::LogLines logs;
    logs.clear(); // no toast line of an earlier test arrives later among this one's
    // Declared after "logs" and therefore run before "logs" is destroyed, so the log handler is
    // reset while the collector still exists. It also runs when an ASSERT leaves the test early.
    const auto restoreLog = qScopeGuard([] { vex_reset_log_handler(); });
    basic->StartRecording();
    // Toasts are found by their log lines, which consist of this prefix and the translated text.
    // The log keeps the order in which they were raised, and that order is what the test is about.
    const QString hidden = QStringLiteral("a new toast message:") + QTStr("hide.audio.toast");
    const QString monitored = QStringLiteral("a new toast message:") + QTStr("living.rec.has.monitor");
    const auto toasts = [] { return vex::test::LogLines::matching(QStringLiteral("a new toast message:")); };
    const bool both = QTest::qWaitFor(
        [&] {
            const QStringList seen = toasts();
            return !seen.filter(hidden).isEmpty() && !seen.filter(monitored).isEmpty();
        },
        30000);
    // Stopped before the result is asserted, because a failed ASSERT returns at once and would
    // leave the recording running.
    basic->StopRecording();
    ASSERT_TRUE(both) << toasts().join('\n').toStdString();
    const QStringList seen = toasts();
    // Each index is the first line with that toast, so a repeated toast can't change the outcome.
    // Both are found by now, as the ASSERT above saw to it; otherwise a -1 for the hidden toast
    // would pass the comparison.
    int hiddenAt = -1, monitoredAt = -1;
    for (int i = 0; i < seen.size(); ++i) {
        if (hiddenAt < 0 && seen[i].contains(hidden))
            hiddenAt = i;
        if (monitoredAt < 0 && seen[i].contains(monitored))
            monitoredAt = i;
    }
    EXPECT_LT(hiddenAt, monitoredAt) << seen.join('\n').toStdString();
    screenshot("recording_start_audio_toasts");
    // Stopping takes effect some time after the call. The test waits for the end here so that the
    // microphone isn't released and the window isn't taken down under a running recording.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->IsRecordingActive(); }, 30000));
}

// A recording started while monitored audio plays (as a library song plays) shows the monitoring
// notice on the screen, counts it on the Notice button and lists it in the Notice window.
TEST_F(ProductSources, TheMonitoringNoticeOfARecordingShowsAndIsListed)
{
    static rir_source_info song{};
    static const bool registered = [] {
        song.id = "sources_test_monitored_song";
        song.type = RIR_SOURCE_TYPE_INPUT;
        song.output_flags = RIR_SOURCE_AUDIO;
        song.get_name = [](void *) { return "Monitored song"; };
        song.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        song.destroy = [](void *data) { delete static_cast<int *>(data); };
        rir_register_source(&song);
        return true;
    }();
    Q_UNUSED(registered);
    RIRSourceAutoRelease music(rir_source_create(song.id, "Song", nullptr, nullptr));
    ASSERT_TRUE(music);
    rir_source_set_monitoring_type(music, RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);
    config_set_bool(GetGlobalConfig(), "BasicWindow", "RecordWhenStreaming", false);

    const QString notice = QTStr("living.rec.has.monitor");
    basic->StartRecording();
    // The text is first looked for among the toasts the frame has taken in, and afterwards in the
    // popup. A failure thus tells whether the notice was never raised or was raised and not shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->toastTexts().contains(notice); }, 30000))
        << frame->toastTexts().join('\n').toStdString();
    VEXToastMsgPopup *popup = frame->toastPopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->isVisible() && popup->text().contains(notice); }, 5000))
        << "the notice shows: " << popup->text().toStdString();
    screenshot("recording_monitoring_notice");
    // As the application start connects them.
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    QAbstractButton *alert = frame->sideBarButton(WindowConfigEnum::LivingMsgView);
    ASSERT_NE(alert, nullptr);
    QTest::mouseClick(alert, Qt::LeftButton);
    VEXLivingMsgView *list = frame->livingMsgView();
    ASSERT_NE(list, nullptr);
    // Being visible isn't enough, since the window has more than one page. Page 1 is the one that
    // has to be in front after the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->currentPage() == 1; }, 5000))
        << "the Notice window lists the notice: shown " << list->isVisible() << ", page " << list->currentPage() << ", "
        << list->messageCount() << " messages";
    EXPECT_GE(list->messageCount(), 1);
    screenshot("recording_monitoring_notice_listed");
    basic->StopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->IsRecordingActive(); }, 30000));
}

// A recording started while the Music window stands over the content's top-right corner: the
// monitoring notice shows above that window on the screen, and the Notice window lists it.
TEST_F(ProductSources, TheMonitoringNoticeShowsAboveTheOpenMusicWindow)
{
    static rir_source_info song{};
    static const bool registered = [] {
        song.id = "sources_test_music_window_song";
        song.type = RIR_SOURCE_TYPE_INPUT;
        song.output_flags = RIR_SOURCE_AUDIO;
        song.get_name = [](void *) { return "Music window song"; };
        song.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        song.destroy = [](void *data) { delete static_cast<int *>(data); };
        rir_register_source(&song);
        return true;
    }();
    Q_UNUSED(registered);
    config_set_bool(GetGlobalConfig(), "BasicWindow", "RecordWhenStreaming", false);
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    // Finds the window by its class name through Qt's meta-object data, so the test doesn't need
    // the class's header. It returns null while no such window is visible, which lets the caller
    // poll with it.
    const auto shownWindowOf = [](const char *className) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits(className) && window->isVisible())
                return window;
        return static_cast<QWidget *>(nullptr);
    };
    // The topmost widget at a point of the screen, as the X server stacks the windows.
    const auto onTop = [](QWidget *window, QWidget *over) {
        // The test looks at one point, the middle of the window. The topmost widget there has to
        // be the window or one of its children, and the other window's frame has to cover the same
        // point. Without that last condition, two windows standing side by side would pass as one
        // above the other.
        const QPoint centre = window->mapToGlobal(window->rect().center());
        QWidget *top = QApplication::widgetAt(centre);
        return top && (top == window || window->isAncestorOf(top)) && over->frameGeometry().contains(centre);
    };

    QAbstractButton *musicButton = frame->sideBarButton(WindowConfigEnum::BgmConfig);
    ASSERT_NE(musicButton, nullptr);
    QTest::mouseClick(musicButton, Qt::LeftButton);
    QWidget *music = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (music = shownWindowOf("VEXBackgroundMusicView")) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(music));
    // Where the side-bar windows open: over the content's top-right corner, where toasts show.
    QWidget *content = frame->content();
    // Lines up the right edges: in a content area 1000 wide, a window 300 wide would start at x =
    // 700. The overlap with the toast is what makes the stacking check below possible.
    music->move(content->mapToGlobal(QPoint(content->width() - music->width(), 0)));
    QTest::qWait(200);

    RIRSourceAutoRelease playing(rir_source_create(song.id, "Music window song", nullptr, nullptr));
    ASSERT_TRUE(playing);
    rir_source_set_monitoring_type(playing, RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);
    const QString notice = QTStr("living.rec.has.monitor");
    basic->StartRecording();
    // Stops the recording however the test ends, including the ASSERTs further down. It is
    // declared after "playing", so it runs first and the monitored source is still there while the
    // recording winds down.
    const auto stop = qScopeGuard([&] {
        basic->StopRecording();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !basic->IsRecordingActive(); }, 30000));
    });
    VEXToastMsgPopup *popup = frame->toastPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible() && popup->text().contains(notice); }, 30000))
        << frame->toastTexts().join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->windowHandle() ? popup->window() : popup, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return onTop(popup, music); }, 3000))
        << "the notice is drawn above the Music window, not under it: the notice at "
        << QDebug::toString(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size())).toStdString() << ", the window at "
        << QDebug::toString(music->frameGeometry()).toStdString() << ", on top there "
        << (QApplication::widgetAt(popup->mapToGlobal(popup->rect().center()))
                ? QApplication::widgetAt(popup->mapToGlobal(popup->rect().center()))->metaObject()->className()
                : "nothing");
    screenshot("recording_monitoring_notice_over_music");

    QAbstractButton *alert = frame->sideBarButton(WindowConfigEnum::LivingMsgView);
    ASSERT_NE(alert, nullptr);
    QTest::mouseClick(alert, Qt::LeftButton);
    VEXLivingMsgView *list = frame->livingMsgView();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->currentPage() == 1; }, 5000))
        << "the Notice window lists the notice: shown " << list->isVisible() << ", page " << list->currentPage();
    EXPECT_GE(list->messageCount(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return onTop(list, music); }, 3000)) << "the Notice window is in front";
    screenshot("recording_monitoring_notice_listed_over_music");

    // Closed and opened again after the main window came forward (as a window opened at start,
    // before the main window, is): the Notice window shows in front of the main window.
    QTest::mouseClick(alert, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 3000));
    // Puts the main window on top while the Notice window is hidden. Otherwise the Notice window
    // might end up in front just because nothing had changed the order.
    frame->window()->raise();
    QTest::qWait(300);
    QTest::mouseClick(alert, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 3000));
    // Placed over the content again, because the stacking check needs the middle of the Notice
    // window to lie within the main window's frame.
    list->move(content->mapToGlobal(QPoint(content->width() - list->width(), 0)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return onTop(list, frame->window()); }, 3000))
        << "the Notice window shown again stands in front of the main window";
    screenshot("recording_monitoring_notice_shown_again");
}

// The core's signals from a plug-in's thread are handled on the main thread:
// a filter added or removed refreshes the Edit menu, a created source is
// announced as finished with its address, and a codec in use goes out as the
// codec analytics record.
TEST_F(ProductSources, TheCoresSignalsFromAPlugInThreadAreHandledOnTheMainThread)
{
    static rir_source_info shade{};
    static const bool registered = [] {
        shade.id = "sources_test_shade_filter";
        shade.type = RIR_SOURCE_TYPE_FILTER;
        shade.output_flags = RIR_SOURCE_VIDEO;
        shade.get_name = [](void *) { return "Shade"; };
        shade.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        shade.destroy = [](void *data) { delete static_cast<int *>(data); };
        shade.video_render = [](void *, gs_effect_t *) {};
        rir_register_source(&shade);
        return true;
    }();
    Q_UNUSED(registered);
    QThread *mainThread = QCoreApplication::instance()->thread();
    // Runs the work on a fresh thread and waits for its end, so the work can use the test's
    // variables by reference. The main thread is blocked meanwhile, so anything queued for it is
    // handled in a later wait. The work must not itself wait for the main thread, or both would
    // hang.
    const auto onPlugInThread = [](const std::function<void()> &work) { std::thread(work).join(); };

    // Back chosen in the source list: copying filters follows its filter count.
    SourceTree *list = basic->Ui()->sources;
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 1; }, 5000));
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    QAction *copyFilters = basic->Ui()->actionCopyFilters;
    // Sets the starting point: the selected source has no filters, so copying them is disabled.
    // Later the test doesn't call this itself, so a change of the action has to come from the
    // core's signal.
    basic->UpdateEditMenu();
    ASSERT_FALSE(copyFilters->isEnabled());
    RIRSource back = vex_get_source_by_name("Back");
    // Created as a private source and held here, so the filter outlives its removal from "Back"
    // and is released at the end of the test.
    RIRSourceAutoRelease filter(rir_source_create_private(shade.id, "Shade", nullptr));
    ASSERT_TRUE(filter);
    onPlugInThread([&] { rir_source_filter_add(back.Get(), filter.Get()); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return copyFilters->isEnabled(); }, 5000)) << "filter added";
    onPlugInThread([&] { rir_source_filter_remove(back.Get(), filter.Get()); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !copyFilters->isEnabled(); }, 5000)) << "filter removed";

    // Collects what the signal's callback sees. The lock is needed because the callback could run
    // on another thread, which is exactly what "elsewhere" would show. Once set, "elsewhere" stays
    // set, so a later call on the main thread can't cover up an earlier one.
    struct Finished
    {
        std::mutex lock;
        QList<void *> addresses;
        bool elsewhere = false;
        QThread *main = nullptr;
    } finished;
    finished.main = mainThread;
    // Declares the signal so that the connect below has something to attach to.
    signal_handler_add(rir_get_signal_handler(), "void source_create_finished(int source_address)");
    const auto onFinished = [](void *data, calldata_t *params) {
        auto *seen = static_cast<Finished *>(data);
        std::lock_guard lock(seen->lock);
        seen->addresses.append(calldata_ptr(params, "source_address"));
        seen->elsewhere = seen->elsewhere || QThread::currentThread() != seen->main;
    };
    signal_handler_connect(rir_get_signal_handler(), "source_create_finished", onFinished, &finished);
    rir_source_t *made = nullptr;
    // The creation runs on the other thread, including the entry in the fixture's list. The join
    // inside onPlugInThread makes both that entry and "made" visible to the main thread before
    // they are read.
    onPlugInThread([&] { made = createSource("color_source_v3", "Made on a plug-in thread"); });
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(finished.lock);
            return finished.addresses.contains(made);
        },
        5000));
    // Disconnected with the same function and data pointer as in the connect. This has to happen
    // before "finished" goes out of scope, because the signal handler lives on after this test.
    signal_handler_disconnect(rir_get_signal_handler(), "source_create_finished", onFinished, &finished);
    EXPECT_FALSE(finished.elsewhere) << "announced on the main thread";

    QList<QPair<QString, QVariantMap>> records;
    bool recordedElsewhere = false;
    // Takes the place of the upload, so the record ends up in a local list. The list has no lock
    // because the callback is expected on the main thread, and the flag tells if it wasn't. The
    // uploader is cleared after the wait, before these variables are gone.
    VEXPlatformApi::instance()->setRecordUploader([&](const QString &path, const QVariantMap &fields) {
        records.append({path, fields});
        recordedElsewhere = recordedElsewhere || QThread::currentThread() != mainThread;
    });
    onPlugInThread([] {
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_string(&cd, "codec", "hevc");
        calldata_set_string(&cd, "encodeDecode", "decode");
        calldata_set_bool(&cd, "hw", true);
        signal_handler_signal(rir_get_signal_handler(), "analog_codec_notify", &cd);
        calldata_free(&cd);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !records.isEmpty(); }, 5000));
    VEXPlatformApi::instance()->setRecordUploader({});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.front().first, QStringLiteral("/vexilpc/license/codec"));
    EXPECT_EQ(records.front().second, (QVariantMap{{QStringLiteral("codec"), QStringLiteral("hevc")},
                                                   {QStringLiteral("encodeDecode"), QStringLiteral("decode")},
                                                   {QStringLiteral("hw"), true}}));
    EXPECT_FALSE(recordedElsewhere);
}

TEST_F(ProductSources, RemovingASceneClosesThePropertiesAndFiltersWindowsOfWhatItShows)
{
    // The three sources are shared by all rounds and held by the fixture, so removing a scene
    // doesn't destroy them. Any window that closes does so because of the removed scene and not
    // because its source is gone.
    rir_source_t *plain = createSource("color_source", "Plain");
    rir_source_t *member = createSource("color_source", "Member");
    rir_source_t *outside = createSource("color_source", "Outside");
    ASSERT_TRUE(plain && member && outside);
    struct Case
    {
        const char *name;
        rir_source_t *edited;
        bool closes;
    };
    const Case cases[] = {
        {"an item of the scene", plain, true},
        {"a member of the scene's group", member, true},
        {"a source the scene does not show", outside, false},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new number per round gives names such as "Extra 1" and "Bundle 1", so a round can't
        // find the scene or group of the round before.
        const QByteArray sceneName = "Extra " + QByteArray::number(++round);
        rir_scene_t *scene = rir_scene_create(sceneName.constData());
        ASSERT_NE(scene, nullptr);
        rir_scene_add(scene, plain);
        rir_sceneitem_t *memberItem = rir_scene_add(scene, member);
        // Moves the member's item into a new group. The source is then no longer a direct item of
        // the scene and can be reached through the group alone, which is what the second case is
        // about.
        ASSERT_NE(rir_scene_insert_group(scene, ("Bundle " + QByteArray::number(round)).constData(), &memberItem, 1),
                  nullptr);
        // Waits until the dock lists the scene. Removed earlier, the scene might vanish before the
        // window had ever taken notice of it, and the wait for its disappearance would succeed at
        // once.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !basic->SceneDock()->FindItems(QString::fromUtf8(sceneName)).isEmpty(); }, 5000));

        basic->CreatePropertiesWindow(c.edited, 0);
        // A QPointer turns null when its window is deleted. The later checks can therefore treat a
        // deleted window and a hidden one alike as closed, without touching freed memory.
        QPointer<QWidget> properties = basic->GetPropertiesWindow();
        ASSERT_TRUE(properties);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(properties));
        basic->CreateFiltersWindow(RIRSource(c.edited));
        QPointer<QWidget> filters = basic->GetFiltersWindow();
        ASSERT_TRUE(filters);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(filters));

        rir_source_t *sceneSource = rir_scene_get_source(scene);
        // Removal makes the scene disappear from the window, and the release then gives up the
        // reference that came from creating the scene.
        rir_source_remove(sceneSource);
        rir_source_release(sceneSource);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return basic->SceneDock()->FindItems(QString::fromUtf8(sceneName)).isEmpty(); }, 5000));
        // Leaves time for windows to close after the scene has left the dock. For the source
        // outside the scene, this wait is what gives the expected "still open" its weight.
        QTest::qWait(200);
        const auto open = [](const QPointer<QWidget> &window) { return window && window->isVisible(); };
        EXPECT_EQ(open(properties), !c.closes);
        EXPECT_EQ(open(filters), !c.closes);
        // In the third case both windows are still open. They are closed here, and the wait below
        // makes sure that the next round starts without leftovers.
        if (properties)
            properties->close();
        if (filters)
            filters->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !open(properties) && !open(filters); }, 5000));
    }
}

} // namespace

// A chat page that changed its own size asks (message 13, sub code 4) and its
// open size window follows, live or not.
TEST_F(ProductSources, AChatSourceAskingForItsSizeResizesItsSizeWindow)
{
    rir_source_t *chat = createSource("vexil_chatv2_source", "Sized chat");
    ASSERT_NE(chat, nullptr);
    RIRSourceAutoRelease current(basic->GetCurrentScene());
    rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(current), chat);
    ASSERT_NE(item, nullptr);
    rir_sceneitem_select(item, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetCurrentSceneItem() == item; }, 5000));
    // The source row's size button opens the window at the page's size.
    basic->OnResizeCTClicked();
    QWidget *window = basic->ChatSizeWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && window->size() == QSize(360, 650); }, 5000))
        << window->width() << "x" << window->height();

    {
        std::lock_guard lock(g_recordsLock);
        // Plays the part of a page that has changed its own size. The new size is in place before
        // the notification, because the window asks for it when it handles the message.
        g_pageSizes["Sized chat"] = QSize(420, 300);
    }
    vex_source_send_notify(chat, 13, 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(420, 300); }, 5000))
        << window->width() << "x" << window->height();
    QTest::qWait(100);
    {
        std::lock_guard lock(g_recordsLock);
        // Had the window sent another size back to the page, recordParams would have stored it
        // over this entry. The pause before the check leaves time for such a write.
        EXPECT_EQ(g_pageSizes.value("Sized chat"), QSize(420, 300)) << "the page's own size is not written back";
    }
    window->hide();
}

// Another collection loading (product event 19, as the collection switch raises
// it) closes the interaction window of every browser source.
TEST_F(ProductSources, ACollectionLoadHidesEveryInteractionWindow)
{
    rir_source_t *first = createSource("browser_source", "Page one");
    rir_source_t *second = createSource("browser_source", "Page two");
    ASSERT_TRUE(first && second);
    // The event is handed straight to the frontend interface, so no second collection has to be
    // set up. The records are read right after the call without a wait, so the pages must be told
    // before it returns.
    basic->getApi()->on_event(vex_frontend_event(19), {});
    for (const char *name : {"Page one", "Page two"}) {
        const QList<QJsonObject> records = recordsOf(QString::fromLatin1(name));
        ASSERT_FALSE(records.isEmpty()) << name;
        // These records carry a "method" instead of a "type". They have no width either, so
        // recordParams files them as messages. The method name is compared exactly as the page
        // receives it.
        EXPECT_EQ(records.last().value("method").toString(), "HideInterct") << name;
    }
}

// A business-service account's chat page is told of the service's logo; others are not.
TEST_F(ProductSources, ABusinessAccountsChatPageGetsThePlatformIcons)
{
    rir_source_t *chat = createSource("vexil_chatv2_source", "Business chat");
    ASSERT_NE(chat, nullptr);
    // The account with a service comes first and the empty name second, so the second round also
    // shows that the icons go away again and aren't left over from the earlier settings.
    for (const char *service : {"Acme", ""}) {
        SCOPED_TRACE(service);
        VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{{"OCP_service_name", service}});
        const QList<QJsonObject> records = notifyAndWait(chat, 13, 1);
        ASSERT_FALSE(records.isEmpty());
        const QJsonObject data = records.last().value("data").toObject();
        EXPECT_EQ(data.contains("platformIcons"), *service != '\0');
        if (*service) {
            EXPECT_TRUE(data.value("platformIcons").toString().startsWith("ocp="))
                << data.value("platformIcons").toString().toStdString();
        }
    }
    // The user info is shared by the whole process, so the login set here is emptied for the tests
    // that follow.
    VEXLoginUserInfo::getInstance()->setUserData(QJsonObject());
}

// A browser source's context bar shows the refresh button with its picture, as the
// main window's "SourceToolBar" style sheet draws it.
TEST_F(ProductSources, TheBrowserContextBarShowsItsRefreshPicture)
{
    // Checked first so that a picture missing from the resources fails here and isn't mistaken for
    // a drawing problem further down.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/resource/images/wizard/ic-reroad-normal.svg")));
    rir_source_t *page = createSource("browser_source", "Refreshable page");
    ASSERT_NE(page, nullptr);
    RIRSourceAutoRelease current(basic->GetCurrentScene());
    rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(current), page);
    ASSERT_NE(item, nullptr);
    basic->Ui()->contextContainer->setVisible(true);
    rir_sceneitem_select(item, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetCurrentSceneItem() == item; }, 5000));
    basic->UpdateContextBar(true);
    QPushButton *refresh = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on every try, since updating the context bar may replace the toolbar
            // and with it the button.
            refresh = basic->Ui()->contextContainer->findChild<QPushButton *>(QStringLiteral("refresh"));
            return refresh && refresh->isVisible();
        },
        5000));
    // The sheet's size: 18 px of picture and its padding.
    EXPECT_EQ(refresh->size(), QSize(30, 30));
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_browser_context_bar"), 0);
    // The place is given in screen coordinates and used directly to cut the button out of the
    // screen picture. This fits as long as the primary screen starts at 0, 0 and one unit is one
    // pixel.
    const QRect place(refresh->mapToGlobal(QPoint(0, 0)), refresh->size());
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage button = screen.copy(place);
    ASSERT_FALSE(button.isNull());
    const QRgb background = qRgb(0x44, 0x44, 0x44);
    int drawn = 0;
    int filled = 0;
    for (int y = 0; y < button.height(); ++y) {
        for (int x = 0; x < button.width(); ++x) {
            // Sets the alpha byte, so that the comparison with the background, which qRgb makes
            // opaque, depends on the colour alone.
            const QRgb pixel = button.pixel(x, y) | 0xff000000u;
            filled += pixel == background;
            // The picture's light strokes on the dark button.
            drawn += qGray(pixel) > 0x80;
        }
    }
    EXPECT_GT(filled, button.width() * button.height() / 2) << "the button's own background";
    EXPECT_GT(drawn, 10) << "the refresh picture is drawn, not a blank square";
    // The item was added to the fixture's current scene, so it is taken out again by the test that
    // put it there.
    rir_sceneitem_remove(item);
}

// The device toolbars and the media controls of the context bar take the sizes of the
// window's "SourceToolBar" sheet and the controls' own "MediaControls" sheet.
TEST_F(ProductSources, TheContextBarsDeviceAndMediaToolbarsTakeTheirSheetsSizes)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/resource/css/MediaControls.css")));
    for (const char *icon : {"play", "pause", "previous", "next", "stop"})
        for (const char *form : {"normal", "over", "disable"})
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/resource/images/toolbar/ic-toolbar-%1-%2.svg")
                                          .arg(QLatin1String(icon), QLatin1String(form))))
                << icon << " " << form;
    RIRSourceAutoRelease current(basic->GetCurrentScene());
    basic->Ui()->contextContainer->setVisible(true);
    // Creates a source, adds it to the current scene, selects it and has the context bar rebuilt
    // for it. A source that can't be created or doesn't become the current item gives null. The
    // caller removes the returned item before it shows the next toolbar.
    const auto showToolbarOf = [&](const char *id, const char *name) -> rir_sceneitem_t * {
        rir_source_t *source = createSource(id, name);
        if (!source)
            return nullptr;
        rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(current), source);
        rir_sceneitem_select(item, true);
        if (!QTest::qWaitFor([&] { return basic->GetCurrentSceneItem() == item; }, 5000))
            return nullptr;
        basic->UpdateContextBar(true);
        return item;
    };
    // Waits up to five seconds for the named widget to exist and be visible. If it exists but
    // stays hidden the result is null, so callers can't go on to measure a widget that isn't laid
    // out.
    const auto shown = [&](const char *name) -> QWidget * {
        QWidget *widget = nullptr;
        const bool visible = QTest::qWaitFor(
            [&] {
                widget = basic->Ui()->contextContainer->findChild<QWidget *>(QLatin1String(name));
                return widget && widget->isVisible();
            },
            5000);
        return visible ? widget : nullptr;
    };

    rir_sceneitem_t *microphone = showToolbarOf("pulse_input_capture", "Microphone");
    ASSERT_NE(microphone, nullptr);
    auto *device = qobject_cast<QComboBox *>(shown("device"));
    ASSERT_NE(device, nullptr);
    // The sheet fixes the height and bounds the width (its sizes are those of the content).
    EXPECT_EQ(device->minimumHeight(), device->maximumHeight());
    EXPECT_EQ(device->height(), device->minimumHeight());
    EXPECT_GE(device->height(), 30);
    EXPECT_LT(device->maximumWidth(), 600) << "the sheet's bound, not the form's";
    EXPECT_GE(device->width(), device->minimumWidth());
    EXPECT_LE(device->width(), device->maximumWidth());
    EXPECT_EQ(device->font().pixelSize(), 12);
    QWidget *label = shown("deviceLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xba, 0xba, 0xba));
    EXPECT_EQ(label->font().pixelSize(), 12);
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_device_context_bar"), 0);
    // Removed before the camera is added, so the toolbar found next can't be the microphone's.
    rir_sceneitem_remove(microphone);

    rir_sceneitem_t *camera = showToolbarOf("dshow_input", "Camera");
    ASSERT_NE(camera, nullptr);
    QWidget *activate = shown("activateButton");
    ASSERT_NE(activate, nullptr);
    EXPECT_EQ(activate->minimumSize(), activate->maximumSize()) << "the sheet fixes its size";
    EXPECT_EQ(activate->size(), activate->minimumSize());
    EXPECT_GE(activate->width(), 84);
    EXPECT_GE(activate->height(), 30);
    EXPECT_EQ(activate->font().pixelSize(), 12);
    rir_sceneitem_remove(camera);

    rir_sceneitem_t *media = showToolbarOf("test_media_source", "Clip");
    ASSERT_NE(media, nullptr);
    for (const char *name : {"playPauseButton", "previousButton", "stopButton", "nextButton"}) {
        QWidget *button = shown(name);
        ASSERT_NE(button, nullptr) << name;
        // The picture area is 28 px and the padding adds 1 px on each side, so 28 + 2 = 30 in both
        // directions.
        EXPECT_EQ(button->size(), QSize(30, 30)) << name << ": 28 px and 1 px of padding";
    }
    EXPECT_EQ(shown("playPauseButton")->property("themeID").toString(), "restartIcon") << "no media yet";
    // Each button shows its own picture by its "themeID".
    const QImage stop = shown("stopButton")->grab().toImage();
    EXPECT_NE(stop, shown("nextButton")->grab().toImage());
    EXPECT_NE(stop, shown("previousButton")->grab().toImage());
    EXPECT_NE(shown("nextButton")->grab().toImage(), shown("playPauseButton")->grab().toImage());
    for (const char *name : {"timerLabel", "label", "durationLabel"}) {
        QWidget *time = shown(name);
        ASSERT_NE(time, nullptr) << name;
        EXPECT_EQ(time->palette().color(QPalette::WindowText), QColor(0xba, 0xba, 0xba)) << name;
        EXPECT_EQ(time->font().pixelSize(), 12) << name;
    }
    EXPECT_EQ(shown("durationLabel")->contentsMargins().right(), 11);
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_media_context_bar"), 0);
    rir_sceneitem_remove(media);
}
