// The questions asked before going live, and what their answers do.
#include "modal-answer.h"

#include <UIValidation.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>

#include <rir/rir-core.h>
#include <rir/rir-data.h>
#include <rir/rir-service.h>
#include <rir/rir-source.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <string>

#include "test-source-types.h"

namespace {

void registerType(const char *id, uint32_t flags)
{
    registerTestSourceType(id, flags);
}

// The test framework runs SetUp once before the first test and TearDown after the last one, so the
// core and both source types are there for every test in this program.
class Core : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        registerType("check_audio_only", RIR_SOURCE_AUDIO);
        registerType("check_picture", RIR_SOURCE_VIDEO);
    }
    void TearDown() override { rir_shutdown(); }
};
// Initialising this variable registers the environment before main runs the tests. The framework
// takes ownership of the object and deletes it, so it must not be deleted here.
const auto *g_core = ::testing::AddGlobalTestEnvironment(new Core);

// Filled in while the box is open and read after the call has returned. The box count is raised
// through the pointer given to answerNextModal.
struct Answered
{
    int boxes = 0;
    QString title;
    QString text;
};

} // namespace

TEST(GoLiveChecks, NoVideoSourceAsksAndTheAnswerDecides)
{
    QWidget parent;
    parent.show();
    // The question is asked only for a visible window, so the test waits until it really is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // A source exists but has no picture, so the question must depend on video and not on an empty
    // list.
    rir_source_t *audio = rir_source_create("check_audio_only", "Mic", nullptr, nullptr);
    ASSERT_TRUE(audio);

    struct Case
    {
        QDialogButtonBox::StandardButton press;
        bool goesOn;
    };
    for (const Case c : {Case{QDialogButtonBox::Yes, true}, Case{QDialogButtonBox::No, false}}) {
        Answered seen;
        // Arranged before the call, because NoSourcesConfirmation returns only once the box has
        // been answered.
        apptest::answerNextModal<VEXAlertView>(
            [&](VEXAlertView *view) {
                seen.title = view->windowTitle();
                seen.text = view->messageLabel()->text();
                view->buttonBox()->button(c.press)->click();
            },
            &seen.boxes);
        EXPECT_EQ(UIValidation::NoSourcesConfirmation(&parent), c.goesOn);
        EXPECT_EQ(seen.boxes, 1);
        // The expected texts are lookup keys and not translated wording.
        EXPECT_EQ(seen.text, QStringLiteral("NoSources.Text\n\nNoSources.Text.AddSource"));
    }

    // Hidden main window: nothing is asked.
    parent.hide();
    // No answer is arranged from here on, so a box that did appear would block the test.
    EXPECT_TRUE(UIValidation::NoSourcesConfirmation(&parent));
    parent.show();

    // One source with video: nothing is asked.
    rir_source_t *picture = rir_source_create("check_picture", "Picture", nullptr, nullptr);
    ASSERT_TRUE(picture);
    // The audio source is still there: a single source with video beside it is enough to go on
    // without a question.
    EXPECT_TRUE(UIValidation::NoSourcesConfirmation(&parent));

    rir_source_release(picture);
    rir_source_release(audio);
}

TEST(GoLiveChecks, MissingStreamSettingsNameWhatIsMissing)
{
    struct Case
    {
        const char *what;
        const char *type;
        const char *server;
        const char *key;
        const char *text; // null: the service can connect, nothing is asked (a box would block)
    };
    // The kind of service decides what counts as missing. A custom RTMP service can do without a
    // key, so the row with neither asks only for the address, while whip_custom reports both at
    // once.
    const Case cases[] = {
        {"neither (a service without keys)", "whip_custom", "", "", "Basic.Settings.Stream.MissingUrlAndApiKey"},
        {"a server, no key", "rtmp_common", "rtmp://127.0.0.1/live", "", "Basic.Settings.Stream.MissingStreamKey"},
        {"a custom service without server", "rtmp_custom", "", "key", "Basic.Settings.Stream.MissingUrl"},
        {"a custom service with neither", "rtmp_custom", "", "", "Basic.Settings.Stream.MissingUrl"},
        {"both", "rtmp_common", "rtmp://127.0.0.1/live", "key", nullptr},
    };
    for (const Case &c : cases) {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "server", c.server);
        rir_data_set_string(settings, "key", c.key);
        RIRService service(rir_service_create(c.type, "check", settings, nullptr));
        rir_data_release(settings);
        rir_service_release(service); // the holder keeps its own reference
        ASSERT_TRUE(service.Get()) << c.what;

        Answered seen;
        QString settingsButton;
        // Handled before any answer is arranged, since an unused one could be left waiting for the
        // box of a later case.
        if (!c.text) {
            EXPECT_EQ(UIValidation::StreamSettingsConfirmation(nullptr, service), StreamSettingsReply::Continue)
                << c.what;
            continue;
        }
        apptest::answerNextModal<QMessageBox>(
            [&](QMessageBox *box) {
                seen.title = box->windowTitle();
                seen.text = box->text();
                // The default button is the one that leads to the settings, which is why clicking
                // it must give GoToSettings. Its text is read before the click, while the box is
                // still open.
                settingsButton = box->defaultButton()->text();
                box->defaultButton()->click();
            },
            &seen.boxes);
        const StreamSettingsReply reply = UIValidation::StreamSettingsConfirmation(nullptr, service);
        EXPECT_EQ(reply, StreamSettingsReply::GoToSettings) << c.what;
        EXPECT_EQ(seen.text, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(seen.title, QStringLiteral("Basic.Settings.Stream.MissingSettingAlert")) << c.what;
        EXPECT_EQ(settingsButton, QStringLiteral("Basic.Settings.Stream.StreamSettingsWarning")) << c.what;
    }
}

TEST(GoLiveChecks, EscapeOrCancelInTheStreamSettingsBoxCancels)
{
    // Neither server nor key is set, so the question is sure to come.
    rir_data_t *settings = rir_data_create();
    RIRService service(rir_service_create("rtmp_common", "check", settings, nullptr));
    rir_data_release(settings);
    rir_service_release(service);

    apptest::answerNextModal<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(UIValidation::StreamSettingsConfirmation(nullptr, service), StreamSettingsReply::Cancel);

    // The button is found by its role, so the test does not depend on its text or position. Escape
    // and this button must give the same reply.
    apptest::answerNextModal<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ResetRole)
                button->click();
    });
    EXPECT_EQ(UIValidation::StreamSettingsConfirmation(nullptr, service), StreamSettingsReply::Cancel);
}
