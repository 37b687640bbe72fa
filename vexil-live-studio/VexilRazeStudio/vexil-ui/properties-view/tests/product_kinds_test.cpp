// The product dialog's remaining property kinds, each driven through its widget
// with a fixture source type that declares it: the chat widget's background
// templates and its template tabs, and the virtual background's resource list
// (the list itself comes from the main window's table, here a small list of the
// test's own), its state button and the rows that only show. The settings follow
// each edit, a screenshot is written per kind and Cancel restores the settings.
#include <vex-text-motion-template-helper.h>
#include "VEXBasicProperties.h"
#include "VEXGetPropertiesThread.h"
#include "VEXPropertiesView.h"
#include "VEXPropertyButtons.h"
#include "VEXVirtualBackgroundResourceList.h"
#include "VEXPropertyModel.h"
#include "VEXTextMotionWidgets.h"
#include "VEXCTPropertiesUi.h"

#include <vex-studio-screenshot.h>
#include <VEXDialogButtonBox.h>
#include <VEXAlertView.h>
#include <vex-modal-answer.h>

#include <rir/rir-core.h>
#include <rir/rir-module.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <vex-frontend-api.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <vex-core-video.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "vex-test-x11.h"

namespace {
// The virtual-background resource list as the main window would hand it out: a
// list of resources, a "no motion" box, a filters button and two delete buttons.
class FixtureResourceList : public VEXVirtualBackgroundResourceList
{
    Q_OBJECT
public:
    // A row in the list widget and an index in the resources vector mean the same entry, because
    // rows are added in vector order and not removed afterwards. The handlers below rely on this
    // to get from a clicked row back to its id and file.
    struct Resource
    {
        QString id;
        int type;
        QString file;
    };
    // The parameter hides the member of the same name inside the body, so the lambdas write
    // this->resources to reach the widget's own copy. The parameter is a reference that may be
    // gone by the time a button is clicked.
    explicit FixtureResourceList(const std::vector<Resource> &resources) : resources(resources)
    {
        auto *box = new QVBoxLayout(this);
        list = new QListWidget;
        // The object names let a test find a control with findChild, for instance "filters" or
        // "deleteOne". Renaming one here makes that lookup return null.
        list->setObjectName("resources");
        for (const Resource &r : resources)
            list->addItem(r.id);
        motionOff = new QCheckBox("No motion");
        motionOff->setObjectName("motionOff");
        auto *filters = new QPushButton("Filters");
        filters->setObjectName("filters");
        auto *deleteOne = new QPushButton("Delete");
        deleteOne->setObjectName("deleteOne");
        auto *deleteAll = new QPushButton("Delete mine");
        deleteAll->setObjectName("deleteAll");
        for (QWidget *w : std::initializer_list<QWidget *>{list, motionOff, filters, deleteOne, deleteAll})
            box->addWidget(w);
        // Reacts to a real click only: itemClicked does not fire on setCurrentRow, so preselecting
        // a row is not reported as a choice. The still and thumbnail paths are built from the file
        // path, so beach.mp4 gives beach.mp4.still.png and beach.mp4.thumb.png. Three distinct
        // paths let a test see that each one lands in its own setting; the two derived files do
        // not exist on disk.
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            const Resource &r = this->resources.at(size_t(list->row(item)));
            emit currentResourceChanged(r.id, r.type, r.file, r.file + ".still.png", r.file + ".thumb.png", false,
                                        QString(), QString());
        });
        connect(motionOff, &QCheckBox::toggled, this, &FixtureResourceList::checkState);
        connect(filters, &QPushButton::clicked, this, &FixtureResourceList::filterButtonClicked);
        // Deleting a resource removes its file, as the resource store does.
        connect(deleteOne, &QPushButton::clicked, this, [this] {
            // Without a current row nothing is deleted and no signal goes out. The file is removed
            // before the signal, so a listener that checks the disk already finds it gone. The row
            // itself stays in the list, which keeps rows and vector indices aligned.
            if (QListWidgetItem *item = list->currentItem()) {
                QFile::remove(this->resources.at(size_t(list->row(item))).file);
                emit deleteCurrentResource(item->text());
            }
        });
        // Ignores the selection: each resource's file is removed first, then a single signal
        // carries the ids together, for example bg-beach and bg-city.
        connect(deleteAll, &QPushButton::clicked, this, [this] {
            QStringList ids;
            for (const Resource &r : this->resources) {
                QFile::remove(r.file);
                ids << r.id;
            }
            emit removeAllMyResource(ids);
        });
    }

    std::vector<Resource> resources;
    // Adding the controls to the layout made them children of this widget, so Qt deletes them with
    // it and these raw pointers must not outlive it.
    QListWidget *list = nullptr;
    QCheckBox *motionOff = nullptr;
};

// Gives one macro body that compiles for each callback result type. A pointer result becomes
// nullptr, a number 0 and a bool false through value initialisation, while void takes the branch
// without a value. A result type therefore needs to be constructible from empty braces.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// The main window's table: neutral answers, except for what the virtual background rows call.
struct NeutralTable : vex_frontend_callbacks
{
// The callback list macro applies this once per entry and so generates one override each. Only the
// result, name and parameters are used. Because of the override keyword, a signature that no
// longer matches the base class fails to compile instead of silently adding a new function.
#define KINDS_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                 \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    RIR_FRONTEND_CALLBACK_LIST(KINDS_TEST_RIR_SLOT)
#undef KINDS_TEST_RIR_SLOT
#define KINDS_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                      \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(KINDS_TEST_VEX_SLOT)
#undef KINDS_TEST_VEX_SLOT
};

// Besides answering, the table records what the form asked for, and the tests read those records.
// One instance serves the whole suite, so a test that counts calls must first reset the counter or
// list it looks at.
struct VirtualBackgroundTable final : NeutralTable
{
    // Builds the list in its opening state, notes the arguments for the test and then hands the
    // widget over twice, through the callback and as the return value. The checkEnabled argument
    // has no effect here.
    QWidget *vex_create_virtual_background_resource_widget(QWidget *parent, vex_widget_select_fn callback,
                                                           bool forProperties, const QString &itemId, bool checked,
                                                           bool checkEnabled, bool) override
    {
        (void)checkEnabled;
        lastForProperties = forProperties;
        // The widget copies the resources at this moment, so a test has to fill table->resources
        // before it opens the dialog. Later changes to the table do not reach a list that already
        // exists.
        auto *w = new FixtureResourceList(resources);
        w->setParent(parent);
        // The box and the row are set before the callback receives the widget. A slot that the
        // callback connects therefore does not mistake the opening state for an edit by the user.
        w->motionOff->setChecked(checked);
        // With the rows bg-beach and bg-city, the item id "bg-city" makes row 1 current. An id
        // that matches no row leaves the selection alone.
        for (int i = 0; i < w->list->count(); ++i)
            if (w->list->item(i)->text() == itemId)
                w->list->setCurrentRow(i);
        lastList = w;
        lastChecked = checked;
        lastItemId = itemId;
        callback(w);
        return w;
    }
    void vex_show_virtual_background() override { ++shownWindows; }
    ITextMotionTemplateHelper *vex_get_chat_template_helper_instance() override { return chatHelper; }
    ITextMotionTemplateHelper *chatHelper = nullptr;
    void rir_frontend_open_source_filters(rir_source_t *source) override { filtersOpened.push_back(source); }

    std::vector<FixtureResourceList::Resource> resources;
    // The parent owns the list, so this pointer turns null by itself when the form goes. Tests
    // check it before they use the list.
    QPointer<FixtureResourceList> lastList;
    bool lastChecked = false;
    bool lastForProperties = false;
    QString lastItemId;
    int shownWindows = 0;
    std::vector<rir_source_t *> filtersOpened;
};

// The chat widget's template store: a basic group of two templates, an empty custom
// group and four background templates.
class FixtureChatHelper : public ITextMotionTemplateHelper
{
public:
    // May be called repeatedly: the first call creates the groups and later ones return at once,
    // so the same buttons serve each form that opens. Until that first call the three group
    // pointers are null, and a test that uses them directly has to make the call itself or wait
    // for a form to do it.
    void initTemplateButtons() override
    {
        if (basic)
            return;
        basic = new QButtonGroup;
        custom = new QButtonGroup;
        backgrounds = new QButtonGroup;
        for (int id : {2001, 2002})
            add(basic, id, 60);
        for (int id = 0; id < 4; ++id)
            add(backgrounds, id, 40);
    }
    // The keys are the values stored for the chosen tab: clicking the tab of "custom" stores cttab
    // = 1, and going back to "basic" stores 0.
    QMap<int, QString> getTemplateNames() override { return {{0, "basic"}, {1, "custom"}}; }
    // Compares in lower case, so "BASIC" and "basic" find the same group. A name that is neither
    // of the two gives null.
    QButtonGroup *getTemplateButtons(const QString &key) override
    {
        if (key.toLower() == "basic")
            return basic;
        return key.toLower() == "custom" ? custom : nullptr;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the marks are cleared and put back afterwards. The groups must already exist, since
    // their buttons are read without a null check.
    void resetButtonStyle() override
    {
        for (QButtonGroup *group : {basic.data(), backgrounds.data()}) {
            group->setExclusive(false);
            for (QAbstractButton *button : group->buttons())
                button->setChecked(false);
            group->setExclusive(true);
        }
    }
    // Knows only the basic group: 2001 gives "basic", while 12 gives an empty string, as does any
    // id before the groups are created. The form opens on the tab that holds the stored template,
    // which is how the first test finds BASIC checked.
    QString findTemplateGroupStr(const int &id) override
    {
        return basic && basic->button(id) ? QString("basic") : QString();
    }
    int getDefaultTemplateId() override { return 2001; }
    QStringList getTemplateNameList() override { return {"basic", "custom"}; }
    // Detaches the buttons from the form that shows them, because Qt would otherwise delete them
    // along with their parent widget. Entries whose button has already been deleted read as null
    // and are skipped.
    void removeParent() override
    {
        for (QAbstractButton *button : buttons)
            if (button)
                button->setParent(nullptr);
    }
    QButtonGroup *getBKTemplateButtons() override { return backgrounds; }
    // Only records the id. The button stays in its group, and the test that created it removes and
    // deletes it.
    void removeCustomTemplate(int id) override { removed.push_back(id); }
    std::vector<int> removed;

    QPointer<QButtonGroup> basic;
    QPointer<QButtonGroup> custom;
    QPointer<QButtonGroup> backgrounds;
    // The buttons of the groups in one flat list, used to detach them. A button created outside
    // add() must be appended by hand to be detached as well.
    QList<QPointer<QAbstractButton>> buttons;

private:
    // The id is stored twice, as the "ID" property on the button and as its id in the group. The
    // group id is what makes lookups such as basic->button(2002) work. The fixed size gives each
    // button a definite area to click.
    void add(QButtonGroup *group, int id, int width)
    {
        auto *button = new TextMotionTemplateButton;
        button->setObjectName(QString("template%1").arg(id));
        button->setProperty("ID", id);
        button->setCheckable(true);
        button->setFixedSize(width, 40);
        group->addButton(button, id);
        buttons.append(button);
    }
};

// The property names are also the settings keys: they match the defaults registered for this
// source type and the keys that the tests read back. The tests wait for the binding of "ctbk", the
// last row declared here.
rir_properties_t *chatProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    vex_properties_create(props, VEX_PROPERTY_TM_TEMPLATE_TAB, "cttab", "Template groups");
    vex_properties_create(props, VEX_PROPERTY_TM_TAB_TEMPLATE_LIST, "ctlist", "Templates");
    vex_properties_create(props, VEX_PROPERTY_CT_BK_TEMPLATE, "ctbk", "Background template");
    return props;
}

// A form of the generic chat style list alone.
rir_properties_t *chatStyleProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *p = vex_properties_create(props, VEX_PROPERTY_CHAT_TEMPLATE_LIST, "ctstyle", "Style");
    rir_property_set_long_description(p, "A long description of the chat styles that wraps in its row");
    return props;
}

// The virtual background's form is its resource list alone, in a column of its own.
rir_properties_t *virtualBackgroundProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    vex_properties_virtual_background_add_resource(props, "vbres", "Backgrounds");
    return props;
}

// A camera-like source's rows: the virtual-background state with its button and rows
// that only show (the phone guide, help and state, the "no properties" text).
rir_properties_t *cameraRowsProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    vex_properties_create(props, VEX_PROPERTY_CAMERA_VIRTUAL_BACKGROUND_STATE, "vbstate", "Virtual background");
    vex_properties_create(props, VEX_PROPERTY_MOBILE_GUIDER, "guider", "Scan the code");
    vex_properties_create(props, VEX_PROPERTY_DEFAULT_TEXT, "nothing", "");
    vex_properties_create(props, VEX_PROPERTY_MOBILE_HELP, "mhelp", "Need help?");
    rir_property_t *p = vex_properties_create(props, VEX_PROPERTY_MOBILE_STATUS, "mstate", "State");
    // The text content is separate from the row's description: the status label is expected to
    // show "Connected", not "State".
    vex_property_set_text_content(p, "Connected");
    return props;
}

// Rows whose buttons carry no text and a line between rows: a choice with a help button, the
// line and the phone's help.
rir_properties_t *helpRowsProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *choice = vex_properties_create(props, VEX_PROPERTY_BOOL_GROUP, "mode", "Mode");
    vex_property_bool_group_add_item(choice, "Simple", nullptr, true, nullptr);
    vex_property_bool_group_add_item(choice, "Detailed", nullptr, true, nullptr);
    // This text is expected as the tooltip of the row's help button, so it must stay equal to the
    // string in the help button test.
    rir_property_set_long_description(choice, "How much the source shows");
    vex_properties_create(props, VEX_PROPERTY_H_LINE, "line", "");
    vex_properties_create(props, VEX_PROPERTY_MOBILE_HELP, "mhelp", "Need help?");
    return props;
}

// Registers a minimal input source whose form comes from the given function. The lambdas capture
// nothing, which is what lets them convert to plain function pointers. The instance data is a
// dummy int, allocated in create and freed in destroy, and update ignores changes because the
// tests read the settings from the source itself. The id pointer is stored as given, so callers
// pass string literals.
void registerFixture(const char *id, rir_properties_t *(*properties)(void *), void (*defaults)(rir_data_t *))
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.get_name = [](void *) { return "Fixture"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_defaults = defaults;
    info.get_properties = properties;
    info.update = [](void *, rir_data_t *) {};
    rir_register_source(&info);
}

// The core, the source types, the template store and the callback table are set up once and shared
// by the tests of the suite. State left in the store or the table is visible to the next test, so
// a test must either reset it first or tidy up after itself.
class ProductKinds : public ::testing::Test
{
protected:
    // The order matters: the core starts first, then video, then the source types are registered,
    // and the table gets its chat helper before it is installed. A failed ASSERT leaves this
    // function early, with the later steps not done.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
        // The ids the form treats as the chat widget and the virtual background.
        registerFixture("vexil_chatv2_source", chatProperties, [](rir_data_t *settings) {
            // These opening values are what the first test expects to see: tab 0 is basic,
            // template 2001 belongs to that group and background 1 is checked. They are defaults
            // rather than stored values, a difference that rir_data_has_user_value makes visible.
            rir_data_set_default_int(settings, "cttab", 0);
            rir_data_set_default_int(settings, "ctlist", 2001);
            rir_data_set_default_int(settings, "ctbk", 1);
        });
        registerFixture("vexil_background_template_source", virtualBackgroundProperties, [](rir_data_t *settings) {
            // Motion is on by default, so the list's "No motion" box, which means the opposite,
            // has to start unchecked.
            rir_data_set_default_bool(settings, "motion_enabled", true);
            rir_data_set_default_string(settings, "item_id", "");
        });
        registerFixture("vex_camera_rows_fixture", cameraRowsProperties, [](rir_data_t *) {});
        registerFixture("vex_help_rows_fixture", helpRowsProperties, [](rir_data_t *) {});
        registerFixture("vex_chat_style_fixture", chatStyleProperties,
                        [](rir_data_t *settings) { rir_data_set_default_int(settings, "ctstyle", 3); });
        chat = new FixtureChatHelper;
        // The same store is handed out by two routes, here and through the table's
        // vex_get_chat_template_helper_instance. Both must give the same object, or the form and
        // the test would look at different buttons.
        vex_properties_set_template_helpers(nullptr, chat);
        table = new VirtualBackgroundTable;
        table->chatHelper = chat;
        vex_frontend_set_callbacks_internal(table);
    }
    static void TearDownTestSuite()
    {
        // The callbacks and helpers are withdrawn first, then the properties thread is waited for,
        // and only then does the core shut down. A properties request still running after
        // rir_shutdown would work on sources of a core that is gone.
        vex_frontend_set_callbacks_internal(nullptr);
        vex_properties_set_template_helpers(nullptr, nullptr);
        VEXGetPropertiesThread::Instance()->WaitForFinished();
        rir_shutdown();
    }

    static FixtureChatHelper *chat;
    static VirtualBackgroundTable *table;
};
FixtureChatHelper *ProductKinds::chat = nullptr;
VirtualBackgroundTable *ProductKinds::table = nullptr;

void screenshot(QWidget *window, const QString &name)
{
    vex::test::saveScreenshot(window, QStringLiteral("product-dialog-%1").arg(name));
}

// Takes a snapshot as text, so that "restored" can be tested with one comparison covering the
// settings as a whole. A null result becomes an empty string, since std::string must not be built
// from null. The copy is made before the settings object is released at the end of the function.
std::string settingsJson(rir_source_t *source)
{
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    const char *json = rir_data_get_json(settings);
    return json ? json : "";
}

// The ASSERT ends only this helper, not its caller. A null widget is thus recorded as a fatal
// failure while the calling function carries on, and runCases checks for that afterwards.
void click(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    // A row below the visible part of the form is scrolled into view, so the click falls on a spot
    // a user could reach. The properties view is itself the scroll area; in a window without one
    // the cast gives null and the step is skipped.
    if (auto *scroll = qobject_cast<QScrollArea *>(w->window()->findChild<VEXPropertiesView *>()))
        scroll->ensureWidgetVisible(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Opens the properties dialog for a source and closes it through its own Cancel button. There is
// no destructor that closes the window, so a test ends by calling cancel().
struct Dialog
{
    VEXBasicProperties *dialog = nullptr;
    QPointer<VEXBasicProperties> guard;

    explicit Dialog(rir_source_t *source)
    {
        dialog = new VEXBasicProperties(nullptr, RIRSource(source), 0);
        guard = dialog;
        // Without this attribute closing would merely hide the dialog, the guard would stay set
        // and cancel() would time out.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->Init();
    }
    VEXPropertiesView *view() const { return dialog->view(); }
    // Returns true once the dialog object has been destroyed, waiting up to five seconds while
    // events run. That is later than the click, so the settings can be compared right after it.
    // From then on the raw dialog pointer dangles and view() must not be called.
    bool cancel()
    {
        QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        return QTest::qWaitFor([&] { return guard.isNull(); }, 5000);
    }
};

// One step on an open dialog: act drives the widget, then check receives the settings read after
// it. The kind serves both as the trace in failure messages and as part of the screenshot's name,
// so it should be unique and fit for a file name.
struct KindCase
{
    const char *kind;
    std::function<void(VEXPropertiesView *)> act;
    std::function<void(rir_data_t *settings)> check;
};

// The cases run in order on the same dialog, so each starts from what the one before left behind.
// Reordering them can break a case that depends on an earlier edit.
void runCases(rir_source_t *source, Dialog &d, const std::vector<KindCase> &cases)
{
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.kind);
        c.act(d.view());
        // A fatal failure inside act returns only from act. Without this test the check would run
        // on an edit that did not happen and bury the real cause under further errors.
        if (::testing::Test::HasFatalFailure())
            return;
        RIRDataAutoRelease now = rir_source_get_settings(source);
        c.check(now);
        screenshot(d.dialog, c.kind);
    }
}

TEST_F(ProductKinds, ChatWidgetTemplatesAndBackgroundTemplatesAreChosenFromTheirButtons)
{
    RIRSourceAutoRelease source = rir_source_create("vexil_chatv2_source", "chat", nullptr, nullptr);
    // Taken before the dialog exists, so anything the form writes while opening would also show up
    // as a difference after Cancel.
    const std::string opening = settingsJson(source);
    Dialog d(source);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
    // The rows are not necessarily there when the window is exposed, so the test waits for a
    // binding before it touches any widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.view()->findBinding("ctbk") != nullptr; }, 5000));

    // The tabs share one object name and are told apart by their text. A text that no tab has
    // gives null, which click() reports as a failure.
    const auto tab = [](VEXPropertiesView *v, const char *text) -> QPushButton * {
        for (auto *button : v->findChildren<QPushButton *>("TMTabTemplistBtn"))
            if (button->text() == text)
                return button;
        return nullptr;
    };
    // The three cases build on each other: the second leaves the empty custom tab open, and the
    // third goes back to the basic tab from there.
    const std::vector<KindCase> cases = {
        {"chat-background-template",
         [](VEXPropertiesView *) {
             ASSERT_TRUE(chat->backgrounds->button(1)->isChecked()) << "the stored background is not shown";
             click(chat->backgrounds->button(3));
         },
         [](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(s, "ctbk"), 3);
             EXPECT_TRUE(rir_data_get_bool(s, "ctParamChanged")) << "the chat settings are not marked changed";
         }},
        {"chat-template-empty-tab",
         [tab](VEXPropertiesView *v) {
             auto *tips = v->findChild<QLabel *>("VEXChatTemplateTabTips");
             ASSERT_NE(tips, nullptr);
             EXPECT_FALSE(tips->isHidden()) << "the chat widget's tab tips are hidden";
             EXPECT_TRUE(tab(v, "BASIC")->isChecked()) << "the stored template's group is not the chosen tab";
             click(tab(v, "CUSTOM"));
             // The custom group has no buttons in this test, so choosing its tab has to show the
             // tip. The expected text is the lookup key itself, not a translated sentence.
             auto *empty = v->findChild<QLabel *>("ct_empty_tip_label");
             ASSERT_NE(empty, nullptr) << "an empty group shows no tip";
             EXPECT_EQ(empty->text(), "ChatTemplate.Custom.Empty.Default");
         },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "cttab"), 1); }},
        {"chat-template-button",
         [tab](VEXPropertiesView *v) {
             click(tab(v, "BASIC"));
             // The tip may be deleted after the click has returned, and the template buttons are
             // reused and placed again, so both are waited for. Clicking 2002 before it is visible
             // could miss it.
             EXPECT_TRUE(QTest::qWaitFor([&] { return v->findChild<QLabel *>("ct_empty_tip_label") == nullptr; }, 5000))
                 << "the empty tip stayed";
             ASSERT_TRUE(QTest::qWaitFor([] { return chat->basic->button(2002)->isVisible(); }, 5000))
                 << "the group's templates are not placed again";
             click(chat->basic->button(2002));
         },
         [](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(s, "cttab"), 0);
             EXPECT_EQ(rir_data_get_int(s, "ctlist"), 2002);
         }},
    };
    runCases(source, d, cases);

    // Proves that the edits really changed something; otherwise the comparison after Cancel would
    // pass even if nothing were ever stored or restored.
    EXPECT_NE(settingsJson(source), opening);
    ASSERT_TRUE(d.cancel());
    EXPECT_EQ(settingsJson(source), opening);
    EXPECT_EQ(chat->basic->buttons().size(), 2) << "the store lost its buttons with the form";
    for (QAbstractButton *button : chat->basic->buttons())
        EXPECT_EQ(button->parent(), nullptr) << "a template button went with the form";
}

// The chat widget's template buttons belong to its open form: building, refreshing and closing
// the form of another source (a filter form) or of no source (an encoder form) leaves them there.
TEST_F(ProductKinds, OtherFormsLeaveTheOpenChatWidgetItsTemplateButtons)
{
    RIRSourceAutoRelease source = rir_source_create("vexil_chatv2_source", "chat", nullptr, nullptr);
    Dialog d(source);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
    // The group pointer is tested first because it can still be null until a form has initialised
    // the store, as when this test runs alone.
    ASSERT_TRUE(QTest::qWaitFor([] { return chat->basic && chat->basic->button(2001)->isVisible(); }, 5000));
    // Being visible is not enough: a button could have been moved to the other form and be shown
    // there. It must therefore also be a descendant of the chat dialog's own view.
    const auto inChatForm = [&d](QAbstractButton *button) {
        return button && button->parent() && d.view()->isAncestorOf(button) && button->isVisible();
    };

    RIRSourceAutoRelease other = rir_source_create("vex_help_rows_fixture", "other", nullptr, nullptr);
    RIRDataAutoRelease otherSettings = rir_source_get_settings(other);
    RIRDataAutoRelease typeSettings = rir_data_create();
    // Each entry makes a view that has nothing to do with the chat widget: one bound to a live
    // source object, the other to a type id with no object. The settings objects are held outside
    // the loop so that they outlive the views using them.
    const std::vector<std::pair<const char *, std::function<VEXPropertiesView *()>>> forms = {
        {"a source's form",
         [&] {
             return new VEXPropertiesView(
                 RIRData(otherSettings.Get()), other.Get(),
                 [](void *obj) { return rir_source_properties(static_cast<rir_source_t *>(obj)); }, nullptr, nullptr, 0,
                 -1, false, false, true, true, true);
         }},
        {"a form of a type",
         [&] {
             return new VEXPropertiesView(
                 nullptr, RIRData(typeSettings.Get()), "vex_help_rows_fixture",
                 [](void *) { return helpRowsProperties(nullptr); }, 0, -1, false, true, false, true, true, false,
                 true);
         }},
    };
    for (const auto &[name, make] : forms) {
        SCOPED_TRACE(name);
        VEXPropertiesView *view = make();
        view->show();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->findBinding("mode") != nullptr; }, 5000));
        // Refreshing is a separate chance to take the buttons away, so it is done before the first
        // check. Running the pending events lets work that was posted rather than done at once
        // take effect too.
        view->RefreshProperties();
        QCoreApplication::processEvents();
        for (int id : {2001, 2002})
            EXPECT_TRUE(inChatForm(chat->basic->button(id))) << "building another form took template " << id;
        // A direct delete runs the view's destructor here and now, so the checks below see the
        // effect of closing the form.
        delete view;
        QCoreApplication::processEvents();
        for (int id : {2001, 2002})
            EXPECT_TRUE(inChatForm(chat->basic->button(id))) << "closing another form took template " << id;
        for (int id = 0; id < 4; ++id)
            EXPECT_TRUE(inChatForm(chat->backgrounds->button(id))) << "another form took background " << id;
    }
    screenshot(d.dialog, "chat-after-other-forms");
    ASSERT_TRUE(d.cancel());
}

TEST_F(ProductKinds, TheChatStyleListMarksTheStoredStyleAndStoresTheClickedOne)
{
    RIRSourceAutoRelease source = rir_source_create("vex_chat_style_fixture", "styles", nullptr, nullptr);
    Dialog d(source);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
    QLabel *desc = nullptr;
    // The assignment inside the condition keeps the label that was found, so it can be used after
    // the wait without a second search.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (desc = d.view()->findChild<QLabel *>("chatTemplateList_descLabel")) != nullptr; }, 5000));
    EXPECT_TRUE(desc->wordWrap()) << "the long description wraps";
    // The style buttons share an object name, so the number in their "style" property identifies
    // them.
    const auto style = [&](int id) -> QAbstractButton * {
        for (auto *button : d.view()->findChildren<ChatTemplate *>("chatTemplateList_template"))
            if (button->property("style").toInt() == id)
                return button;
        return nullptr;
    };
    ASSERT_NE(style(3), nullptr);
    EXPECT_TRUE(style(3)->isChecked());
    click(style(1));
    // The settings are fetched anew on each poll, so the test does not depend on whether the click
    // stores the style at once or a little later.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            RIRDataAutoRelease now = rir_source_get_settings(source);
            return rir_data_get_int(now, "ctstyle") == 1;
        },
        5000));
    screenshot(d.dialog, "chat-style-list");
    ASSERT_TRUE(d.cancel());
}

TEST_F(ProductKinds, RemovingACustomChatTemplateResetsEveryChatWidgetThatUsedIt)
{
    // Two chat widgets use custom template 12, a third uses template 3.
    std::vector<RIRSourceAutoRelease> sources;
    // The values are passed at creation and so count as stored by the user, not as defaults.
    // Sources 0 and 1 get template 12 and source 2 gets template 3. The background is set as well,
    // to show later whether a reset clears more than the template key.
    for (int i = 0; i < 3; ++i) {
        RIRDataAutoRelease settings = rir_data_create();
        rir_data_set_int(settings, "Chat.Template.List", i < 2 ? 12 : 3);
        rir_data_set_int(settings, "ctbk", 2);
        sources.emplace_back(
            rir_source_create("vexil_chatv2_source", ("chat " + std::to_string(i)).c_str(), settings, nullptr));
    }
    // The custom group is null until the store is initialised, and no form has necessarily done
    // that when this test runs alone.
    chat->initTemplateButtons();
    auto *custom = new ChatTemplate(chat->custom, 12, QStringLiteral("Mine"), QString(), true, "#000000");
    // Registers the button for removeParent(), so that it is detached when the form closes and the
    // delete at the end of the test is the only one.
    chat->buttons.append(custom);
    chat->removed.clear();
    {
        // The inner scope keeps the dialog's part together: the form has to be gone before the
        // template button it shows is deleted below.
        Dialog d(sources[0].Get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
        QPushButton *customTab = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (auto *button : d.view()->findChildren<QPushButton *>("TMTabTemplistBtn"))
                    if (button->text() == "CUSTOM")
                        customTab = button;
                return customTab != nullptr;
            },
            5000));
        click(customTab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return custom->isVisible(); }, 5000)) << "the custom template is placed";
        auto *remove = custom->findChild<QPushButton *>("chatTemplateRemoveBtn");
        ASSERT_NE(remove, nullptr);
        // The answer must be arranged before the click, because the confirmation box is modal and
        // holds up the click until it is closed.
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *box) { box->done(QDialogButtonBox::Ok); });
        remove->click();
        // Source 1 is not the one whose dialog is open, so this shows that the reset reaches
        // beyond the edited widget. Asking for a user value, rather than comparing numbers, tells
        // a cleared setting from one that was merely overwritten.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                RIRDataAutoRelease first = rir_source_get_settings(sources[0].Get());
                RIRDataAutoRelease second = rir_source_get_settings(sources[1].Get());
                return !rir_data_has_user_value(first, "Chat.Template.List") &&
                       !rir_data_has_user_value(second, "Chat.Template.List");
            },
            5000))
            << "the widgets that used the template keep their settings";
        RIRDataAutoRelease third = rir_source_get_settings(sources[2].Get());
        EXPECT_EQ(rir_data_get_int(third, "Chat.Template.List"), 3);
        EXPECT_EQ(rir_data_get_int(third, "ctbk"), 2) << "a widget of another template is left alone";
        RIRDataAutoRelease second = rir_source_get_settings(sources[1].Get());
        EXPECT_FALSE(rir_data_has_user_value(second, "ctbk")) << "all settings of a reset widget go";
        // Two widgets used template 12, yet the store must be asked to drop it a single time.
        EXPECT_EQ(chat->removed, std::vector<int>{12}) << "the template is dropped once";
        screenshot(d.dialog, "chat-template-removed");
        // The page changed: leaving asks whether to keep the edits.
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *box) { box->done(QDialogButtonBox::Discard); });
        ASSERT_TRUE(d.cancel());
    }
    // Leaves the shared store as it was: the custom group has to be empty again for the test that
    // expects the empty tip, whichever of them runs first. The entry in chat->buttons turns null
    // on the delete and is skipped from then on.
    chat->custom->removeButton(custom);
    delete custom;
}

TEST_F(ProductKinds, VirtualBackgroundRowsEditTheSourceAndCancelRestores)
{
    QTemporaryDir folder;
    const QString beach = folder.filePath("beach.mp4");
    const QString city = folder.filePath("city.png");
    // The contents do not matter; the files only have to exist at the paths the settings name.
    for (const QString &file : {beach, city}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("resource");
    }
    table->resources = {{"bg-beach", 1, beach}, {"bg-city", 0, city}};
    table->shownWindows = 0;
    table->filtersOpened.clear();

    RIRDataAutoRelease start = rir_data_create();
    // Opens on bg-city, which is row 1, so that the later click on row 0 is a real change of
    // resource.
    rir_data_set_string(start, "item_id", "bg-city");
    rir_data_set_string(start, "file_path", city.toUtf8().constData());
    RIRSourceAutoRelease source = rir_source_create("vexil_background_template_source", "background", start, nullptr);
    const std::string opening = settingsJson(source);
    Dialog d(source);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.view()->findBinding("vbres") != nullptr; }, 5000));
    ASSERT_TRUE(table->lastList) << "the form did not ask for the resource list";
    EXPECT_FALSE(table->lastChecked) << "motion is on, so \"no motion\" starts unchecked";
    EXPECT_EQ(table->lastItemId, "bg-city") << "the list is not told the chosen resource";
    EXPECT_TRUE(table->lastForProperties) << "the list is asked for the properties view";

    const std::vector<KindCase> cases = {
        {"virtual-background-resource",
         [](VEXPropertiesView *) {
             // The list is a scroll area, so mouse events for its items go to the viewport, and
             // visualItemRect gives its rectangle in viewport coordinates.
             QListWidget *list = table->lastList->list;
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
         },
         [beach](rir_data_t *s) {
             EXPECT_STREQ(rir_data_get_string(s, "item_id"), "bg-beach");
             EXPECT_EQ(rir_data_get_int(s, "item_type"), 1);
             EXPECT_EQ(QString::fromUtf8(rir_data_get_string(s, "file_path")), beach);
             EXPECT_EQ(QString::fromUtf8(rir_data_get_string(s, "image_file_path")), beach + ".still.png");
             EXPECT_EQ(QString::fromUtf8(rir_data_get_string(s, "thumbnail_file_path")), beach + ".thumb.png");
             EXPECT_FALSE(rir_data_get_bool(s, "vexil_resource"));
         }},
        {"virtual-background-no-motion",
         [](VEXPropertiesView *) {
             // On the box's indicator, at its left.
             QCheckBox *box = table->lastList->motionOff;
             QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
             EXPECT_TRUE(box->isChecked());
         },
         [](rir_data_t *s) { EXPECT_FALSE(rir_data_get_bool(s, "motion_enabled")); }},
        {"virtual-background-filters",
         [](VEXPropertiesView *) { click(table->lastList->findChild<QPushButton *>("filters")); },
         [&source](rir_data_t *) {
             // The list was cleared at the start of the test, so exactly one entry means that one
             // click made one request.
             ASSERT_EQ(table->filtersOpened.size(), 1u);
             EXPECT_EQ(table->filtersOpened[0], source.Get()) << "the filters of another source were asked for";
         }},
    };
    runCases(source, d, cases);

    EXPECT_NE(settingsJson(source), opening);
    ASSERT_TRUE(d.cancel());
    EXPECT_EQ(settingsJson(source), opening);
}

TEST_F(ProductKinds, TheVirtualBackgroundStateOpensItsWindowAndShownRowsShowTheirTexts)
{
    table->shownWindows = 0;
    RIRSourceAutoRelease source = rir_source_create("vex_camera_rows_fixture", "camera rows", nullptr, nullptr);
    const std::string opening = settingsJson(source);
    Dialog d(source);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.view()->findBinding("vbstate") != nullptr; }, 5000));
    const std::vector<KindCase> cases = {
        {"virtual-background-state",
         [](VEXPropertiesView *v) {
             // The fixture stores no background, so the row is expected to show its "None" state,
             // given as the lookup key.
             auto *state = v->findChild<QLabel *>("cameraVirtualBackgroundState");
             ASSERT_NE(state, nullptr);
             EXPECT_EQ(state->text(), "CameraProperties.VirtualBackgroundState.State.None");
             click(v->findChild<CameraVirtualBackgroundStateButton *>());
         },
         [](rir_data_t *) { EXPECT_EQ(table->shownWindows, 1) << "the button did not open the window"; }},
        {"shown-rows",
         [](VEXPropertiesView *v) {
             // These rows have nothing to operate, so the expectations sit in the act step and the
             // check after it is empty.
             auto *guide = v->findChild<QLabel *>("vexilMobileLabelGuide");
             ASSERT_NE(guide, nullptr);
             EXPECT_EQ(guide->text(), "Scan the code");
             auto *help = v->findChild<QLabel *>("vexilMobileLabelHelp");
             ASSERT_NE(help, nullptr);
             EXPECT_EQ(help->text(), "Need help?");
             EXPECT_NE(v->findChild<QPushButton *>("vexilMobileButtonHelp"), nullptr);
             auto *status = v->findChild<QLabel *>("vexilMobileLabelStatus");
             ASSERT_NE(status, nullptr);
             EXPECT_EQ(status->text(), "Connected");
             // This row's text is looked for among the labels of the whole form, since the row was
             // declared with an empty description and shows a text of its own.
             bool noProperties = false;
             for (QLabel *label : v->findChildren<QLabel *>())
                 noProperties = noProperties || label->text() == "Basic.PropertiesWindow.NoProperties";
             EXPECT_TRUE(noProperties) << "the default text row is missing";
         },
         [](rir_data_t *) {}},
    };
    runCases(source, d, cases);
    ASSERT_TRUE(d.cancel());
    // Opening a window and showing rows are not edits, so the settings must match the snapshot
    // exactly.
    EXPECT_EQ(settingsJson(source), opening);
}

TEST_F(ProductKinds, HelpButtonsDrawTheirPictureAndTheLineShowsBetweenRows)
{
    RIRSourceAutoRelease source = rir_source_create("vex_help_rows_fixture", "help rows", nullptr, nullptr);
    Dialog d(source);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.view()->findChild<QWidget *>("horiLine") != nullptr; }, 5000));
    for (const char *name : {"formLabelHelpButton", "vexilMobileButtonHelp"}) {
        SCOPED_TRACE(name);
        auto *button = d.view()->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty());
        // With no text on the button, the picture is all a user can see. A non-null pixmap at 18
        // by 18 shows that the icon really yields an image.
        EXPECT_FALSE(button->icon().pixmap(18, 18).isNull()) << "a blank button";
    }
    EXPECT_EQ(d.view()->findChild<QPushButton *>("formLabelHelpButton")->toolTip(), "How much the source shows");
    auto *line = d.view()->findChild<QWidget *>("horiLine");
    EXPECT_EQ(line->height(), 1);
    // The pixel read below lies at half the width, so a line of zero width would have no pixel to
    // read; the ASSERT stops the test before that.
    ASSERT_GT(line->width(), 0);
    QTest::qWait(100);
    // The line is rendered into an image and sampled in the middle of its single row. A widget
    // with the right size but no painted colour would pass the geometry checks and fail here.
    const QImage drawn = line->grab().toImage();
    EXPECT_EQ(QColor(drawn.pixel(line->width() / 2, 0)).name().toStdString(), "#3c3c3c") << "the line does not show";
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-help-rows"));
    ASSERT_TRUE(d.cancel());
}

// Deleting resources in the list: the chosen one is cleared at once, and Cancel does not
// bring back a background whose file is gone, while one whose file is still there comes back.
TEST_F(ProductKinds, CancelAfterDeletingAResourceBringsBackOnlyABackgroundThatStillExists)
{
    // The button is the object name of the delete control to click, and openingComesBack says
    // whether the opening background's file survives that click.
    struct Case
    {
        const char *name;
        bool chooseCityFirst;
        const char *button;
        bool openingComesBack;
    };
    // The source opens on bg-beach each time. Deleting that row or both resources removes
    // beach.mp4, so there is nothing to return to. In the last case bg-city is chosen first, so
    // the same delete button removes city.png and beach.mp4 remains for Cancel to restore.
    const Case cases[] = {
        {"delete-opening", false, "deleteOne", false},
        {"delete-all", false, "deleteAll", false},
        {"delete-another-chosen", true, "deleteOne", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Files, source and dialog are made anew for each case, because the deletion really
        // removes files and would otherwise spoil the next one.
        QTemporaryDir folder;
        const QString beach = folder.filePath("beach.mp4");
        const QString city = folder.filePath("city.png");
        for (const QString &file : {beach, city}) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("resource");
        }
        table->resources = {{"bg-beach", 1, beach}, {"bg-city", 0, city}};

        RIRDataAutoRelease start = rir_data_create();
        rir_data_set_string(start, "item_id", "bg-beach");
        rir_data_set_int(start, "item_type", 1);
        rir_data_set_string(start, "file_path", beach.toUtf8().constData());
        RIRSourceAutoRelease source =
            rir_source_create("vexil_background_template_source", "background", start, nullptr);
        Dialog d(source);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.view()->findBinding("vbres") != nullptr; }, 5000));
        ASSERT_TRUE(table->lastList);
        QListWidget *list = table->lastList->list;
        // The stored id bg-beach must have made row 0 current, because the single delete button
        // acts on the current row.
        ASSERT_EQ(list->currentRow(), 0);
        if (c.chooseCityFirst) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            RIRDataAutoRelease chosen = rir_source_get_settings(source);
            ASSERT_STREQ(rir_data_get_string(chosen, "item_id"), "bg-city");
        }
        click(table->lastList->findChild<QPushButton *>(c.button));
        RIRDataAutoRelease edited = rir_source_get_settings(source);
        // The clearing is checked while the dialog is still open, so it cannot be an effect of
        // Cancel.
        EXPECT_STREQ(rir_data_get_string(edited, "item_id"), "") << "the deleted resource is still chosen";
        EXPECT_STREQ(rir_data_get_string(edited, "file_path"), "");
        screenshot(d.dialog, QString("virtual-background-%1").arg(c.name));

        ASSERT_TRUE(d.cancel());
        RIRDataAutoRelease after = rir_source_get_settings(source);
        // Id, path and type have to move together: either bg-beach, its path and type 1 return, or
        // the three are left cleared with type 0. A mixture would describe a background that does
        // not exist.
        if (c.openingComesBack) {
            EXPECT_STREQ(rir_data_get_string(after, "item_id"), "bg-beach");
            EXPECT_EQ(QString::fromUtf8(rir_data_get_string(after, "file_path")), beach);
            EXPECT_EQ(rir_data_get_int(after, "item_type"), 1);
        } else {
            EXPECT_STREQ(rir_data_get_string(after, "item_id"), "") << "Cancel brought back a deleted background";
            EXPECT_STREQ(rir_data_get_string(after, "file_path"), "");
            EXPECT_EQ(rir_data_get_int(after, "item_type"), 0);
        }
    }
}

} // namespace

#include "product_kinds_test.moc"
