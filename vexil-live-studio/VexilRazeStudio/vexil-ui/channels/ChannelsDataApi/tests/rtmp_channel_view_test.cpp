// The custom server editor, driven as a user would: the form follows the
// chosen or typed destination, Save follows the validity rule, duplicate
// names and addresses typed as keys are refused, pasting a full address into
// the key field keeps only the key (and never logs it), and an edited record
// changes only its own channel, whose secrets the store keeps out of its file.
#include "platform-test-support.h"

#include <RIRApp.h>
#include <global-config.h>
#include <global-vars.h>
#include <rir-app-text.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXChannelDataAPI.h>
#include <VEXRtmpChannelView.h>
#include <VEXSyncServerManager.h>
#include <app-constants.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>
#include <vex-test-files.h>
#include <vex_channel_const.h>

#include <rir/config-file.h>
#include <rir/rir.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vex::test;

namespace {

// Collects the links the help button would open. It has to be a QObject with a slot, because the
// URL handler is called by method name through Qt's meta-object system. That is also why the
// generated moc file is included at the end.
class Opened : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The name is part of the contract: setUrlHandler finds this slot through the string "open",
    // so renaming one without the other breaks the help link test at run time, not at compile
    // time.
    void open(const QUrl &url) { urls << url; }
};

// The set-up and the imitated restart both take the path from here, so the second opening reads
// the very file the first one worked on.
QString configPath()
{
    return QDir::home().filePath(QStringLiteral("global.ini"));
}

// The library, the log and the preset sources live for the whole suite, while the configuration is
// opened and closed around each test. The channel store is a singleton that outlives a test, so
// TearDown has to empty it.
class RtmpChannelView : public ::testing::Test
{
protected:
    // The start-up requests' Twitch ingest list; empty: librir's list serves.
    static VEXChannelDataAPI::ServerList &twitchIngests()
    {
        // A function-local static handed out by reference: a test assigns to it directly, and the
        // source callback registered in SetUpTestSuite returns its content at the moment it is
        // called.
        static VEXChannelDataAPI::ServerList list;
        return list;
    }

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "rtmp-channel");
        // Both sources are callbacks, not fixed lists, so a test can change the ingests after the
        // suite has started and the next request sees the new ones.
        VEXChannelDataAPI::setRtmpPresetSources(
            [] { return VEXSyncServerManager::instance()->getRtmpDestinationList(); }, [] { return twitchIngests(); });
    }
    static void TearDownTestSuite()
    {
        // Empty callbacks replace the lambdas before the log and the library are shut down.
        VEXChannelDataAPI::setRtmpPresetSources({}, {});
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override { openConfig(); }
    void TearDown() override
    {
        // The list is static, so ingests left by one test would otherwise appear in the Twitch
        // preset of the next one.
        twitchIngests().clear();
        store->clearAll();
        // The global pointer is cleared before the configuration behind it is closed, so nothing
        // can reach the closed object through it.
        SetGlobalConfig(nullptr);
        config_close(config);
    }

    // The global configuration as a fresh start reads it from its file.
    void openConfig()
    {
        // A failed ASSERT leaves this helper at once, so a configuration that could not be opened
        // is not published as the global one.
        ASSERT_EQ(config_open(&config, configPath().toUtf8().constData(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
        vex_user_config_defaults(config);
        // Published last, after the defaults are in place, so a dialog opened later finds a value
        // even for an option the file does not hold.
        SetGlobalConfig(config);
    }

    // Looks a child up by type and object name at any depth below the view. The check is an EXPECT
    // because ASSERT macros need a function returning void; a missing name is reported with the
    // failure.
    template <typename T> static T *child(QWidget *view, const char *name)
    {
        T *found = view->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QLineEdit *edit(QWidget *view, const char *name) { return child<QLineEdit>(view, name); }
    static QPushButton *save(QWidget *view) { return child<QPushButton>(view, "SaveBtn"); }

    // Selects by the entry's data, not by its visible text, so the tests do not depend on wording
    // or order. An unknown value gives index -1 and ends the helper before the selection is
    // touched.
    static void choose(QWidget *view, const QString &data)
    {
        auto *platforms = child<QComboBox>(view, "PlatformCombbox");
        const int index = platforms->findData(data);
        ASSERT_GE(index, 0) << data.toStdString();
        platforms->setCurrentIndex(index);
    }
    // Types into the field as a user does, then lets the queued checks run.
    static void type(QWidget *view, const char *field, const QString &value)
    {
        QLineEdit *line = edit(view, field);
        line->setFocus();
        // Select all plus Backspace empties the field through key events, so the editor sees the
        // deletion as user input. An empty value therefore simply clears the field.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, value);
        QCoreApplication::processEvents();
    }

    // An empty record opens the dialog for adding a channel, a filled one for editing it. The
    // caller owns the dialog, which is shown without exec, so the test keeps control while it is
    // open.
    static std::unique_ptr<VEXRtmpChannelView> open(const QVariantMap &record = {})
    {
        auto view = std::make_unique<VEXRtmpChannelView>(record);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Keyboard focus belongs to the active window; without waiting for activation, the focus
        // and key steps of the tests could miss their fields.
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QCoreApplication::processEvents();
        return view;
    }

    // One shared instance for the whole process. The pointer is fetched anew for each test, but
    // the channels behind it are the same.
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    config_t *config = nullptr;
};

TEST_F(RtmpChannelView, AddingAnSrtChannelFollowsTheChoiceAndSavesItsDataType)
{
    auto view = open();
    auto *platforms = child<QComboBox>(view.get(), "PlatformCombbox");
    EXPECT_EQ(platforms->currentIndex(), 0) << "the placeholder";
    // Until a kind is chosen the address cannot be typed. The key field does take input at this
    // stage, which the next test relies on.
    EXPECT_FALSE(edit(view.get(), "RTMPUrlEdit")->isEnabled());
    EXPECT_FALSE(save(view.get())->isEnabled());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Channels.RTMPadd.titlebar"));
    saveScreenshot(view.get(), QStringLiteral("rtmp_channel_add_empty"));

    choose(view.get(), QStringLiteral("Channels.UserInputSRT"));
    EXPECT_TRUE(edit(view.get(), "RTMPUrlEdit")->isEnabled());
    // Choosing a kind fills in a name, so the address is the one thing still to type before Save
    // becomes available for SRT.
    EXPECT_EQ(edit(view.get(), "NameEdit")->text(), QStringLiteral("Custom SRT"));
    type(view.get(), "RTMPUrlEdit", QStringLiteral("srt://127.0.0.1:9000?streamid=a"));
    EXPECT_TRUE(save(view.get())->isEnabled()) << "the key may stay empty";
    // A required field shows its label wrapped in markup with a star. SRT works without a key, so
    // the label has to equal the bare text key exactly.
    EXPECT_EQ(child<QLabel>(view.get(), "StreamKeyLabel")->text(), QStringLiteral("setting.channel.rtmp.streamkey"))
        << "no required mark";
    EXPECT_FALSE(child<QPushButton>(view.get(), "OpenLink")->isVisible());
    EXPECT_TRUE(child<QWidget>(view.get(), "EditAreaFrame")->isVisible());
    type(view.get(), "UserIDEdit", QStringLiteral("user"));
    type(view.get(), "UserPasswordEdit", QStringLiteral("pass-word"));
    saveScreenshot(view.get(), QStringLiteral("rtmp_channel_add_srt"));

    // The result is built from the fields as they stand, so it can be read before the dialog is
    // accepted.
    const QVariantMap result = view->SaveResult();
    // The value 4 is kDataTypeSrt; RTMP would give 3 and RIST 5.
    EXPECT_EQ(result.value(channel_data::g_data_type).toInt(), 4);
    EXPECT_EQ(result.value(channel_data::g_channelName).toString(), QStringLiteral("Custom SRT"));
    EXPECT_EQ(result.value(channel_data::g_channelRtmpUrl).toString(),
              QStringLiteral("srt://127.0.0.1:9000?streamid=a"));
    EXPECT_EQ(result.value(channel_data::g_password).toString(), QStringLiteral("pass-word"));
    QTest::mouseClick(save(view.get()), Qt::LeftButton);
    EXPECT_EQ(view->result(), QDialog::Accepted);
}

// The key typed before the address kind is chosen stays; the name the choice fills in is replaced
// by what the user types after clicking into it.
TEST_F(RtmpChannelView, AChosenKindKeepsTheTypedKeyAndTypingReplacesTheFilledInName)
{
    auto view = open();
    type(view.get(), "StreamKeyEdit", QStringLiteral("walk-key"));
    choose(view.get(), QStringLiteral("Channels.UserInputRTMP"));
    EXPECT_EQ(edit(view.get(), "StreamKeyEdit")->text(), QStringLiteral("walk-key"));
    QLineEdit *name = edit(view.get(), "NameEdit");
    ASSERT_EQ(name->text(), QStringLiteral("Custom RTMP"));
    view->activateWindow();
    // The click lands four pixels inside the right edge, past the short name, where a plain click
    // would put the cursor at the end. The filled-in text must be selected instead: appended
    // letters would give "Custom RTMPLocal ing", cut at 20 characters.
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() - 4, name->height() / 2));
    // Lets whatever the click queued run before the first letter arrives, as it would for a real
    // user.
    QCoreApplication::processEvents();
    QTest::keyClicks(name, QStringLiteral("Local ingest"));
    QCoreApplication::processEvents();
    EXPECT_EQ(name->text(), QStringLiteral("Local ingest"));
    saveScreenshot(view.get(), QStringLiteral("rtmp_channel_add_name_replaced"));
}

TEST_F(RtmpChannelView, SaveFollowsTheAddressRulesOfEachKindAndSrtAndRistNeedTheirExactScheme)
{
    struct Case
    {
        const char *entry;
        const char *url;
        const char *key;
        bool valid;
    };
    const Case cases[] = {
        {"Channels.UserInputSRT", "sr://host", "", false},
        {"Channels.UserInputSRT", "SRT://host:1", "", true},
        {"Channels.UserInputSRT", "rtmp://host/app", "", false},
        {"Channels.UserInputRIST", "ris://host", "", false},
        {"Channels.UserInputRIST", "rist://127.0.0.1:5000", "", true},
        {"Channels.UserInputRTMP", "rtmp://127.0.0.1/live", "", false},
        {"Channels.UserInputRTMP", "rtmp://127.0.0.1/live", "key", true},
        {"Channels.UserInputRTMP", "RTMPS://ingest.example/app", "key", true},
        {"Channels.UserInputRTMP", "rtmp://-host/app", "key", false},
        // An RTMP entry stays RTMP for an address that lacks the SRT scheme.
        {"Channels.UserInputRTMP", "sr://host", "key", false},
    };
    // Each case gets a fresh dialog, because a typed address can change the kind and that change
    // would carry over into the next case.
    for (const Case &c : cases) {
        auto view = open();
        choose(view.get(), QString::fromLatin1(c.entry));
        type(view.get(), "RTMPUrlEdit", QString::fromLatin1(c.url));
        // An empty key means the field is left untouched, so the case tests a key that was not
        // entered at all.
        if (*c.key)
            type(view.get(), "StreamKeyEdit", QString::fromLatin1(c.key));
        EXPECT_EQ(save(view.get())->isEnabled(), c.valid) << c.entry << " " << c.url;
        // Malformed input never produces a message: Save simply stays disabled.
        for (const QLabel *label : view->findChildren<QLabel *>())
            EXPECT_FALSE(label->isVisible() && (label->text().contains(QLatin1String("scheme")) ||
                                                label->text().contains(QLatin1String("srt://")) ||
                                                label->text().contains(QLatin1String("rist://"))))
                << c.url << " " << label->objectName().toStdString();
        if (QLatin1String(c.url) == QLatin1String("sr://host") &&
            QLatin1String(c.entry) == QLatin1String("Channels.UserInputSRT"))
            saveScreenshot(view.get(), QStringLiteral("rtmp_channel_srt_malformed_no_tip"));
        // None of the RTMP addresses in the table belongs to a preset or carries another kind's
        // scheme, so the mode has to stay the same for valid and invalid ones alike.
        if (QLatin1String(c.entry) == QLatin1String("Channels.UserInputRTMP")) {
            EXPECT_EQ(view->editorMode(), VEXRtmpChannelView::CustomRtmpMode) << c.url;
        }
    }
    EXPECT_FALSE(VEXRtmpChannelView::isUrlRight(QStringLiteral("^srt://\\w+"), QStringLiteral("sr://host")));
}

TEST_F(RtmpChannelView, TypingAnAddressFindsItsPresetOrKind)
{
    struct Case
    {
        const char *url;
        const char *platform; // the platform entry's data afterwards
        int mode;
        const char *name;
    };
    // The first address is in capitals to show that a preset is found regardless of case. For
    // afreecaTV the name field shows the text key "Channels.afreeca_tv", while the entry's data is
    // "afreecaTV". An ordinary host falls back to the custom kind of its scheme.
    const Case cases[] = {
        {"RTMP://A.RTMP.YOUTUBE.COM/LIVE2", "YouTube", VEXRtmpChannelView::PresetMode, "YouTube"},
        {"rtmp://rtmpmanager-freecat.afreeca.tv/app", "afreecaTV", VEXRtmpChannelView::PresetMode,
         "Channels.afreeca_tv"},
        {"rtmp://rtmp.tribu.example/live", "Channels.UserInputRTMP", VEXRtmpChannelView::CustomRtmpMode, "Custom RTMP"},
        {"rtmp://127.0.0.1:1935/live", "Channels.UserInputRTMP", VEXRtmpChannelView::CustomRtmpMode, "Custom RTMP"},
        {"srt://127.0.0.1:9000", "Channels.UserInputSRT", VEXRtmpChannelView::CustomSrtMode, "Custom SRT"},
        {"rist://127.0.0.1:5000", "Channels.UserInputRIST", VEXRtmpChannelView::CustomRistMode, "Custom RIST"},
    };
    for (const Case &c : cases) {
        auto view = open();
        // Every case starts from the RTMP entry, so landing on SRT, RIST or a preset is the effect
        // of the typed address alone.
        choose(view.get(), QStringLiteral("Channels.UserInputRTMP"));
        type(view.get(), "RTMPUrlEdit", QString::fromLatin1(c.url));
        auto *platforms = child<QComboBox>(view.get(), "PlatformCombbox");
        EXPECT_EQ(platforms->currentData().toString(), QString::fromLatin1(c.platform)) << c.url;
        EXPECT_EQ(view->editorMode(), c.mode) << c.url;
        EXPECT_EQ(edit(view.get(), "NameEdit")->text(), QString::fromLatin1(c.name)) << c.url;
        type(view.get(), "StreamKeyEdit", QStringLiteral("key"));
        const QString channelName = view->SaveResult().value(channel_data::g_channelName).toString();
        // The saved channel name identifies the platform and is not the text of the name field:
        // afreecaTV saves "afreecaTV" though the field shows "Channels.afreeca_tv". A custom mode
        // saves its fixed English name.
        EXPECT_EQ(channelName, c.mode == VEXRtmpChannelView::PresetMode       ? QString::fromLatin1(c.platform)
                               : c.mode == VEXRtmpChannelView::CustomSrtMode  ? QStringLiteral("Custom SRT")
                               : c.mode == VEXRtmpChannelView::CustomRistMode ? QStringLiteral("Custom RIST")
                                                                              : QStringLiteral("Custom RTMP"))
            << c.url;
    }

    // The YouTube preset shows its servers; choosing one writes its address.
    auto view = open();
    choose(view.get(), QStringLiteral("Channels.UserInputRTMP"));
    type(view.get(), "RTMPUrlEdit", QStringLiteral("RTMP://A.RTMP.YOUTUBE.COM/LIVE2"));
    auto *servers = child<QComboBox>(view.get(), "ServerComboBox");
    EXPECT_TRUE(servers->isVisible());
    // The next step picks index 1, so the list needs at least two servers; fewer would make the
    // comparison below meaningless.
    ASSERT_GE(servers->count(), 2);
    servers->setCurrentIndex(1);
    // The server entry's data is the address itself, and choosing the entry copies it into the
    // address field without any typing.
    EXPECT_EQ(edit(view.get(), "RTMPUrlEdit")->text(), servers->itemData(1).toString());
    type(view.get(), "StreamKeyEdit", QStringLiteral("yt-key"));
    saveScreenshot(view.get(), QStringLiteral("rtmp_channel_youtube_preset"));
    const QVariantMap result = view->SaveResult();
    EXPECT_EQ(result.value(channel_data::g_channelName).toString(), QStringLiteral("YouTube"));
    EXPECT_EQ(result.value(channel_data::g_channelRtmpUrl).toString(), servers->itemData(1).toString());
    EXPECT_FALSE(result.contains(channel_data::g_data_type)) << "a preset keeps the record's data type";

    // Typing an SRT address into the RTMP entry switches to SRT for good.
    auto switched = open();
    choose(switched.get(), QStringLiteral("Channels.UserInputRTMP"));
    type(switched.get(), "RTMPUrlEdit", QStringLiteral("srt://127.0.0.1:9000"));
    type(switched.get(), "RTMPUrlEdit", QStringLiteral("rtmp://127.0.0.1/live"));
    type(switched.get(), "StreamKeyEdit", QStringLiteral("key"));
    EXPECT_EQ(switched->editorMode(), VEXRtmpChannelView::CustomSrtMode);
    EXPECT_FALSE(save(switched.get())->isEnabled());
}

TEST_F(RtmpChannelView, TwitchOffersItsIngestsAndRemembersTheAutomaticChoice)
{
    // Has to be filled before the dialogs open, so that they offer these three servers instead of
    // librir's. The automatic entry comes first and already holds a real address.
    twitchIngests() = {{QStringLiteral("setting.output.server.auto"), QStringLiteral("rtmp://live.twitch.tv/app")},
                       {QStringLiteral("US East"), QStringLiteral("rtmp://iad.contribute.live-video.net/app")},
                       {QStringLiteral("Europe"), QStringLiteral("rtmp://fra.contribute.live-video.net/app")}};

    // The add command names the platform: the preset and its automatic server.
    auto added = open();
    // Selects the platform from outside the form, by the name that is also the entry's data. The
    // preset then fills in the name and the address of its first server.
    added->setPlatformCombboxIndex(QStringLiteral("Twitch"));
    EXPECT_EQ(added->editorMode(), VEXRtmpChannelView::PresetMode);
    EXPECT_EQ(edit(added.get(), "NameEdit")->text(), QStringLiteral("Twitch"));
    EXPECT_EQ(edit(added.get(), "RTMPUrlEdit")->text(), QStringLiteral("rtmp://live.twitch.tv/app"));
    EXPECT_FALSE(child<QWidget>(added.get(), "EditAreaFrame")->isVisible()) << "a preset needs no user or password";
    auto *servers = child<QComboBox>(added.get(), "ServerComboBox");
    EXPECT_TRUE(servers->isVisible());
    EXPECT_EQ(servers->count(), 3);
    type(added.get(), "StreamKeyEdit", QStringLiteral("live_1"));
    // No server was picked by hand, so the automatic entry is still current and the flag is true.
    EXPECT_TRUE(added->SaveResult().value(channel_data::g_isTwitchRtmpServerAuto).toBool());
    saveScreenshot(added.get(), QStringLiteral("rtmp_channel_twitch_preset"));
    // Only the case of the first letter differs from the call above, and yet nothing matches: the
    // combo box ends with no selection and does not keep the earlier one.
    added->setPlatformCombboxIndex(QStringLiteral("twitch"));
    EXPECT_EQ(child<QComboBox>(added.get(), "PlatformCombbox")->currentIndex(), -1) << "names match exactly";

    // A stored channel with the automatic server shows it; another server is saved as chosen.
    QVariantMap record = channelRecord(QStringLiteral("tw"), 3, QStringLiteral("Twitch"), 0, true);
    record.insert(channel_data::g_nickName, QStringLiteral("My Twitch"));
    record.insert(channel_data::g_channelRtmpUrl, QStringLiteral("rtmp://stale.example/app"));
    record.insert(channel_data::g_streamKey, QStringLiteral("live_1"));
    record.insert(channel_data::g_isTwitchRtmpServerAuto, true);
    record.insert(channel_data::g_isUpdated, true);
    auto edited = open(record);
    servers = child<QComboBox>(edited.get(), "ServerComboBox");
    EXPECT_EQ(servers->currentIndex(), 0);
    EXPECT_EQ(edit(edited.get(), "RTMPUrlEdit")->text(), QStringLiteral("rtmp://live.twitch.tv/app"));
    EXPECT_FALSE(edit(edited.get(), "RTMPUrlEdit")->isEnabled());
    // The server list stays usable in edit mode although the address field is locked. Index 1 is
    // US East, so the saved address becomes that server's and the automatic flag turns off.
    servers->setCurrentIndex(1);
    const QVariantMap result = edited->SaveResult();
    EXPECT_EQ(result.value(channel_data::g_channelRtmpUrl).toString(),
              QStringLiteral("rtmp://iad.contribute.live-video.net/app"));
    EXPECT_FALSE(result.value(channel_data::g_isTwitchRtmpServerAuto).toBool());
    EXPECT_EQ(result.value(channel_data::g_channelName).toString(), QStringLiteral("Twitch"));
    // The nickname is what the user calls the channel, while the channel name holds the platform.
    // Changing the server must leave both alone.
    EXPECT_EQ(result.value(channel_data::g_nickName).toString(), QStringLiteral("My Twitch"));
}

TEST_F(RtmpChannelView, TheTwitchServersComeFromOneListAndAddressesFindTheirPlatform)
{
    const QString preset = store->getRTMPInfos().value(QStringLiteral("Twitch"));
    ASSERT_FALSE(preset.isEmpty()) << "the policy names a Twitch preset";
    const VEXChannelDataAPI::ServerList librir = VEXChannelDataAPI::getRirServer(QStringLiteral("Twitch"));
    ASSERT_FALSE(librir.isEmpty()) << "librir lists Twitch servers";
    const VEXChannelDataAPI::ServerList ingests{
        {QStringLiteral("setting.output.server.auto"), QStringLiteral("rtmp://ingest.example/app")},
        {QStringLiteral("Europe"), QStringLiteral("rtmp://fra.ingest.example/app")}};

    // The start-up ingest list as it came, the servers' source flagged.
    twitchIngests() = ingests;
    // Set to the opposite value first, so the true read afterwards must come from
    // initTwitchServer.
    GlobalVars::g_bUseAPIServer = false;
    EXPECT_EQ(store->initTwitchServer(), ingests);
    EXPECT_TRUE(GlobalVars::g_bUseAPIServer);

    // Without it, librir's list, its automatic entry pointing at the Twitch preset.
    twitchIngests().clear();
    const VEXChannelDataAPI::ServerList fallback = store->initTwitchServer();
    EXPECT_FALSE(GlobalVars::g_bUseAPIServer);
    ASSERT_EQ(fallback.size(), librir.size());
    // Starts at 1 because the first entry may be rewritten and is checked on its own below.
    for (qsizetype i = 1; i < fallback.size(); ++i)
        EXPECT_EQ(fallback.at(i), librir.at(i));
    // In librir's list "auto" is a marker, not an address. The fallback swaps it for the preset
    // address and gives the entry the translated label; a list that starts with a real server must
    // pass through unchanged.
    if (librir.first().second == QLatin1String("auto")) {
        EXPECT_EQ(fallback.first(), qMakePair(QString::fromUtf8(Str("setting.output.server.auto")), preset));
    } else {
        EXPECT_EQ(fallback.first(), librir.first());
    }
    for (const auto &server : fallback)
        EXPECT_NE(server.second, QStringLiteral("auto")) << server.first.toStdString();

    // Which platform an address belongs to.
    twitchIngests() = ingests;
    const VEXChannelDataAPI::ServerList youtube = VEXChannelDataAPI::getRirServer(QStringLiteral("YouTube - RTMPS"));
    ASSERT_FALSE(youtube.isEmpty());
    // Ends up as the last real server of librir's Twitch list; the marker "auto" is skipped
    // because it cannot serve as the start of an address.
    QString librirTwitch;
    for (const auto &server : librir)
        if (server.second != QLatin1String("auto"))
            librirTwitch = server.second;
    ASSERT_FALSE(librirTwitch.isEmpty());
    const struct
    {
        QString url;
        const char *platform;
    } cases[] = {
        {preset.toUpper(), "Twitch"},
        {QStringLiteral("RTMP://A.RTMP.YOUTUBE.COM/LIVE2"), "YouTube"},
        {QStringLiteral("rtmp://fra.ingest.example/app/live_1"), "Twitch"},
        {librirTwitch + QStringLiteral("/live_1"), "Twitch"},
        {youtube.last().second + QStringLiteral("/key"), "YouTube"},
        {QStringLiteral("rtmp://FRA.ingest.example/app"), "Custom RTMP"},
        {QStringLiteral("rtmp://127.0.0.1:1935/live"), "Custom RTMP"},
        {QString(), "Custom RTMP"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store->guessPlatformFromRTMP(c.url), QLatin1String(c.platform)) << c.url.toStdString();
}

TEST_F(RtmpChannelView, OnlyPastingTheKeyKeepsTheAddressesLastSegmentAndNeverLogsIt)
{
    // Created before the dialog, so the lines written while it opens are covered by the final
    // checks too.
    LogLines log;
    auto view = open();
    choose(view.get(), QStringLiteral("Channels.UserInputRTMP"));
    QLineEdit *key = edit(view.get(), "StreamKeyEdit");
    QClipboard *clipboard = QApplication::clipboard();

    const std::pair<const char *, const char *> pastes[] = {
        {"rtmp://live.twitch.tv/app/live_123_abc", "live_123_abc"},           {"  bare-key  ", "bare-key"},
        {"srt://127.0.0.1:9000?streamid=abc", "127.0.0.1:9000?streamid=abc"}, {"rtmp://host/app/", "rtmp://host/app/"},
        {"not an address/with slash", "not an address/with slash"},
    };
    for (const auto &[pasted, kept] : pastes) {
        // Old text in the field shows that a paste replaces the whole content: an insertion at the
        // cursor would give "earlierlive_123_abc".
        key->setText(QStringLiteral("earlier"));
        clipboard->setText(QString::fromLatin1(pasted));
        key->setFocus();
        QTest::keySequence(key, QKeySequence::Paste);
        EXPECT_EQ(key->text(), QString::fromLatin1(kept)) << pasted;
    }

    // The context menu's Paste does the same; its other actions stay.
    key->setText(QStringLiteral("earlier"));
    clipboard->setText(QStringLiteral("rtmp://live.twitch.tv/app/live_123_abc"));
    QStringList actions;
    // Registered before the event is sent, because the menu appears in answer to that event. The
    // action texts are collected before Paste is triggered, while the menu is still complete.
    onNextPopup([&actions](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                actions << action->text();
        }
        for (QAction *action : menu->actions()) {
            // A partial match is enough, since the text of a standard menu action may also carry a
            // mnemonic mark and a shortcut.
            if (action->text().contains(QLatin1String("Paste"))) {
                action->trigger();
                break;
            }
        }
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), key->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(key, &menuEvent);
    EXPECT_EQ(key->text(), QStringLiteral("live_123_abc"));
    EXPECT_GE(actions.size(), 3) << actions.join(QLatin1Char(',')).toStdString();

    // An empty clipboard changes nothing; the password field is never cut.
    clipboard->setText(QStringLiteral("   "));
    QTest::keySequence(key, QKeySequence::Paste);
    EXPECT_EQ(key->text(), QStringLiteral("live_123_abc"));
    EXPECT_GE(log.count(QStringLiteral("user clipboard is empty")), 1);
    QLineEdit *password = edit(view.get(), "UserPasswordEdit");
    // In the key field this address would shrink to "secret"; a password may legitimately look
    // like an address, so here it has to arrive whole.
    clipboard->setText(QStringLiteral("rtmp://host/app/secret"));
    password->setFocus();
    QTest::keySequence(password, QKeySequence::Paste);
    EXPECT_EQ(password->text(), QStringLiteral("rtmp://host/app/secret"));

    // The expected line is looked for first: finding no key in the log says something only once
    // the lines about pasting are there.
    EXPECT_GE(log.count(QStringLiteral("stream key was pasted")), 1);
    EXPECT_EQ(log.countNow(QStringLiteral("live_123_abc")), 0) << "the key never reaches the log";
    EXPECT_EQ(log.countNow(QStringLiteral("bare-key")), 0);
}

TEST_F(RtmpChannelView, TheOnlyKeyOptionIsOnAtFirstAndItsChangeSurvivesARestart)
{
    auto view = open();
    auto *option = child<VEXCheckBox>(view.get(), "onlyPasteKey");
    EXPECT_TRUE(option->isChecked()) << "on for a fresh installation";
    QTest::mouseClick(option, Qt::LeftButton);
    EXPECT_FALSE(option->isChecked());
    // The dialog goes away before the configuration is closed, so it cannot touch a closed one.
    view.reset();

    // A restart reads the configuration file again.
    SetGlobalConfig(nullptr);
    config_close(config);
    // Stores the newly opened configuration in the same member, so TearDown closes this one.
    // Nothing in the test saves explicitly; the changed option must already have reached the file.
    openConfig();
    EXPECT_FALSE(config_get_bool(config, config::kSectionRTMPChannel, config::kOnlyPasteKey));
    auto again = open();
    EXPECT_FALSE(child<VEXCheckBox>(again.get(), "onlyPasteKey")->isChecked());

    // With the option off a paste is the line edit's own: at the cursor, whole.
    choose(again.get(), QStringLiteral("Channels.UserInputRTMP"));
    QLineEdit *key = edit(again.get(), "StreamKeyEdit");
    key->setText(QStringLiteral("ab"));
    key->setFocus();
    // The cursor stands between "a" and "b", so an ordinary paste puts the clipboard text there
    // with both its outer spaces and its full address.
    key->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral(" rtmp://h/app/k "));
    QTest::keySequence(key, QKeySequence::Paste);
    EXPECT_EQ(key->text(), QStringLiteral("a rtmp://h/app/k b"));
}

TEST_F(RtmpChannelView, ADuplicateNameOrAnAddressAsKeyIsRefusedAndTheInputStays)
{
    // The stored channel belongs to another platform and has another data type, so a clash of
    // names counts across all kinds of channels.
    QVariantMap other = channelRecord(QStringLiteral("other"), 1, QStringLiteral("Twitch"), 0, true);
    other.insert(channel_data::g_nickName, QStringLiteral("Taken"));
    store->setChannelData(QStringLiteral("other"), other);

    struct Case
    {
        const char *name;
        const char *key;
        const char *alert;
    };
    // The key is refused when it starts like a web address, in any letter case. The first case
    // fails on the name alone, the other two on the key alone, so each message has a single cause.
    const Case cases[] = {
        {"Taken", "key", "setting.channel.rtmp.existname"},
        {"Mine", "https://x", "setting.channel.rtmp.streamkey.error"},
        {"Mine", "HTTP://x", "setting.channel.rtmp.streamkey.error"},
    };
    for (const Case &c : cases) {
        auto view = open();
        choose(view.get(), QStringLiteral("Channels.UserInputRTMP"));
        type(view.get(), "RTMPUrlEdit", QStringLiteral("rtmp://127.0.0.1/live"));
        type(view.get(), "StreamKeyEdit", QString::fromLatin1(c.key));
        // The name is typed last, because choosing a kind or typing an address can fill in a name
        // of its own.
        type(view.get(), "NameEdit", QString::fromLatin1(c.name));
        // These two rules do not disable Save; they are checked when it is clicked, which is why
        // an alert is needed to explain the refusal.
        ASSERT_TRUE(save(view.get())->isEnabled());
        QString message;
        int seen = 0;
        // The answer must be prepared before the click: the alert is modal, so the click does not
        // return until something closes it.
        answerNextModal<VEXAlertView>(
            [&message, &view](VEXAlertView *alert) {
                message = alert->messageLabel()->text();
                saveScreenScreenshot(QStringLiteral("rtmp_channel_refused"));
                alert->done(QDialogButtonBox::Ok);
            },
            &seen);
        QTest::mouseClick(save(view.get()), Qt::LeftButton);
        // Exactly one alert: a refusal must neither pass silently nor ask twice.
        EXPECT_EQ(seen, 1) << c.name << c.key;
        EXPECT_EQ(message, QString::fromLatin1(c.alert));
        EXPECT_TRUE(view->isVisible()) << "the dialog stays open";
        EXPECT_EQ(edit(view.get(), "NameEdit")->text(), QString::fromLatin1(c.name));
        EXPECT_EQ(edit(view.get(), "StreamKeyEdit")->text(), QString::fromLatin1(c.key));
    }

    // Pasted line breaks leave the name; it holds at most 20 characters.
    auto view = open();
    QLineEdit *name = edit(view.get(), "NameEdit");
    EXPECT_EQ(name->maxLength(), 20);
    name->setText(QStringLiteral("two\nlines\r"));
    choose(view.get(), QStringLiteral("Channels.UserInputRTMP"));
    // Set once more, because choosing the kind in between fills in the name by itself.
    name->setText(QStringLiteral("two\nlines\r"));
    // Called for its side effect, which removes the line breaks from the name; whether the form
    // counts as valid does not matter here.
    view->isInfoValid();
    EXPECT_EQ(name->text(), QStringLiteral("twolines"));
}

TEST_F(RtmpChannelView, EditingChangesOnlyItsOwnRecordAndTheStoreKeepsItsSecretsOutOfTheFile)
{
    // Builds a complete custom record whose secrets derive from the key, so "key-of-b" comes with
    // the password "pw-key-of-b" and each can be searched for in the file later.
    const auto custom = [](const char *uuid, const char *name, const char *key) {
        QVariantMap record = channelRecord(QString::fromLatin1(uuid), 3, QStringLiteral("Custom RTMP"), 0, true);
        record.insert(channel_data::g_nickName, QString::fromLatin1(name));
        record.insert(channel_data::g_channelRtmpUrl, QStringLiteral("rtmp://127.0.0.1/live"));
        record.insert(channel_data::g_streamKey, QString::fromLatin1(key));
        record.insert(channel_data::g_rtmpUserID, QString());
        record.insert(channel_data::g_password, QStringLiteral("pw-") + QString::fromLatin1(key));
        record.insert(channel_data::g_isUpdated, true);
        return record;
    };
    store->setChannelData(QStringLiteral("a"), custom("a", "First", "key-of-a"));
    store->setChannelData(QStringLiteral("b"), custom("b", "Second", "key-of-b"));
    // Taken before any editing, so the whole record can be compared afterwards and not just its
    // key.
    const QVariantMap before = store->getChannelInfo(QStringLiteral("b"));

    auto unchanged = open(store->getChannelInfo(QStringLiteral("a")));
    EXPECT_TRUE(unchanged->isEditMode());
    EXPECT_EQ(unchanged->windowTitle(), QStringLiteral("Channels.RTMPEdit"));
    EXPECT_FALSE(child<QComboBox>(unchanged.get(), "PlatformCombbox")->isEnabled());
    EXPECT_FALSE(edit(unchanged.get(), "RTMPUrlEdit")->isEnabled());
    {
        // The stored address is fixed while editing, and looks it: its field is drawn unlike the
        // same field taking typing.
        QLineEdit *url = edit(unchanged.get(), "RTMPUrlEdit");
        const QImage fixed = url->grab().toImage();
        // Enabled just for the second picture and locked again right after, so the remaining
        // checks see the dialog as it was opened.
        url->setEnabled(true);
        const QImage typable = url->grab().toImage();
        url->setEnabled(false);
        EXPECT_NE(fixed, typable);
    }
    EXPECT_EQ(edit(unchanged.get(), "StreamKeyEdit")->text(), QStringLiteral("key-of-a"));
    EXPECT_FALSE(unchanged->checkIsModified());
    QTest::mouseClick(save(unchanged.get()), Qt::LeftButton);
    // Save on an unchanged record ends like a cancel, so a caller that stores on acceptance has
    // nothing to write.
    EXPECT_EQ(unchanged->result(), QDialog::Rejected) << "saving no change stores nothing";

    auto view = open(store->getChannelInfo(QStringLiteral("a")));
    type(view.get(), "StreamKeyEdit", QStringLiteral("new-key-of-a"));
    saveScreenshot(view.get(), QStringLiteral("rtmp_channel_edit"));
    QTest::mouseClick(save(view.get()), Qt::LeftButton);
    // The name "First" is already in the store under this same channel, so the duplicate check has
    // to leave out the record being edited. The steps below need an accepted dialog, hence ASSERT.
    ASSERT_EQ(view->result(), QDialog::Accepted) << "its own name is no duplicate";
    // The dialog itself does not write to the store; it hands back the edited record, and storing
    // it is left to the caller.
    store->setChannelInfos(view->SaveResult(), true, false);
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("a")).value(channel_data::g_streamKey).toString(),
              QStringLiteral("new-key-of-a"));
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("b")), before) << "the other channel is untouched";

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("channel_cache.dat"));
    ASSERT_TRUE(store->saveDataXToFile(store->getAllChannelInfo(), file));
    const QByteArray written = readFile(file);
    // Looks for the new key and also for the secrets of the channel that was not edited, since the
    // file is written from all channels at once.
    for (const char *secret : {"new-key-of-a", "key-of-b", "pw-key-of-b"})
        EXPECT_FALSE(written.contains(secret)) << secret;
    QMap<QString, QVariantMap> loaded;
    ASSERT_TRUE(store->loadDataFromFile(loaded, file));
    // The key returns on loading although its plain text is not in the file, so leaving it out of
    // the file must not lose it.
    EXPECT_EQ(loaded.value(QStringLiteral("a")).value(channel_data::g_streamKey).toString(),
              QStringLiteral("new-key-of-a"));
}

TEST_F(RtmpChannelView, PasswordVisibilityFocusMarksAndTheHelpLink)
{
    Opened opened;
    // Catches https links inside the process, so the click opens no browser and the address can be
    // examined.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
    auto view = open();
    choose(view.get(), QStringLiteral("Channels.UserInputRTMP"));
    QLineEdit *password = edit(view.get(), "UserPasswordEdit");
    auto *visible = child<QPushButton>(view.get(), "PasswordVisible");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::mouseClick(visible, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(visible, Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    auto *frame = child<QWidget>(view.get(), "PasswordComplexEditor");
    EXPECT_FALSE(frame->property("isFocus").toBool());
    password->setFocus();
    // The mark is a property on the surrounding frame, not on the field, and may follow the focus
    // with a delay; the wait allows it one second.
    EXPECT_TRUE(QTest::qWaitFor([frame] { return frame->property("isFocus").toBool(); }, 1000));
    edit(view.get(), "NameEdit")->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([frame] { return !frame->property("isFocus").toBool(); }, 1000));

    QTest::mouseClick(child<QPushButton>(view.get(), "OpenLink"), Qt::LeftButton);
    // Removed before the first ASSERT below, which may leave the test early: the handler object
    // lives on the stack and must not stay registered after its end.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Stops here unless there is exactly one link, because first() may not be called on an empty
    // list.
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first().toString(), VEXRtmpChannelView::streamKeyHelpUrl());
    // Just the end of the path is fixed; the host and whatever precedes the guide's path are
    // covered by the comparison with streamKeyHelpUrl.
    EXPECT_TRUE(opened.urls.first().path().endsWith(
        QLatin1String("/rtmp-streaming/how-to-check-the-stream-key-of-an-rtmp-server")));
}

} // namespace

#include "rtmp_channel_view_test.moc"
