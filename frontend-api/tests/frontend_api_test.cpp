#include "studioapi-test-support.h"

#include <VEXAlertView.h>
#include <rir/rir-module.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>

using namespace studioapi_test;

namespace {

class FrontendForwarders : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startCapture(); }
    void TearDown() override
    {
        vex_frontend_set_callbacks_internal(nullptr);
        vex_frontend_set_general_callbacks_internal(nullptr);
        vex_set_translate_cb(nullptr);
    }

    static void expectWarned(const char *name)
    {
        const QByteArray line = QByteArray("Tried to call ") + name + " with no callbacks!";
        EXPECT_TRUE(waitForLine(line)) << name;
    }
};

TEST_F(FrontendForwarders, WithoutTablesEachForwarderWarnsUnderItsNameAndAnswersNeutrally)
{
    EXPECT_TRUE(vex_get_network_state());
    expectWarned("vex_get_network_state");
    EXPECT_TRUE(vex_get_network_state_c());
    EXPECT_EQ(vex_basic_config_get_int("Video", "FPS", 30), 30);
    expectWarned("vex_basic_config_get_int");
    EXPECT_STREQ(vex_basic_config_get_string("Video", "Mode", "simple"), "simple");
    EXPECT_EQ(vex_basic_config_get_uint("Video", "Width", 1920u), 1920u);
    EXPECT_TRUE(vex_basic_config_get_bool("Output", "Delay", true));
    EXPECT_DOUBLE_EQ(vex_basic_config_get_double("Audio", "Gain", 1.5), 1.5);

    bool force = true;
    QString version, fileUrl, infoUrl;
    VEXErrorHandler::RetData record;
    EXPECT_EQ(vex_check_app_update(force, version, fileUrl, infoUrl, record, false), 1);
    expectWarned("vex_check_app_update");
    EXPECT_EQ(vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE(0), "a@b.example", "q", {}), 2)
        << "no form was sent, so the result is the failure code";
    expectWarned("vex_upload_contactus_files");

    EXPECT_FALSE(vex_register_login_info(nullptr));
    expectWarned("vex_register_login_info");
    EXPECT_EQ(vex_get_login_info_count(), 0);
    EXPECT_EQ(vex_get_login_info(0), nullptr);
    EXPECT_TRUE(vex_get_theme_dir_path().isEmpty());
    expectWarned("vex_get_theme_dir_path");
    EXPECT_TRUE(vex_http_request_default_headers(true).isEmpty());
    expectWarned("vex_http_request_default_headers");
    vex_delete_specific_url_cookie("https://a.example", "SID");
    expectWarned("vex_delete_specific_url_cookie");
    vex_on_frontend_event(vex_frontend_event(21), {});
    expectWarned("vex_on_frontend_event");
    EXPECT_EQ(vex_frontend_get_streaming_output_v(), nullptr);
    EXPECT_TRUE(vex_get_kdal_connection() == Connection());
    expectWarned("vex_get_kdal_connection");
    EXPECT_TRUE(vex_get_vexil_cookie().isEmpty());
    expectWarned("vex_get_vexil_cookie");
    EXPECT_EQ(vex_get_actived_chat_channel_count_c(), 0);
    expectWarned("vex_get_actived_chat_channel_count");

    int failures = 0;
    QByteArray failureBody("x");
    vex_orbinshopping_get_store_login_url(
        nullptr, [](const QString &) { ADD_FAILURE() << "no success without a table"; },
        [&](const QByteArray &body) {
            ++failures;
            failureBody = body;
        });
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(failureBody.isEmpty());

    vex_get_vexil_usercode_c(nullptr);
    QString code("old");
    vex_get_vexil_usercode_c(&code);
    EXPECT_TRUE(code.isEmpty());
}

TEST_F(FrontendForwarders, PropertyModelWithANullArgumentNeverReachesTheTable)
{
    struct Table : NeutralMainTable
    {
        int calls = 0;
        QObject *vex_get_property_model(rir_source_t *, rir_data_t *, rir_properties_t *, rir_property_t *) override
        {
            ++calls;
            return nullptr;
        }
    } table;
    vex_frontend_set_callbacks_internal(&table);
    EXPECT_EQ(vex_get_property_model(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(table.calls, 0);
}

TEST_F(FrontendForwarders, TranslationNeverFallsBackToTheKey)
{
    EXPECT_STREQ(vex_translate("Alert.Title"), "");
    EXPECT_TRUE(vex_translate_qstr("Alert.Title").isEmpty());
    vex_set_translate_cb([](const char *) -> const char * { return nullptr; });
    EXPECT_EQ(vex_translate("Alert.Title"), nullptr);
    EXPECT_TRUE(vex_translate_qstr("Alert.Title").isEmpty());
    vex_set_translate_cb([](const char *key) -> const char * { return qstrcmp(key, "Ok") == 0 ? "확인" : key; });
    EXPECT_EQ(vex_translate_qstr("Ok"), QString::fromUtf8("확인"));
}

TEST_F(FrontendForwarders, ReplacingTheGeneralTableDeletesTheOldOne)
{
    static int deleted = 0;
    struct Table : NeutralGeneralTable
    {
        QString code;
        explicit Table(QString c) : code(std::move(c)) {}
        ~Table() override { ++deleted; }
        QString vex_get_vexil_usercode() override { return code; }
    };
    deleted = 0;
    vex_frontend_set_general_callbacks_internal(new Table("first"));
    EXPECT_EQ(vex_get_vexil_usercode(), "first");
    vex_frontend_set_general_callbacks_internal(new Table("second"));
    EXPECT_EQ(deleted, 1);
    QString code;
    vex_get_vexil_usercode_c(&code);
    EXPECT_EQ(code, "second");
    vex_frontend_set_general_callbacks_internal(nullptr);
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(vex_get_vexil_usercode().isEmpty());

    // Handing in the installed table once more keeps it alive and installed.
    auto *kept = new Table("kept");
    vex_frontend_set_general_callbacks_internal(kept);
    vex_frontend_set_general_callbacks_internal(kept);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(vex_get_vexil_usercode(), "kept");
}

TEST_F(FrontendForwarders, TheStandardFunctionsReachTheSameMainTable)
{
    struct Table : NeutralMainTable
    {
        int window = 0;
        void *rir_frontend_get_main_window() override { return &window; }
        QString vex_get_theme_dir_path() override { return "data/vexil-studio/themes/Dark/"; }
    } table;
    vex_frontend_set_callbacks_internal(&table);
    EXPECT_EQ(rir_frontend_get_main_window(), &table.window);
    EXPECT_EQ(vex_get_theme_dir_path(), "data/vexil-studio/themes/Dark/");
}

TEST_F(FrontendForwarders, TheBrowserViewWithoutAScriptPassesAnEmptyOne)
{
    QVariantHash result;
    EXPECT_FALSE(vex_browser_view(result, QUrl("https://a.example/"), {}, "TAVIK", {}, nullptr, false));
    expectWarned("vex_browser_view");

    struct Table : NeutralMainTable
    {
        QList<std::pair<QString, std::string>> calls;
        using NeutralMainTable::vex_browser_view;
        bool vex_browser_view(QVariantHash &result, const QUrl &, const vex_std_header_map &headers,
                              const QString &page, const std::string &script, vex_page_check_fn, QWidget *,
                              bool) override
        {
            calls.append({page, script});
            result.insert("headers", int(headers.size()));
            return true;
        }
    } table;
    vex_frontend_set_callbacks_internal(&table);
    const vex_std_header_map headers{{"Accept", "text/html"}};
    EXPECT_TRUE(vex_browser_view(result, QUrl("https://a.example/"), headers, "TAVIK", {}, nullptr, true));
    EXPECT_TRUE(vex_browser_view(result, QUrl("https://a.example/"), headers, "TAVIK", "go();", {}, nullptr, true));
    ASSERT_EQ(table.calls.size(), 2);
    EXPECT_EQ(table.calls[0], std::make_pair(QString("TAVIK"), std::string()));
    EXPECT_EQ(table.calls[1], std::make_pair(QString("TAVIK"), std::string("go();")));
    EXPECT_EQ(result.value("headers").toInt(), 1);
}

TEST_F(FrontendForwarders, ControlSourcesAreStoredOnlyWithATable)
{
    struct Table : NeutralMainTable
    {
        QList<bool> broadcasts;
        void vex_start_broadcast(bool start) override { broadcasts.append(start); }
    } table;
    vex_set_broadcast_control(ControlSrcApp);
    vex_start_broadcast(true, ControlSrcStreamDeck);
    EXPECT_EQ(vex_previous_broadcast_control_by(), ControlSrcApp) << "nothing stored without a table";

    vex_frontend_set_callbacks_internal(&table);
    vex_start_broadcast(true, ControlSrcOutputTimer);
    EXPECT_EQ(vex_get_current_raze_control_type(), ControlSrcOutputTimer);
    vex_start_broadcast(false, ControlSrcRemoteControl);
    EXPECT_EQ(vex_previous_broadcast_control_by(), ControlSrcRemoteControl);
    EXPECT_EQ(vex_get_current_raze_control_type(), ControlSrcOutputTimer) << "a stop leaves the starter";
    EXPECT_EQ(table.broadcasts, (QList<bool>{true, false}));
}

TEST_F(FrontendForwarders, ASceneTemplateInstallationCannotStartInsideAnother)
{
    struct Table : NeutralMainTable
    {
        bool nested = true;
        bool vex_install_scene_template(const SceneTemplateItem &item) override
        {
            nested = ::vex_install_scene_template(item);
            return true;
        }
    } table;
    vex_frontend_set_callbacks_internal(&table);
    EXPECT_TRUE(vex_install_scene_template({}));
    EXPECT_FALSE(table.nested);
    EXPECT_TRUE(vex_install_scene_template({})) << "the guard is cleared afterwards";
}

TEST(FrontendNames, AnalyticsFilterNamesAndNoiseSuppression)
{
    const std::vector<std::pair<const char *, QString>> cases = {
        {nullptr, "unknown"},
        {"clut_filter", "Color Filter (LUT)"},
        {"noise_suppress_filter_rnnoise", "Rnnoise"},
        {"premultiplied_alpha_filter", "Fix alpha blending"},
        {"my_own_filter", "my_own_filter"},
    };
    for (const auto &[id, name] : cases)
        EXPECT_EQ(vex_get_analog_filter_id(id), name) << (id ? id : "null");
    EXPECT_FALSE(vex_source_support_rnnoise(nullptr));
    EXPECT_FALSE(vex_source_support_rnnoise(""));
    EXPECT_TRUE(vex_source_support_rnnoise("ndi_source"));
    EXPECT_FALSE(vex_source_support_rnnoise("image_source"));
}

// Sign-in through the registry, with a descriptor that a module loaded by the core registered.
class LoginRegistry : public ::testing::Test
{
protected:
    void SetUp() override { vex_frontend_set_callbacks_internal(&table); }
    void TearDown() override { vex_frontend_set_callbacks_internal(nullptr); }
    RegistryMainTable table;
};

struct Outcome
{
    int calls = 0;
    bool ok = false;
    QHash<QString, QVariant> result;
    vex_login_done_fn callback()
    {
        return [this](bool success, const QHash<QString, QVariant> &data) {
            ++calls;
            ok = success;
            result = data;
        };
    }
};

struct DefaultDescriptor : VEXLoginInfo
{
    QString descriptorName = "Plain";
    UseFor useFor() const override { return Channel; }
    int platform() const override { return 0; }
    QString name() const override { return descriptorName; }
    QString icon(UseFor) const override { return {}; }
};

TEST_F(LoginRegistry, AModuleLoadedByTheCoreRegistersItsDescriptor)
{
    rir_module_t *module = nullptr;
    const QByteArray path = QByteArray(STUDIOAPI_TEST_MODULE_DIR) + "/studioapi-test-login.so";
    ASSERT_EQ(rir_open_module(&module, path.constData(), STUDIOAPI_TEST_MODULE_DIR), MODULE_SUCCESS);
    ASSERT_TRUE(rir_init_module(module));
    ASSERT_EQ(vex_get_login_info_count(), 1);
    EXPECT_EQ(vex_get_login_info(0)->name(), "TAVIK");

    Outcome outcome;
    vex_login_async(outcome.callback(), "tavik", nullptr, VEXLoginInfo::Channel);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.result.value("from").toString(), "test-login-module");
}

TEST_F(LoginRegistry, EveryDescriptorOfTheNameIsAskedToSignIn)
{
    struct CountingDescriptor : DefaultDescriptor
    {
        mutable int asked = 0;
        bool loginWithAccount(QHash<QString, QVariant> &result, UseFor, QWidget *) const override
        {
            ++asked;
            result.insert("by", descriptorName);
            return true;
        }
    };
    CountingDescriptor first;
    first.descriptorName = "TAVIK";
    CountingDescriptor other;
    other.descriptorName = "Other";
    CountingDescriptor second;
    second.descriptorName = "tavik";
    table.vex_register_login_info(&first);
    table.vex_register_login_info(&other);
    table.vex_register_login_info(&second);

    QStringList answers;
    vex_channel_login_async(
        [&](bool ok, const QHash<QString, QVariant> &result) {
            EXPECT_TRUE(ok);
            answers.append(result.value("by").toString());
        },
        "Tavik", nullptr);
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 1);
    EXPECT_EQ(other.asked, 0);
    EXPECT_EQ(answers, QStringList({"TAVIK", "tavik"})) << "in registry order";
}

TEST_F(LoginRegistry, B2BUnknownAndOfflineSignInsAnswerOnce)
{
    DefaultDescriptor first;
    table.vex_register_login_info(&first);

    Outcome b2b;
    vex_login_async(b2b.callback(), "ORBIN Cloud B2B", nullptr, VEXLoginInfo::Channel);
    EXPECT_EQ(b2b.calls, 1);
    EXPECT_TRUE(b2b.ok);

    Outcome unknown;
    vex_login_async(unknown.callback(), "Nowhere", nullptr, VEXLoginInfo::Channel);
    EXPECT_EQ(unknown.calls, 1);
    EXPECT_FALSE(unknown.ok);

    Outcome plain;
    vex_channel_login_async(plain.callback(), "plain", nullptr);
    EXPECT_EQ(plain.calls, 1);
    EXPECT_FALSE(plain.ok) << "the default sign-in fails";

    int alerts = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        ++alerts;
        QMetaObject::invokeMethod(view, "reject", Qt::QueuedConnection);
    });
    table.networkUp = false;
    Outcome offline;
    vex_login_async(offline.callback(), "Plain", nullptr, VEXLoginInfo::Channel);
    VEXAlertView::setRunHook({});
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(offline.calls, 1);
    EXPECT_FALSE(offline.ok);
}

TEST_F(LoginRegistry, DescriptorDefaults)
{
    struct AsyncDescriptor : DefaultDescriptor
    {
        int loginWithAccountImplementType() const override { return 1; }
    } async;
    Outcome outcome;
    async.loginWithAccountAsync(outcome.callback(), VEXLoginInfo::Channel, nullptr);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.result.isEmpty());

    struct Table : RegistryMainTable
    {
        int rtmpViews = 0;
        bool vex_rtmp_view(QJsonObject &, VEXLoginInfo *, QWidget *) override { return ++rtmpViews > 0; }
    } rtmpTable;
    vex_frontend_set_callbacks_internal(&rtmpTable);
    DefaultDescriptor noChannel;
    QJsonObject result;
    EXPECT_FALSE(noChannel.rtmpView(result, VEXLoginInfo::Channel, nullptr));
    EXPECT_EQ(rtmpTable.rtmpViews, 0);
    struct ChannelDescriptor : DefaultDescriptor
    {
        int channelSupport() const override { return 2; }
    } channel;
    EXPECT_TRUE(channel.rtmpView(result, VEXLoginInfo::Channel, nullptr));
    EXPECT_EQ(rtmpTable.rtmpViews, 1);
}

} // namespace
