// The template helpers of the text-motion and chat-widget sources: their shared
// template buttons survive every rebuild of the form, and the chat widget's
// save-template button stores the settings through the chat helper.
#include "properties-view.hpp"
#include "view-test-support.h"

#include <vex-frontend-api.h>
#include <vex-text-motion-template-helper.h>

#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

using namespace viewtest;

namespace {

// Gives a stub its result: 0 for an int, null for a pointer, an empty object for a class type. The
// separate void branch lets one macro body serve callbacks with and without a result.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// A complete callback table that does nothing. The overrides are generated from the two callback
// lists, so an entry added to a list gets its stub here without a hand edit, and a derived table
// overrides just what its test needs.
struct NeutralTable : vex_frontend_callbacks
{
#define HELPER_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    RIR_FRONTEND_CALLBACK_LIST(HELPER_TEST_RIR_SLOT)
#undef HELPER_TEST_RIR_SLOT
#define HELPER_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                     \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(HELPER_TEST_VEX_SLOT)
#undef HELPER_TEST_VEX_SLOT
};

// A helper that owns one template button, as the real helpers own theirs.
struct FixtureHelper final : ITextMotionTemplateHelper
{
    FixtureHelper() : button(new QPushButton("Template")) {}
    // The button may already have been deleted with a form it sat in. The QPointer is null then,
    // and deleting null does nothing, so there is no double delete.
    ~FixtureHelper() override { delete button.data(); }

    void initTemplateButtons() override {}
    QMap<int, QString> getTemplateNames() override { return {}; }
    QButtonGroup *getTemplateButtons(const QString &) override { return nullptr; }
    void resetButtonStyle() override {}
    QString findTemplateGroupStr(const int &) override { return {}; }
    int getDefaultTemplateId() override { return 0; }
    QList<QString> getTemplateNameList() override { return {}; }
    // Takes the button out of the widget tree it was placed in. A Qt parent deletes its children,
    // so a button still parented to the old form would go with it.
    void removeParent() override
    {
        if (button)
            button->setParent(nullptr);
    }
    // Records what the view passed in and reports the outcome chosen by the test, so both a
    // successful and a failed save can be played through without storing a template.
    bool saveCustomObj(const RIRData &settings, int templateId) override
    {
        savedTemplateId = templateId;
        const char *json = rir_data_get_json(settings);
        // A std::string must not be built from a null pointer, so missing JSON becomes an empty
        // string.
        savedJson = json ? json : "";
        return saveResult;
    }

    QPointer<QPushButton> button;
    bool saveResult = true;
    // Stays at -1 until saveCustomObj runs, which tells "never called" from a call with a real id.
    int savedTemplateId = -1;
    std::string savedJson;
};

struct HelperTable final : NeutralTable
{
    ITextMotionTemplateHelper *vex_get_text_motion_template_helper_instance() override { return &textMotion; }
    ITextMotionTemplateHelper *vex_get_chat_template_helper_instance() override { return &chat; }

    FixtureHelper textMotion;
    FixtureHelper chat;
};

// Registers a minimal input source with one text property under the given id. The tests vary the
// id alone, so differences in how the view treats the helpers come from the id and not from the
// properties.
void registerFixture(const char *id)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.get_name = [](void *) { return "Template fixture"; };
    // The int is a dummy instance: create has something to return and destroy something to free.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_properties = [](void *) {
        rir_properties_t *props = rir_properties_create();
        rir_properties_add_text(props, "title", "Title", RIR_TEXT_DEFAULT);
        return props;
    };
    info.update = [](void *, rir_data_t *) {};
    rir_register_source(&info);
}

class TemplateHelpers : public ::testing::Test
{
protected:
    // The library is started once for the whole suite, before the sources are registered. The
    // third id belongs to neither helper and serves as the counter-example.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        registerFixture("vexil_text_motion_source");
        registerFixture("vexil_chatv2_source");
        registerFixture("vexil_template_fixture_other");
    }
    static void TearDownTestSuite() { rir_shutdown(); }
    void SetUp() override { vex_frontend_set_callbacks_internal(&table); }
    // The view goes first because it works on the source, then the source is released. The
    // callbacks are withdrawn last, so code run by either destruction still finds the table.
    void TearDown() override
    {
        view.reset();
        source = RIRSourceAutoRelease();
        vex_frontend_set_callbacks_internal(nullptr);
    }

    // Creates a source from the JSON and shows a view on the settings read back from that source.
    // It returns void because the ASSERT macros need that.
    void open(const char *id, const char *json, bool filters = false)
    {
        RIRDataAutoRelease settings(rir_data_create_from_json(json));
        source = RIRSourceAutoRelease(rir_source_create(id, "Template", settings, nullptr));
        ASSERT_TRUE(source.Get());
        RIRDataAutoRelease stored(rir_source_get_settings(source));
        view = std::make_unique<RIRPropertiesView>(
            RIRData(stored.Get()), source.Get(),
            [](void *data) { return rir_source_properties(static_cast<rir_source_t *>(data)); },
            [](void *, rir_data_t *, rir_data_t *) {});
        view->showFiltersButton = filters;
        view->resize(500, 400);
        view->show();
        // The tests use contentWidget() or look for child buttons straight away, so the form has
        // to exist before this returns.
        ASSERT_TRUE(waitForForm(view.get()));
    }

    // Declared before the source and the view, so it is destroyed after them.
    HelperTable table;
    RIRSourceAutoRelease source;
    std::unique_ptr<RIRPropertiesView> view;
};

// Puts both helpers' buttons into the form, rebuilds it, and checks which button outlived the old
// form. For the text-motion source that is its own button alone, for the chat source the chat one,
// for the other source neither.
TEST_F(TemplateHelpers, TemplateButtonsOfTheirOwnSourceSurviveARebuild)
{
    struct Case
    {
        const char *id;
        bool textMotionKept;
        bool chatKept;
    };
    const Case cases[] = {
        {"vexil_text_motion_source", true, false},
        {"vexil_chatv2_source", false, true},
        {"vexil_template_fixture_other", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // A button lost in the previous round left its QPointer null and is replaced. After the
        // text-motion case, for example, the chat button has to be made anew.
        if (!table.textMotion.button)
            table.textMotion.button = new QPushButton("Template");
        if (!table.chat.button)
            table.chat.button = new QPushButton("Template");
        open(c.id, "{}");
        // A product builder placed both helpers' buttons into the form.
        view->contentWidget()->layout()->addWidget(table.textMotion.button);
        view->contentWidget()->layout()->addWidget(table.chat.button);

        view->RefreshProperties();
        // The old form goes once the event loop is back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A QPointer turns null when its object is deleted, so its truth value says whether the
        // button survived.
        EXPECT_EQ(bool(table.textMotion.button), c.textMotionKept);
        EXPECT_EQ(bool(table.chat.button), c.chatKept);
        // A survivor must have been detached from the old form, not merely have escaped deletion
        // so far.
        if (table.textMotion.button) {
            EXPECT_EQ(table.textMotion.button->parent(), nullptr);
        }
        if (table.chat.button) {
            EXPECT_EQ(table.chat.button->parent(), nullptr);
        }
        view.reset();
    }
}

TEST_F(TemplateHelpers, SaveTemplateButtonStoresTheSettingsThroughTheChatHelper)
{
    struct Case
    {
        bool saved;
        bool enabledAfter;
    };
    // A successful save leaves the button disabled; a failed one leaves it enabled, so it can be
    // pressed again.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.saved);
        table.chat.saveResult = c.saved;
        table.chat.savedTemplateId = -1;
        // Tab 1 together with the changed flag makes the button visible and enabled, and 1207 is
        // the id that must arrive at the helper as templateId.
        open("vexil_chatv2_source", R"({"Tab": 1, "ctParamChanged": true, "Chat.Template.List": 1207})", true);
        auto *save = view->findChild<QPushButton *>("CtChatSaveButton");
        ASSERT_TRUE(save);
        ASSERT_TRUE(save->isEnabled());
        ASSERT_TRUE(save->isVisible());

        QTest::mouseClick(save, Qt::LeftButton);

        EXPECT_EQ(table.chat.savedTemplateId, 1207);
        EXPECT_NE(table.chat.savedJson.find("Chat.Template.List"), std::string::npos);
        EXPECT_EQ(save->isEnabled(), c.enabledAfter);
        // The changed flag is expected to be cleared after both outcomes, also where the button
        // stays enabled.
        EXPECT_FALSE(rir_data_get_bool(view->viewSettings(), "ctParamChanged"));
        view.reset();
    }
}

// The counterpart to the save test: with Tab 0 and no recorded change the button still exists in
// the form, but can be neither seen nor pressed.
TEST_F(TemplateHelpers, SaveTemplateButtonIsHiddenOnTheFirstTabAndDisabledWithoutChanges)
{
    open("vexil_chatv2_source", R"({"Tab": 0, "ctParamChanged": false})", true);
    auto *save = view->findChild<QPushButton *>("CtChatSaveButton");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isVisible());
    EXPECT_FALSE(save->isEnabled());
}

} // namespace
