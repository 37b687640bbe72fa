// The master mute: muting all remembers each source's own state and turning
// it off gives that back; the master follows the sources' own mute changes;
// a collection without "all_muted" gets the state the sources have.
#include <VEXAudioControl.h>

#include <RIRApp.h>

#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

rir_source_t *makeSource(const char *type, const char *name)
{
    return rir_source_create(type, name, nullptr, nullptr);
}

bool previousMuted(rir_source_t *source)
{
    RIRDataAutoRelease priv = rir_source_get_private_settings(source);
    return rir_data_get_bool(priv, "previous_muted");
}

class MasterMute : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
        ASSERT_TRUE(rir_reset_audio2(&ai));
        // The microphone capture's type, as a device of the device walk.
        for (const char *id : {RIRApp::InputAudioSource(), "master_mute_test_audio"}) {
            rir_source_info info{};
            info.id = id;
            info.type = RIR_SOURCE_TYPE_INPUT;
            info.output_flags = RIR_SOURCE_AUDIO;
            info.get_name = [](void *) { return "Master mute test audio"; };
            info.create = [](rir_data_t *, rir_source_t *source) -> void * { return source; };
            info.destroy = [](void *) {};
            rir_register_source(&info);
        }
        VEXAudioControl::instance()->ConnectRirSignals();
    }
    static void TearDownTestSuite()
    {
        VEXAudioControl::instance()->ClearRirSignals();
        rir_shutdown();
    }
    void TearDown() override
    {
        for (rir_source_t *source : sources)
            rir_source_release(source);
        VEXAudioControl::instance()->UpdateMasterSwitch(false);
    }

    rir_source_t *device(const char *name)
    {
        sources.push_back(makeSource(RIRApp::InputAudioSource(), name));
        return sources.back();
    }

    std::vector<rir_source_t *> sources;
    VEXAudioControl *control = VEXAudioControl::instance();
};

TEST_F(MasterMute, MuteAllRemembersAndUnmuteAllGivesBack)
{
    rir_source_t *mic = device("Mic");
    rir_source_t *second = device("Second mic");
    rir_source_set_muted(second, true);
    QCoreApplication::processEvents();

    control->MuteAll();
    EXPECT_TRUE(control->GetMuteState());
    EXPECT_TRUE(rir_source_muted(mic));
    EXPECT_TRUE(rir_source_muted(second));
    EXPECT_FALSE(previousMuted(mic));
    EXPECT_TRUE(previousMuted(second));

    control->UnmuteAll();
    EXPECT_FALSE(control->GetMuteState());
    EXPECT_FALSE(rir_source_muted(mic));
    EXPECT_TRUE(rir_source_muted(second)); // muted before the master: stays so

    // Every counted source muted before the master: turning it off unmutes all.
    rir_source_set_muted(mic, true);
    QCoreApplication::processEvents();
    control->MuteAll();
    control->UnmuteAll();
    EXPECT_FALSE(rir_source_muted(mic));
    EXPECT_FALSE(rir_source_muted(second));
    EXPECT_FALSE(previousMuted(second));
}

TEST_F(MasterMute, MasterFollowsTheSourcesAndNewSources)
{
    rir_source_t *mic = device("Mic");
    rir_source_t *second = device("Second mic");
    rir_source_set_muted(mic, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(control->GetMuteState());
    rir_source_set_muted(second, true); // the last audible one
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->GetMuteState(); }, 5000));
    rir_source_set_muted(mic, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control->GetMuteState(); }, 5000));
    EXPECT_FALSE(previousMuted(mic));

    // A source made while the master is on starts muted.
    control->MuteAll();
    rir_source_t *late = device("Late mic");
    EXPECT_TRUE(rir_source_muted(late));
}

TEST_F(MasterMute, CollectionStateIsReadOrDerived)
{
    RIRDataAutoRelease saved = rir_data_create_from_json(R"({"all_muted": true})");
    EXPECT_TRUE(control->CheckMasterAudioStatus(saved));
    EXPECT_TRUE(control->GetMuteState());
    control->InitControlStatus(saved, true);
    EXPECT_TRUE(control->GetMuteState());

    // Nothing audible: the master stays off and the collection records so.
    RIRDataAutoRelease fresh = rir_data_create();
    EXPECT_FALSE(control->CheckMasterAudioStatus(fresh));
    EXPECT_FALSE(control->GetMuteState());
    control->InitControlStatus(fresh, false);
    EXPECT_TRUE(rir_data_has_user_value(fresh, "all_muted"));
    EXPECT_FALSE(rir_data_get_bool(fresh, "all_muted"));
    EXPECT_FALSE(control->GetMuteState());
}

} // namespace
