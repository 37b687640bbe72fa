// The product's source properties dialog under Xvfb: its preview shows the
// source and follows a colour change made in the form; every product property
// kind of a fixture source type is edited through its widget and lands in the
// source's settings; Cancel gives back the settings the source had at opening
// and ends the edit unsaved; a screenshot of the dialog is written per kind. A
// transition's preview plays between its two scenes, and the region picker
// stores the region its tool answers.
#include <vex-text-motion-template-helper.h>
#include "VEXCTPropertiesUi.h"
#include "VEXBasicProperties.h"
#include "VEXPropertiesView.h"
#include "VEXPropertyModel.h"
#include "VEXTextMotionWidgets.h"
#include "properties-view-resources.h"

#include <vex-studio-screenshot.h>
#include <vex-window-faults.h>
#include <RIRQTDisplay.h>
#include <VEXRegionCapture.h>
#include <VEXCheckBox.h>
#include <VEXColorDialogView.h>
#include <VEXFontDialogView.h>
#include <VEXComboBox.h>
#include <VEXDialogButtonBox.h>
#include <VEXRadioButton.h>
#include <vex-ui-pixmap.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <vex-net-url-values.h>
#include <vex-deployment.h>

#include <rir/rir-core.h>
#include <rir/rir-display-frame.hpp>
#include <rir/rir-module.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QFontInfo>
#include <QScrollArea>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSettings>
#include <QSplitter>
#include <QStyleFactory>
#include <QTest>
#include <QCheckBox>
#include <QColor>
#include <QUrl>
#include <QJsonObject>
#include <QJsonDocument>
#include <QDesktopServices>

#include <vex-core-video.h>
#include <VEXAlertView.h>
#include <rir-app-text.h>
#include <vex-mac-api.h>
#include <vex-path.h>
#include <vex-properties-host-fake.h>
#include <vex-test-log-lines.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vex-modal-answer.h>

#include <functional>
#include <map>
#include <string>
#include <vector>
#include "vex-test-x11.h"
#include "vex-bundle-module.h"
#include <chat-platforms.h>

using vex::test::answerNextModal;

namespace {
// Counters written by the callbacks of the fixture source types and read by the tests. Those
// callbacks are plain function pointers that capture nothing, so the record has to live at
// namespace scope. It is shared by the whole process: dialogs opened by other tests on the fixture
// types write here too, so exact counts hold only after the log has been reset, as the product
// kinds test does before it opens its dialog.
struct FixtureLog
{
    int editStarts = 0;
    // One entry per call of properties_edit_end, holding its accepted flag. The entries are kept
    // instead of a count so that a test can tell a cancelled edit from a confirmed one.
    std::vector<bool> editEnds;
    // The index passed with each button click, in order. A list catches a wrong button as well as
    // a double click: one press of "Stop", the second item, must leave exactly {1}.
    std::vector<int> buttonClicks;
    int mobileNameClicks = 0;
};
FixtureLog g_log;

constexpr auto openModule = vex::test::openBundleModule;

// Builds a settings object from integer pairs and from keys that are set to true. The caller owns
// the returned reference and may add strings before handing it to setObj, which releases it. The
// values are long long because a colour such as 0xFF0000FF does not fit a signed 32-bit integer.
rir_data_t *subObject(std::initializer_list<std::pair<const char *, long long>> ints,
                      std::initializer_list<const char *> trueKeys)
{
    rir_data_t *obj = rir_data_create();
    for (const auto &[key, value] : ints)
        rir_data_set_int(obj, key, value);
    for (const char *key : trueKeys)
        rir_data_set_bool(obj, key, true);
    return obj;
}

// Sets the state the kinds test starts from. The values go in as defaults, not as user values, so
// a check can ask rir_data_has_user_value whether a row has written a key. The numbers are tied to
// the cases in that test: "bg" starts at 0 and the click moves it to 2, "ctl" starts at 1 and ends
// at 3. A default equal to its case's result would let that case pass without an edit.
void fixtureDefaults(rir_data_t *settings)
{
    // Stores the object and then gives up the caller's reference, which is why the results of
    // rir_data_create and subObject can be passed straight in. An object handed to it must not be
    // used afterwards through the old pointer.
    const auto setObj = [settings](const char *name, rir_data_t *obj) {
        rir_data_set_default_obj(settings, name, obj);
        rir_data_release(obj);
    };
    rir_data_set_default_int(settings, "bg", 0);
    // One number per swatch, separated by commas. The custom colours case changes the second
    // swatch and expects the text to begin with "255," still, so this entry also proves that the
    // first colour is carried over.
    rir_data_set_default_string(settings, "bkc", "255,65280");
    rir_data_set_default_int(settings, "ctl", 1);
    rir_data_set_default_int(settings, "cfs", 14);
    rir_data_set_default_int(settings, "tmtab", 0);
    rir_data_set_default_int(settings, "tmgroup", 0);
    // One of the two ids the template helper makes buttons for. The templates case clicks the
    // other one, 1602.
    rir_data_set_default_int(settings, "tmlist", 1601);
    rir_data_set_default_int(settings, "TAVIK.Sponsor.Url.Type", 0);
    rir_data_set_default_bool(settings, "listen_list_btn_enabeled", true);
    rir_data_set_default_string(settings, "ll", "one");
    rir_data_set_default_int(settings, "vis_bars", 16);
    rir_data_set_default_int(settings, "vis_gap", 2);
    rir_data_t *font = rir_data_create();
    rir_data_set_string(font, "font-family", "DejaVu Sans");
    rir_data_set_string(font, "font-weight", "Book");
    setObj("fs", font);
    // No "is_enable" key is given, so the row starts unchecked. The case's click has to turn it on
    // while the colour stays 0xFF0000FF.
    setObj("cc", subObject({{"color_val", 0xFF0000FF}}, {}));
    setObj("cac", subObject({{"color", 0xFF00FF00}, {"alpha", 80}}, {"enabled"}));
    // The texts are numbered from 1, and the editor widgets carry the same numbers:
    // "plainTextEdit_1" writes "text-content-1". Two texts are needed so that the case can see the
    // second one stay as it was.
    rir_data_t *texts = subObject({{"text-count", 2}}, {});
    rir_data_set_string(texts, "text-content-1", "first");
    rir_data_set_string(texts, "text-content-2", "second");
    setObj("tmc", texts);
    // The stored family is one that is not installed. The text case relies on it: once the family
    // box is filled, it must stand on index 0 because the stored name matches no entry.
    rir_data_t *motionText = subObject({{"font-size", 20}}, {"is-font-settings", "is-font", "is-font-size"});
    rir_data_set_string(motionText, "font-family", "No Such Family Sans");
    setObj("tmt", motionText);
    setObj("tmcol",
           subObject({{"text-color-alpha", 50}, {"text-color", 0xFFFFFFFF}}, {"is-color-settings", "is-color"}));
    // The stored motion starts at 1. The motion case clicks the button with id 1 and expects 0 in
    // the settings, so a button's id in this row is not the value it stores, and a result of 0 can
    // only come from the click.
    setObj("tmm",
           subObject({{"text-motion", 1}, {"text-motion-speed", 5}}, {"is-motion-settings", "is-text-motion-speed"}));
    setObj("cto", subObject({}, {"isEnableChatWrap", "isEnableChatAlign", "isCheckLeftChatAlign", "isEnableChatBoxSize",
                                 "isEnableChatDisapperEffect"}));
    // A template that keeps its background switch as it is and leaves the outline to the user.
    setObj("tmlock", subObject({{"bk-color-alpha", 60}, {"outline-color-line", 2}},
                               {"is-color-settings", "is-bk-color", "is-bk-color-on", "is-bk-init-color-on",
                                "is-outline-color"}));
    // The list makes three preset buttons. The stored colour 4278190335 (0xFF0000FF) equals the
    // first entry, so button 0 must come up checked. The second entry, 4278255360, is 0xFF00FF00.
    // The third, "1/2", names two colours and stores 0 as the single text colour when it is
    // chosen.
    rir_data_t *presets = subObject({{"text-color", 4278190335}}, {"is-color-settings", "is-color"});
    rir_data_set_string(presets, "text-color-list", "4278190335,4278255360,1/2");
    setObj("tmpre", presets);
    // Random, single and manager nick colours are allowed here, but no choice is stored. The row
    // must then show random colours as chosen and keep the single colour's swatch disabled until
    // the user picks that option.
    setObj("ctc", subObject({{"nickTextDefaultColor", 0xFF0000FF}, {"mgrNickTextColor", 0xFF00FF00}},
                            {"isEnableRadomNickTextColor", "isEnableSingleNickTextColor", "isEnableMgrNickTextColor"}));
    // Three opacities with different values, 50, 30 and 80, so that a slider or spin box writing
    // to the wrong key shows up in the check. The case edits two of them and expects 30 to remain
    // for the whole area.
    setObj("ctb", subObject({{"chatSingleColorStyle", -1},
                             {"chatSingleBkColor", 0xFF202020},
                             {"chatSingleBkAlpha", 50},
                             {"chatTotalBkColor", 0xFF404040},
                             {"chatTotalBkAlpha", 30},
                             {"chatWindowAlpha", 80}},
                            {"isEnableChatSingleBkColor"}));
    rir_data_set_default_int(settings, "Chat.Bk.Control", 1);
    // "Gone" is not among the platforms the test's lister returns. The form shows boxes for Alpha
    // and Beta only, and once Alpha is unchecked the stored list must be just "Beta".
    rir_data_t *display = subObject({}, {"isEnableChatDisplay", "isEnablePlatformIconDisplay", "isEnablePlatformIcon",
                                         "isEnableLevelIcon", "isCheckLevelIcon", "isEnablePlatformType"});
    rir_data_set_string(display, "selectPlatformList", "Alpha;Gone;Beta");
    setObj("ctd", display);
    setObj("ctm", subObject({{"chatMotionStyle", 2}}, {"isCheckChatMotion", "isEnableChatMotion"}));
    // Width and height are keys of the source's settings themselves, not of the "cto" object whose
    // section shows their spin boxes. The size case checks that "cto" gets no "chatWidth" of its
    // own.
    rir_data_set_default_int(settings, "chatWidth", 360);
    rir_data_set_default_int(settings, "chatHeight", 500);
    setObj("ctf", subObject({{"chatFontSize", 16}}, {}));
}

bool onMobileNameClicked(rir_properties_t *, rir_property_t *, void *)
{
    g_log.mobileNameClicks++;
    return true;
}

// The index is the item's position in the group, in the order the items were added: 0 for "Start",
// 1 for "Stop".
bool onButtonClicked(rir_properties_t *, rir_property_t *, void *, int idx)
{
    g_log.buttonClicks.push_back(idx);
    return false;
}

// Builds the form's description, with property names that match the keys set in fixtureDefaults.
// The labels matter as well: tests look up "Font", "Colour checkbox", "Bars" and others by their
// text, so renaming one here breaks them. The variable p is reused, which means the items of a
// group or list have to be added before the next property is created. The type with disabled rows
// calls this function too.
rir_properties_t *fixtureProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *p = vex_properties_add_bool_group(props, "bg", "Radio group");
    for (const char *item : {"Left", "Middle", "Right"})
        vex_property_bool_group_add_item(p, item, nullptr, true, nullptr);
    p = vex_properties_add_button_group(props, "btn", "Buttons");
    vex_property_button_group_add_item(p, "Start", "Start", true, onButtonClicked);
    vex_property_button_group_add_item(p, "Stop", "Stop", true, onButtonClicked);
    // The group has a name, but its values are stored under the names of its items. Setting the
    // second spin box to 42 therefore shows up as "cg_b" at the top level of the settings, not
    // under "cg".
    p = vex_properties_add_custom_group(props, "cg", "Custom group", 1, 2);
    vex_property_custom_group_add_int(p, "cg_a", "px", 0, 100, 1);
    vex_property_custom_group_add_int(p, "cg_b", "%", 0, 100, 1);
    p = vex_properties_add_image_group(props, "img", "Images", 1, 2, VEX_IMAGE_STYLE_TYPE_0);
    vex_property_image_group_add_item(p, "one", "", 0);
    vex_property_image_group_add_item(p, "two", "", 1);
    p = vex_properties_add_visualizer_custom_group(props, "vis", "Bars", 1, 2);
    vex_property_visualizer_custom_group_add_int(p, "vis_bars", "Count", 4, 64, 4, " bars");
    vex_property_visualizer_custom_group_add_int(p, "vis_gap", "Gap", 0, 20, 1, nullptr);
    // Ends the group: an item added after this one must not become a widget. The next line adds
    // such an item, and the case then counts exactly two bound spin boxes and no user value for
    // "vis_after_end".
    vex_property_visualizer_custom_group_add_end(p);
    vex_property_visualizer_custom_group_add_int(p, "vis_after_end", "After the end", 0, 1, 1, nullptr);
    p = vex_properties_create(props, VEX_PROPERTY_MOBILE_NAME, "mname", "Name");
    vex_property_set_text_content(p, "Phone of Ana");
    rir_property_set_long_description(p, "Rename");
    vex_property_set_clicked_callback(p, onMobileNameClicked);
    vex_properties_create(props, VEX_PROPERTY_SELECT_REGION, "region", "Region");
    vex_properties_add_line(props, "line", "");
    vex_properties_add_tips(props, "3 songs", "Tips for the user");
    // Two songs go in and one row is expected. The song without a producer is left out of the
    // list, and the other is shown as "Song - Band".
    p = vex_properties_bgm_add_list(props, "music", "Music");
    vex_property_bgm_list_add_item(p, "Song", "Band", "", 60, 0, 0);
    vex_property_bgm_list_add_item(p, "Nameless", "", "", 60, 0, 0);
    p = vex_properties_create(props, VEX_PROPERTY_TEXT_CONTENT, "content", "Content");
    vex_property_set_text_content(p, "read only text");
    vex_properties_create(props, VEX_PROPERTY_CHECKBOX, "chk", "Product checkbox");
    vex_properties_create(props, VEX_PROPERTY_SWITCH, "sw", "Switch");
    vex_properties_add_font_simple(props, "fs", "Font");
    vex_properties_add_color_checkbox(props, "cc", "Colour checkbox");
    vex_properties_create(props, VEX_PROPERTY_COLOR_ALPHA_CHECKBOX, "cac", "Colour and opacity");
    vex_properties_create(props, VEX_PROPERTY_SPONSOR, "sponsor", "Sponsor");
    p = vex_properties_create(props, VEX_PROPERTY_CAPTURE_GUIDE, "guide", "Guide");
    vex_property_set_capture_guide_url(p, "https://example.invalid/guide");
    p = rir_properties_add_list(props, "ll", "Listen list", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(p, "One", "one");
    rir_property_list_add_string(p, "Two", "two");
    // Adds the listen button beside the combo box. Pressing it sets "listen_list_btn" in the
    // view's settings without touching the chosen entry, and choosing another entry clears it
    // again.
    vex_property_set_flags(p, VEX_PROPERTY_FLAG_LIST_LISTEN_BUTTON);
    vex_properties_create(props, VEX_PROPERTY_CHAT_TEMPLATE_LIST, "ctl", "Chat style");
    vex_properties_create(props, VEX_PROPERTY_CHAT_FONT_SIZE, "cfs", "Chat font size");
    vex_properties_create(props, VEX_PROPERTY_CT_BK_CUSTOM_COLOR, "bkc", "Chat colours");
    vex_properties_tm_add_tab(props, "tmtab", "Tabs");
    vex_properties_create(props, VEX_PROPERTY_TM_TEMPLATE_TAB, "tmgroup", "Template groups");
    vex_properties_create(props, VEX_PROPERTY_TM_TAB_TEMPLATE_LIST, "tmlist", "Templates");
    vex_properties_create(props, VEX_PROPERTY_TM_TEXT_CONTENT, "tmc", "Texts");
    vex_properties_create(props, VEX_PROPERTY_TM_TEXT, "tmt", "Text");
    vex_properties_create(props, VEX_PROPERTY_TM_COLOR, "tmcol", "Colour");
    vex_properties_create(props, VEX_PROPERTY_TM_MOTION, "tmm", "Motion");
    vex_properties_create(props, VEX_PROPERTY_CT_OPTIONS, "cto", "Chat options");
    vex_properties_create(props, VEX_PROPERTY_CT_FONT, "ctf", "Chat font");
    vex_properties_create(props, VEX_PROPERTY_CT_MOTION, "ctm", "Chat motion");
    vex_properties_create(props, VEX_PROPERTY_CT_DISPLAY, "ctd", "Chat display");
    vex_properties_create(props, VEX_PROPERTY_CT_BK_COLOR, "ctb", "Chat background");
    vex_properties_create(props, VEX_PROPERTY_CT_TEXT_COLOR, "ctc", "Chat text colours");
    // This property and the next repeat the kind of "tmcol" under other names. Each name brings
    // its own default object, so one kind is shown in three states: an opacity to edit, a list of
    // presets, and a switch locked by the template.
    vex_properties_create(props, VEX_PROPERTY_TM_COLOR, "tmpre", "Preset colours");
    vex_properties_create(props, VEX_PROPERTY_TM_COLOR, "tmlock", "Locked switches");
    vex_properties_create(props, VEX_PROPERTY_CAMERA_VIRTUAL_BACKGROUND_STATE, "vbstate", "Virtual background");
    vex_properties_create(props, VEX_PROPERTY_MOBILE_STATUS, "mstatus", "Mobile status");
    vex_properties_create(props, VEX_PROPERTY_MOBILE_HELP, "mhelp", "Mobile help");
    return props;
}

// Registers three source types once per process; later calls return at once. The type with every
// kind of row is filled in first, and the other two are made from copies of it, so a field set on
// it before the copies are taken reaches them as well.
void registerFixtures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    rir_source_info info{};
    info.id = "vex_product_kinds_fixture";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.get_name = [](void *) { return "Product kinds"; };
    // The instance is a single int, which gives the source a non-null pointer to hold. The destroy
    // callback must cast back to the same type, because deleting through a void pointer is
    // undefined.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_defaults = fixtureDefaults;
    info.get_properties = fixtureProperties;
    info.update = [](void *, rir_data_t *) {};
    // The two callbacks that report the start and end of an edit. The kinds type and the disabled
    // type are registered with the same struct, so both write to g_log; the viewer count type is
    // registered without it.
    vex_source_info ext{};
    ext.properties_edit_start = [](void *, rir_data_t *) { g_log.editStarts++; };
    ext.properties_edit_end = [](void *, rir_data_t *, bool accepted) { g_log.editEnds.push_back(accepted); };
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);

    // The same kinds with every property disabled, and the no-properties text.
    rir_source_info disabled = info;
    // The copy keeps the defaults and the callbacks of the first type; only its id and its
    // property builder differ.
    disabled.id = "vex_disabled_kinds_fixture";
    disabled.get_properties = [](void *data) {
        rir_properties_t *props = fixtureProperties(data);
        // Added before the loop below, so the text for a source without properties is disabled
        // together with the other rows. The test on disabled rows looks this label up by its text
        // and checks its grey colour.
        vex_properties_create(props, VEX_PROPERTY_DEFAULT_TEXT, "none", "");
        // The body moves p on through rir_property_next, whose false result marks the end, so the
        // loop header has no step of its own. The condition covers a list that has no first
        // property.
        for (rir_property_t *p = rir_properties_first(props); p;) {
            rir_property_set_enabled(p, false);
            if (!rir_property_next(&p))
                break;
        }
        return props;
    };
    register_vex_source_info(&disabled, &ext);
    rir_register_source(&disabled);

    rir_source_info viewers = info;
    // Carries the id of the viewer count source, since its tests look for behaviour bound to that
    // id: the template buttons in one and the toast in the other. It replaces both the defaults
    // and the properties, leaving a single "template" row that starts at 3.
    viewers.id = "vexil_viewer_count_source";
    viewers.get_defaults = [](rir_data_t *settings) { rir_data_set_default_int(settings, "template", 3); };
    viewers.get_properties = [](void *) {
        rir_properties_t *props = rir_properties_create();
        vex_properties_create(props, VEX_PROPERTY_TEMPLATE_LIST, "template", "Templates");
        return props;
    };
    rir_register_source(&viewers);
}

// A text-motion template helper with one group of two templates.
class FixtureTemplateHelper : public ITextMotionTemplateHelper
{
public:
    // Makes the buttons once; while the group lives, another call changes nothing. The buttons get
    // no parent here. A form that shows them becomes their parent and, as is usual in Qt, deletes
    // its children when it goes, which removeParent prevents.
    void initTemplateButtons() override
    {
        if (group)
            return;
        group = new QButtonGroup;
        // The id is used three times and has to agree: in the object name, by which the templates
        // case finds "template1602", in the "ID" property, and as the id within the group, which
        // is the value findTemplateGroupStr looks up.
        for (int id : {1601, 1602}) {
            auto *button = new TextMotionTemplateButton;
            button->setObjectName(QString("template%1").arg(id));
            button->setProperty("ID", id);
            button->setCheckable(true);
            button->setFixedSize(60, 40);
            group->addButton(button, id);
            buttons.append(button);
        }
    }
    QMap<int, QString> getTemplateNames() override { return {{0, "basic"}}; }
    // The key is compared in lower case, so "Basic" and "basic" both find the group. An unknown
    // key gives null.
    QButtonGroup *getTemplateButtons(const QString &key) override { return key.toLower() == "basic" ? group : nullptr; }
    // An exclusive button group does not let its checked button be unchecked. Exclusivity is
    // therefore lifted for the loop and put back afterwards; without that one button would stay
    // checked.
    void resetButtonStyle() override
    {
        group->setExclusive(false);
        for (QAbstractButton *button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
    // Gives an empty string for an id that no button has, and also when there is no group, since
    // the group is tested before it is asked.
    QString findTemplateGroupStr(const int &id) override
    {
        return group && group->button(id) ? QString("basic") : QString();
    }
    int getDefaultTemplateId() override { return 1601; }
    QStringList getTemplateNameList() override { return {"basic"}; }
    // Takes the buttons out of the form they were placed in, so that they outlive it and can be
    // shown by the next one. Pointers to buttons already deleted have become null and are skipped.
    void removeParent() override
    {
        for (QAbstractButton *button : buttons)
            if (button)
                button->setParent(nullptr);
    }

    // Both members hold QPointers, which turn null when their object is deleted elsewhere. That is
    // what makes the checks in initTemplateButtons and removeParent meaningful.
    QPointer<QButtonGroup> group;
    QList<QPointer<QAbstractButton>> buttons;
};

// Starts the core, its video and the fixture types once for the suite. The tests share the
// template helper and g_log, while each makes its own source and dialog and waits for the dialog
// to be deleted before its source is released.
class ProductDialog : public ::testing::Test
{
protected:
    // The order counts. The log is set up first so that start-up is covered, the core must run
    // before video can be set or a type registered, and the helper makes its buttons before it is
    // handed to the properties code. An assertion that fails here leaves the function, so later
    // steps do not run on a core that did not start.
    static void SetUpTestSuite()
    {
        // The user steps of the forms reach the log (no logger program: the lines stay in this process).
        vex_log_start_logger_on_demand(true);
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "product-dialog");
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
        ASSERT_TRUE(openModule("rir-image-source"));
        registerFixtures();
        helper = new FixtureTemplateHelper;
        helper->initTemplateButtons();
        vex_properties_set_template_helpers(helper, nullptr);
        // Gives the chat display row a fixed list of two platforms. The first string of each is
        // the name that is stored, the second the text its check box shows, as the platforms case
        // verifies.
        vex::properties::SetChatPlatformLister([] {
            return QList<VEXChatPlatform>{{"Alpha", "Alpha TV", QString()}, {"Beta", "Beta Live", QString()}};
        });
    }
    // Takes the lister and the helper away first, then waits for the properties thread and runs
    // the event loop for 100 ms. Results that are still queued are thereby delivered while the
    // core is alive, because rir_shutdown comes last.
    static void TearDownTestSuite()
    {
        vex::properties::SetChatPlatformLister({});
        vex_properties_set_template_helpers(nullptr, nullptr);
        VEXGetPropertiesThread::Instance()->WaitForFinished();
        QTest::qWait(100);
        rir_shutdown();
    }
    static FixtureTemplateHelper *helper;
};
FixtureTemplateHelper *ProductDialog::helper = nullptr;

// The sheets and style the application installs for every window, for as long as it lives.
struct ApplicationSheets
{
    // Sheets and style belong to the whole application, so they would leak into the tests that
    // follow. A test declares this object as its first local, which makes it the last to be
    // destroyed, after the dialog has gone. Other tests measure nothing that depends on the sheets
    // and do without it.
    ApplicationSheets()
    {
        vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
        QApplication::setStyle(new VEXStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    }
    // Clears the global sheets and installs a plain Fusion style. QApplication::setStyle takes
    // ownership of the style it is given and disposes of the one before, so nothing is deleted
    // here.
    ~ApplicationSheets()
    {
        vex_set_global_css({}, {});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    ApplicationSheets(const ApplicationSheets &) = delete;
    ApplicationSheets &operator=(const ApplicationSheets &) = delete;
};

void screenshot(QWidget *window, const QString &name)
{
    vex::test::saveScreenshot(window, QStringLiteral("product-dialog-%1").arg(name));
}

// The source's properties dialog, opened as the main window opens it: it deletes itself once closed.
VEXBasicProperties *openDialog(rir_source_t *source, unsigned flags, QWidget *parent = nullptr)
{
    auto *dialog = new VEXBasicProperties(parent, RIRSource(source), flags);
    // From here on the dialog owns itself. Callers keep a QPointer, wait for it to become null
    // after closing, and must neither delete the dialog nor use the raw pointer past that moment.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Construction alone does not open the window: callers wait for it to be exposed right after
    // this call. The chat preview test leaves Init out, never shows its dialog and deletes it
    // itself.
    dialog->Init();
    return dialog;
}

// The settings as one text, so that two states can be compared over all their keys at once. The
// text belongs to the settings object, so it is copied into the result before the reference is
// released on return. A null text becomes an empty string, because a std::string cannot be built
// from null.
std::string settingsJson(rir_source_t *source)
{
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    const char *json = rir_data_get_json(settings);
    return json ? json : "";
}

// The objects bound to the named property, in binding order.
std::vector<QObject *> boundObjects(VEXPropertiesView *view, const char *name)
{
    std::vector<QObject *> objects;
    for (const auto &info : view->bindings()) {
        // Bindings whose property has no name are skipped before strcmp, which must not be given
        // null.
        const char *own = rir_property_name(info->boundProperty());
        if (!own || std::strcmp(own, name) != 0)
            continue;
        // A product binding may be bound to an object that is no widget, such as a QButtonGroup,
        // so it is asked for its object. Other bindings only have a widget.
        if (auto *product = qobject_cast<VEXWidgetInfo *>(info.get()))
            objects.push_back(product->boundObject());
        else
            objects.push_back(info->boundWidget());
    }
    return objects;
}

// Finds the nth bound object of type T, counting only those that are a T. The row "tmt" binds a
// combo box, a slider and a spin box, and asking for QSpinBox with nth 0 gives its spin box
// wherever it stands among them. Returns null when there are too few. A rebuild of the form
// deletes the objects, so look them up again instead of keeping the pointer.
template <typename T> T *boundAs(VEXPropertiesView *view, const char *name, int nth = 0)
{
    int seen = 0;
    for (QObject *object : boundObjects(view, name))
        if (auto *typed = qobject_cast<T *>(object))
            if (seen++ == nth)
                return typed;
    return nullptr;
}

// Clicks with a real mouse event in the widget's centre instead of calling its slot, so a disabled
// widget stays unaffected, which the locked switch case depends on. A null widget fails the test,
// but the assertion leaves only this function and the caller goes on.
void click(QWidget *w)
{
    ASSERT_NE(w, nullptr);
    // A row further down the form has to be scrolled into view before it can take the click.
    // Windows without a properties view, like the font window, find null here and skip the
    // scrolling.
    if (auto *scroll = qobject_cast<QScrollArea *>(w->window()->findChild<VEXPropertiesView *>()))
        scroll->ensureWidgetVisible(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QPoint frameCentre(const QImage &frame)
{
    return QPoint(frame.width() / 2, frame.height() / 2);
}

// Reads the drawn frame back again and again for up to 20 seconds and compares its centre pixel. A
// display that has no frame yet gives a null image and is asked again. Each channel may be off by
// 3, so an expected red of 224 accepts 221 to 227; opacity is not compared. The waiting also runs
// the event loop, which lets the preview draw at all.
bool previewShows(RIRQTDisplay *display, QRgb expected)
{
    return QTest::qWaitFor(
        [&] {
            const QImage frame = vex_display_get_frame(display->GetDisplayHandle());
            if (frame.isNull())
                return false;
            const QRgb actual = frame.pixel(frameCentre(frame));
            return std::abs(qRed(actual) - qRed(expected)) <= 3 && std::abs(qGreen(actual) - qGreen(expected)) <= 3 &&
                   std::abs(qBlue(actual) - qBlue(expected)) <= 3;
        },
        20000);
}

// Stored colours keep red in the lowest byte: 0xFF2020E0 splits into E0 red, 20 green, 20 blue and
// FF opacity, which the preview must show as qRgb(0xE0, 0x20, 0x20). Written the other way round
// the same number would be blue, so the test also pins the byte order.
TEST_F(ProductDialog, PreviewFollowsAColourChangedInTheFormAndCancelRestores)
{
    RIRDataAutoRelease start = rir_data_create();
    rir_data_set_int(start, "color", 0xFF2020E0); // red in the lowest byte
    rir_data_set_int(start, "width", 320);
    rir_data_set_int(start, "height", 180);
    RIRSourceAutoRelease source = rir_source_create("color_source", "colour", start, nullptr);
    // Taken before the dialog exists, so that whatever opening the dialog writes would count as a
    // difference after Cancel.
    const std::string opening = settingsJson(source);

    auto *dialog = openDialog(source, 0);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->property("sourceId").toString(), "color_source");
    EXPECT_NE(dialog->findChild<QSplitter *>("propertyWindowSplitter"), nullptr);
    auto *display = dialog->findChild<RIRQTDisplay *>("propertyPreview");
    ASSERT_NE(display, nullptr);
    // The display gets its handle some time after the window is shown. previewShows passes the
    // handle on without checking it, so it has to exist first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->GetDisplayHandle() != nullptr; }, 8000));
    ASSERT_TRUE(previewShows(display, qRgb(0xE0, 0x20, 0x20))) << "the preview does not show the source";

    // The colour row's button opens the picker; the choice reaches the source and its preview.
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("color") != nullptr; }, 5000));
    // The binding of a colour row is its swatch. The button that opens the picker is not bound and
    // is found as the first push button under the same parent.
    QWidget *swatch = view->findBinding("color")->boundWidget();
    QPushButton *pick = nullptr;
    for (QPushButton *button : swatch->parentWidget()->findChildren<QPushButton *>())
        pick = pick ? pick : button;
    ASSERT_NE(pick, nullptr);
    // The answer has to be armed before the button is pressed. The picker is modal, so the click
    // below does not return until the picker has been closed, and no later line could answer it.
    answerNextModal<VEXColorDialogView>([](VEXColorDialogView *picker) {
        picker->setCurrentColor(QColor(0x10, 0x90, 0x30));
        for (auto *box : picker->colorDialog()->findChildren<QDialogButtonBox *>())
            if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(pick, Qt::LeftButton);
    ASSERT_TRUE(previewShows(display, qRgb(0x10, 0x90, 0x30))) << "the preview does not follow the colour";
    screenshot(dialog, "colour-preview");

    // Cancel puts the opening settings back without asking and closes.
    QPushButton *cancel = dialog->form()->buttonBox->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000)) << "the dialog stayed open";
    RIRDataAutoRelease after = rir_source_get_settings(source);
    EXPECT_EQ(rir_data_get_int(after, "color"), 0xFF2020E0);
    EXPECT_EQ(settingsJson(source), opening);
}

TEST_F(ProductDialog, TheButtonRowStandsAtTheBottomAndThePreviewTakesTheHeightTheWindowGains)
{
    // Sizes and pixels depend on the product's sheets, so they are installed before the dialog is
    // made.
    const ApplicationSheets sheets;
    RIRDataAutoRelease start = rir_data_create();
    rir_data_set_int(start, "width", 320);
    rir_data_set_int(start, "height", 180);
    RIRSourceAutoRelease source = rir_source_create("color_source", "tall", start, nullptr);
    auto *dialog = openDialog(source, 0);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Placed at the origin so that the window can grow downwards and stays wholly on the screen
    // that is grabbed further on.
    dialog->move(0, 0);
    Ui_RIRBasicProperties *form = dialog->form();
    QPushButton *ok = form->buttonBox->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-opened"));

    // As it opens: the preview and the fields at their sizes, the buttons on the bottom edge.
    EXPECT_EQ(dialog->size(), QSize(720, 710));
    // The two parts add up to about 615 of the window's 710 pixels, which leaves some 95 for the
    // button row, the handle and the margins.
    const QList<int> opened = form->windowSplitter->sizes();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NEAR(opened[0], 211, 3) << "the preview's height";
    EXPECT_NEAR(opened[1], 404, 3) << "the fields' height";
    // Distance from the lower edge of the OK button to the lower edge of the dialog. The button
    // sits in nested widgets, so the point goes through global coordinates. It gives -1 when the
    // button's edge is not below the dialog's top, which fails the lower bound of 16.
    const auto gapUnderButtons = [&] {
        return dialog->mapFromGlobal(ok->mapToGlobal(QPoint(0, ok->height()))).y() > 0
                   ? dialog->height() - dialog->mapFromGlobal(ok->mapToGlobal(QPoint(0, ok->height()))).y()
                   : -1;
    };
    EXPECT_GE(gapUnderButtons(), 16);
    EXPECT_LE(gapUnderButtons(), 40) << "the buttons do not stand at the bottom";
    const int rowBefore = form->buttonboxWidget->height();
    const int previewBefore = form->windowSplitter->sizes().value(0);
    const int fieldsBefore = form->windowSplitter->sizes().value(1);

    // The user makes the window taller, as far as the screen lets: the preview takes it, the buttons stay at
    // the bottom.
    const int gain = std::min(300, QGuiApplication::primaryScreen()->geometry().height() - dialog->height() - 10);
    // The gain is 300, or what the screen leaves under the window less 10 pixels. A screen 1080
    // high allows 1080 - 710 - 10 = 360, so 300 is used; one 768 high allows 48. Below 40 the
    // growth would be too small to say anything, and the test stops.
    ASSERT_GE(gain, 40);
    dialog->resize(dialog->width(), dialog->height() + gain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->windowSplitter->sizes().value(0) > previewBefore; }, 3000));
    QTest::qWait(300);
    EXPECT_EQ(form->buttonboxWidget->height(), rowBefore) << "the button row grew";
    EXPECT_EQ(form->windowSplitter->sizes().value(1), fieldsBefore);
    // Two pixels are allowed for rounding in the splitter. With the button row and the fields
    // checked to be unchanged, the whole gain has to be found in the preview.
    EXPECT_GE(form->windowSplitter->sizes().value(0) - previewBefore, gain - 2)
        << "the preview takes what the window gains";
    EXPECT_LE(gapUnderButtons(), 40) << "the buttons left the bottom";

    // On the screen the OK button is drawn where the layout put it.
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-taller"));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect okArea(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    // The button is drawn once more into an image of its own and converted to the screen's format,
    // so that equal colours compare as equal numbers.
    const QImage drawn = ok->grab().toImage().convertToFormat(screen.format());
    int same = 0;
    for (int y = 0; y < okArea.height(); ++y)
        for (int x = 0; x < okArea.width(); ++x)
            same += screen.pixel(okArea.topLeft() + QPoint(x, y)) == drawn.pixel(x, y) ? 1 : 0;
    // Nine tenths of the pixels have to agree, which leaves room for small differences at the
    // edges. For a button of 100 by 40 pixels that is 3600 of 4000. The multiplication stands
    // first because integer division of 9 by 10 would give 0.
    EXPECT_GE(same, okArea.width() * okArea.height() * 9 / 10) << "the OK button shows where the layout put it";
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}

TEST_F(ProductDialog, TheLoadingOverlaySpinsItsButtonUntilItIsHidden)
{
    RIRSourceAutoRelease source = rir_source_create("color_source", "loading", nullptr, nullptr);
    auto *dialog = openDialog(source, 0);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->ShowLoading();
    auto *overlay = dialog->findChild<QWidget *>("loadingBG");
    ASSERT_NE(overlay, nullptr);
    auto *button = overlay->findChild<QPushButton *>("loadingBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // The style sheet draws one spinner picture per "status" frame, 1 to 8.
    QSet<int> frames;
    // Both frame 1 and frame 2 must be seen. A single value would also be found on a button that
    // has stopped, so only the second one shows that the timer steps.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frames.insert(button->property("status").toInt());
            return frames.contains(1) && frames.contains(2);
        },
        3000))
        << "the spinner does not step";
    // Frame 0 is accepted as well: the property reads as 0 until the first step has set it.
    for (int frame : frames)
        EXPECT_TRUE(frame >= 0 && frame <= 8) << frame;
    dialog->HideLoading();
    // Checked without running the event loop in between, so the overlay has to be out of the
    // dialog's children by the time HideLoading returns.
    EXPECT_EQ(dialog->findChild<QWidget *>("loadingBG"), nullptr);
    EXPECT_FALSE(dialog->isLoadingShown());
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000)) << "the dialog stayed open";
}

// Reads the colour back from a settings text. Text that does not parse gives -1, which cannot
// equal the colours the test compares with.
long long colourOf(const std::string &json)
{
    RIRDataAutoRelease data = rir_data_create_from_json(json.c_str());
    return data ? rir_data_get_int(data, "color") : -1;
}

// Three runs: OK for a source just added, OK for one that was there already, and Cancel. The flags
// given to the dialog must come back in the report unchanged.
TEST_F(ProductDialog, AConfirmedEditReachesTheMainWindowsAnalyticsAndACancelledOneDoesNot)
{
    const struct
    {
        QDialogButtonBox::StandardButton button;
        unsigned flags;
        bool reported;
    } cases[] = {
        {QDialogButtonBox::Ok, 1, true}, {QDialogButtonBox::Ok, 0, true}, {QDialogButtonBox::Cancel, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << int(c.button) << ", flags " << c.flags);
        // A new host for each run, so its list of reports starts empty. It is the dialog's parent
        // and is declared before it; the run waits for the dialog to be deleted before the host
        // goes out of scope.
        vex::test::PropertiesHostFake host;
        RIRDataAutoRelease start = rir_data_create();
        rir_data_set_int(start, "color", 0xFF2020E0);
        RIRSourceAutoRelease source = rir_source_create("color_source", "analysed", start, nullptr);
        auto *dialog = openDialog(source, c.flags, &host);
        QPointer<VEXBasicProperties> guard(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // The edit is made on the source itself, not through the form. The report has to carry
        // both ends of it: 0xFF2020E0 as the state at opening and 0xFF30A040 as the state at OK.
        if (c.button == QDialogButtonBox::Ok) {
            RIRDataAutoRelease edit = rir_data_create();
            rir_data_set_int(edit, "color", 0xFF30A040);
            rir_source_update(source, edit);
        }
        QPushButton *button = dialog->form()->buttonBox->button(c.button);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000)) << "the dialog stayed open";
        if (!c.reported) {
            EXPECT_TRUE(host.analytics.empty());
            continue;
        }
        ASSERT_EQ(host.analytics.size(), 1u);
        EXPECT_EQ(host.analytics[0].sourceName, "analysed");
        EXPECT_EQ(colourOf(host.analytics[0].before), 0xFF2020E0);
        EXPECT_EQ(colourOf(host.analytics[0].after), 0xFF30A040);
        EXPECT_EQ(host.analytics[0].flags, c.flags);
    }
}

// One row of the table in the test below. The kind serves as the trace shown with a failure and as
// the name of the screenshot, so it should be unique and fit for a file name.
struct KindCase
{
    const char *kind;
    // Works on the widgets of the live form. A fatal assertion inside leaves only this function;
    // the check of the same case still runs and may then fail as a consequence.
    std::function<void(VEXPropertiesView *)> act;
    // Gets the source's settings as they are after the act. The reference belongs to the loop, so
    // the pointer must not be kept beyond the call.
    std::function<void(rir_data_t *settings)> check;
};

// One dialog serves all cases, and the settings build up from case to case until a single Cancel
// has to undo the lot. Opening a dialog per kind would not show that an edit in one row leaves the
// others alone.
TEST_F(ProductDialog, EveryProductKindEditsItsSettingsAndCancelRestoresThem)
{
    // Earlier tests may have opened dialogs on the same types. Without the reset, the wait for
    // exactly two starts below could never be met or would be met too early.
    g_log = FixtureLog{};
    vex::test::LogLines logLines;
    RIRSourceAutoRelease source = rir_source_create("vex_product_kinds_fixture", "kinds", nullptr, nullptr);
    const std::string opening = settingsJson(source);
    auto *dialog = openDialog(source, 1);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("bg") != nullptr; }, 5000));
    // The base announces the edit at once and the dialog again once it is built.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_log.editStarts == 2; }, 5000));
    QTest::qWait(50); // queued fills of the font boxes

    // rir_data_get_obj hands out a reference that must be released. The inner wrapper releases it
    // at the end of the expression, after the returned RIRData has taken its own, so the result
    // can be used freely by the caller.
    const auto sub = [](rir_data_t *settings, const char *name) {
        return RIRData(RIRDataAutoRelease(rir_data_get_obj(settings, name)).Get());
    };
    // The order matters, because later cases build on earlier ones. The two-colour preset waits
    // for the rebuild that the first preset caused, the manager colour checks that the nick choice
    // is still there, and the alignment checks the wrap set by the chat options. Insert a new case
    // so that it does not change what these expect.
    const std::vector<KindCase> cases = {
        {"radio-group", [](VEXPropertiesView *v) { click(boundAs<VEXRadioButton>(v, "bg", 2)); },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "bg"), 2); }},
        {"button-group", [](VEXPropertiesView *v) { click(boundAs<QPushButton>(v, "btn", 1)); },
         [](rir_data_t *) { EXPECT_EQ(g_log.buttonClicks, std::vector<int>{1}); }},
        {"custom-group", [](VEXPropertiesView *v) { boundAs<QSpinBox>(v, "cg", 1)->setValue(42); },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "cg_b"), 42); }},
        {"visualizer-group",
         [](VEXPropertiesView *v) {
             auto *bars = boundAs<QSpinBox>(v, "vis", 0);
             ASSERT_NE(bars, nullptr);
             EXPECT_EQ(boundObjects(v, "vis").size(), 2u) << "an item after the end item was built";
             EXPECT_EQ(bars->suffix(), " bars");
             EXPECT_EQ(bars->minimum(), 4);
             EXPECT_EQ(bars->maximum(), 64);
             EXPECT_EQ(bars->singleStep(), 4);
             // The value comes from the default and not from the lower end of the range, which is
             // 4, so the spin box has read the settings. The new value of 32 lies on the step of 4
             // within 4 to 64.
             EXPECT_EQ(bars->value(), 16);
             EXPECT_TRUE(bars->isVisible()) << "the group's row was not placed in the form";
             EXPECT_TRUE(boundAs<QSpinBox>(v, "vis", 1)->isVisible());
             bars->setValue(32);
         },
         [](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(s, "vis_bars"), 32);
             EXPECT_EQ(rir_data_get_int(s, "vis_gap"), 2);
             EXPECT_FALSE(rir_data_has_user_value(s, "vis_after_end"));
         }},
        {"mobile-name",
         [](VEXPropertiesView *v) {
             auto *button = boundAs<QPushButton>(v, "mname");
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->text(), "Rename");
             auto *name = button->parentWidget()->findChild<QLineEdit *>("lineedit");
             ASSERT_NE(name, nullptr);
             EXPECT_EQ(name->text(), "Phone of Ana");
             EXPECT_FALSE(name->isEnabled()) << "the shown name is not edited in place";
             click(button);
         },
         [](rir_data_t *) { EXPECT_EQ(g_log.mobileNameClicks, 1); }},
        {"image-group", [](VEXPropertiesView *v) { click(boundAs<QButtonGroup>(v, "img")->button(1)); },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "img"), 1); }},
        {"checkbox", [](VEXPropertiesView *v) { click(boundAs<VEXCheckBox>(v, "chk")); },
         [](rir_data_t *s) { EXPECT_TRUE(rir_data_get_bool(s, "chk")); }},
        {"switch", [](VEXPropertiesView *v) { click(boundAs<VEXCheckBox>(v, "sw")); },
         [](rir_data_t *s) { EXPECT_TRUE(rir_data_get_bool(s, "sw")) << "the switch does not store its state"; }},
        {"simple-font",
         [](VEXPropertiesView *v) {
             auto *family = boundAs<QComboBox>(v, "fs", 0);
             ASSERT_GT(family->count(), 1) << "the family box was not filled";
             // Moves to index 1 when the box stands on 0 and otherwise to 0. The index therefore
             // always changes; setting the current index again would emit no signal and store
             // nothing.
             family->setCurrentIndex(family->currentIndex() == 0 ? 1 : 0);
         },
         [sub](rir_data_t *s) {
             RIRData font = sub(s, "fs");
             const QString chosen = QString::fromUtf8(rir_data_get_string(font, "font-family"));
             EXPECT_NE(chosen, "DejaVu Sans");
             // Another family may not have the old weight, so the row must store the first style
             // of the new family together with its name.
             EXPECT_EQ(QString::fromUtf8(rir_data_get_string(font, "font-weight")),
                       QFontDatabase::styles(chosen).value(0));
         }},
        {"colour-checkbox", [](VEXPropertiesView *v) { click(boundAs<VEXCheckBox>(v, "cc")); },
         [sub](rir_data_t *s) {
             EXPECT_TRUE(rir_data_get_bool(sub(s, "cc"), "is_enable"));
             EXPECT_EQ(rir_data_get_int(sub(s, "cc"), "color_val"), 0xFF0000FF);
         }},
        {"colour-alpha-checkbox",
         [](VEXPropertiesView *v) {
             auto *slider = v->findChild<QSlider *>("colorAlphaCheckbox_alphaSlider");
             ASSERT_NE(slider, nullptr);
             slider->setValue(40);
             // The spin box has to follow the slider at once. The click that comes after turns the
             // row off, and the check then shows that the opacity of 40 and the colour are both
             // kept while it is off.
             EXPECT_EQ(v->findChild<QSpinBox *>("colorAlphaCheckbox_alphaSpinBox")->value(), 40);
             click(boundAs<VEXCheckBox>(v, "cac"));
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(sub(s, "cac"), "alpha"), 40);
             EXPECT_FALSE(rir_data_get_bool(sub(s, "cac"), "enabled"));
             EXPECT_EQ(rir_data_get_int(sub(s, "cac"), "color"), 0xFF00FF00);
         }},
        {"sponsor",
         [](VEXPropertiesView *v) { click(v->findChild<VEXRadioButton *>("TAVIKSponsor.Mission.Sponsorship")); },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "TAVIK.Sponsor.Url.Type"), 2); }},
        {"listen-list",
         [](VEXPropertiesView *v) {
             click(v->findChild<QPushButton *>("listenBtn"));
             // Looked at in the view's settings right away, because the list change that follows
             // clears the flag. The check afterwards sees it as false together with the new entry
             // "two".
             EXPECT_TRUE(rir_data_get_bool(v->viewSettings(), "listen_list_btn"));
             EXPECT_STREQ(rir_data_get_string(v->viewSettings(), "ll"), "one") << "the listen button changed the list";
             v->findChild<QComboBox *>("combobox")->setCurrentIndex(1);
         },
         [](rir_data_t *s) {
             EXPECT_STREQ(rir_data_get_string(s, "ll"), "two");
             EXPECT_FALSE(rir_data_get_bool(s, "listen_list_btn"));
         }},
        {"chat-style", [](VEXPropertiesView *v) { click(boundAs<QButtonGroup>(v, "ctl")->button(3)); },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "ctl"), 3); }},
        {"chat-font-size", [](VEXPropertiesView *v) { boundAs<QSpinBox>(v, "cfs")->setValue(22); },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "cfs"), 22); }},
        {"chat-custom-colours",
         [](VEXPropertiesView *v) {
             QLabel *second = boundAs<QLabel>(v, "bkc", 1);
             ASSERT_NE(second, nullptr);
             answerNextModal<VEXColorDialogView>([](VEXColorDialogView *picker) {
                 picker->setCurrentColor(QColor(0, 0, 255));
                 for (auto *box : picker->colorDialog()->findChildren<QDialogButtonBox *>())
                     if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
                         QTest::mouseClick(ok, Qt::LeftButton);
             });
             QPushButton *pick = nullptr;
             // The picker button of a swatch is not bound. It is recognised by its place: a row
             // layout with exactly two items, the first of them this swatch. If no row fits, pick
             // stays null and click fails the test.
             for (QHBoxLayout *row : v->findChildren<QHBoxLayout *>())
                 if (row->count() == 2 && row->itemAt(0)->widget() == second)
                     pick = qobject_cast<QPushButton *>(row->itemAt(1)->widget());
             click(pick);
         },
         [](rir_data_t *s) {
             EXPECT_EQ(QString::fromUtf8(rir_data_get_string(s, "bkc")),
                       QString("255,%1").arg(vex_qcolor_to_qint64(QColor(0, 0, 255))));
         }},
        {"text-motion-tab", [](VEXPropertiesView *v) { click(boundAs<QButtonGroup>(v, "tmtab")->button(1)); },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "tmtab"), 1); }},
        {"text-motion-templates",
         [](VEXPropertiesView *v) {
             QAbstractButton *second = v->findChild<QAbstractButton *>("template1602");
             ASSERT_NE(second, nullptr) << "the template grid does not show the helper's buttons";
             click(second);
         },
         [](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(s, "tmlist"), 1602); }},
        {"text-motion-texts",
         [](VEXPropertiesView *v) {
             auto *edit = v->findChild<QPlainTextEdit *>("plainTextEdit_1");
             ASSERT_NE(edit, nullptr);
             // The blanks at both ends must be gone from the stored text: "  hello  " becomes
             // "hello". The row also marks this text as changed by the user.
             edit->setPlainText("  hello  ");
         },
         [sub](rir_data_t *s) {
             RIRData texts = sub(s, "tmc");
             EXPECT_STREQ(rir_data_get_string(texts, "text-content-1"), "hello");
             EXPECT_TRUE(rir_data_get_bool(texts, "text-content-change-1"));
             EXPECT_STREQ(rir_data_get_string(texts, "text-content-2"), "second");
         }},
        {"text-motion-text",
         [](VEXPropertiesView *v) {
             // A stored family that is not installed: the refilled box stands on the first listed family.
             auto *family = boundAs<QComboBox>(v, "tmt");
             ASSERT_NE(family, nullptr);
             ASSERT_EQ(family->objectName(), "tmFontBox");
             // The families are filled in after the form has been built. Before that, neither the
             // index nor the current text would say anything about the missing family.
             ASSERT_TRUE(QTest::qWaitFor([&] { return family->count() > 1; }, 5000))
                 << "the system's families did not arrive";
             EXPECT_EQ(family->currentIndex(), 0);
             EXPECT_EQ(family->currentText(), vexFilteredFontFamilies().value(0));
             // Slider and spin box follow each other: a change of either is one user step.
             boundAs<QSlider>(v, "tmt")->setValue(31);
             // The slider is set to 31 and then the spin box to 33, and each one moves the other.
             // Only the change made by the user may be logged, so two lines are expected; if the
             // widget that merely follows reported a step too, there would be four. The last value
             // set, 33, is what is stored.
             boundAs<QSpinBox>(v, "tmt")->setValue(33);
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(sub(s, "tmt"), "font-size"), 33);
             EXPECT_TRUE(rir_data_get_bool(sub(s, "tmt"), "is-font-settings"));
             EXPECT_EQ(vex::test::LogLines::count("UI: [UI STEP] property window:font-size  Click", 2), 2);
         }},
        {"text-motion-colour",
         [](VEXPropertiesView *v) {
             boundAs<QSlider>(v, "tmcol")->setValue(60);
             boundAs<QSpinBox>(v, "tmcol")->setValue(70);
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(sub(s, "tmcol"), "text-color-alpha"), 70);
             EXPECT_EQ(vex::test::LogLines::count("property window:text-color-alpha ", 2), 2);
         }},
        {"text-motion-speed",
         [](VEXPropertiesView *v) {
             boundAs<QSpinBox>(v, "tmm")->setValue(7);
             // Here the spin box goes first and the slider second, the reverse of the two cases
             // above, so following is tested in both directions. The stored speed is the slider's
             // 8.
             boundAs<QSlider>(v, "tmm")->setValue(8);
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(sub(s, "tmm"), "text-motion-speed"), 8);
             EXPECT_EQ(vex::test::LogLines::count("property window:text-motion-speed ", 2), 2);
         }},
        {"text-motion-locked-switch",
         [](VEXPropertiesView *v) {
             auto *background = boundAs<VEXCheckBox>(v, "tmlock", 0);
             auto *outline = boundAs<VEXCheckBox>(v, "tmlock", 1);
             ASSERT_NE(background, nullptr);
             ASSERT_NE(outline, nullptr);
             EXPECT_EQ(background->property("index").toInt(), 1);
             EXPECT_TRUE(background->isChecked());
             EXPECT_FALSE(background->isEnabled()) << "the template locks the background switch";
             EXPECT_TRUE(outline->isEnabled());
             EXPECT_FALSE(outline->isChecked());
             // This click must have no effect, as the switch is disabled. The check finds the
             // background still on, while the outline, which the same template leaves free, has
             // turned on and has logged one step.
             click(background);
             click(outline);
         },
         [sub](rir_data_t *s) {
             EXPECT_TRUE(rir_data_get_bool(sub(s, "tmlock"), "is-bk-color-on"));
             EXPECT_TRUE(rir_data_get_bool(sub(s, "tmlock"), "is-outline-color-on"));
             EXPECT_EQ(vex::test::LogLines::count("property window:is-outline-color "), 1);
         }},
        {"text-motion-motion", [](VEXPropertiesView *v) { click(boundAs<VEXRadioButtonGroup>(v, "tmm")->button(1)); },
         [sub](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(sub(s, "tmm"), "text-motion"), 0); }},
        {"chat-options", [](VEXPropertiesView *v) { click(boundAs<VEXCheckBox>(v, "cto")); },
         [sub](rir_data_t *s) {
             // Two keys with like names have different roles. "isEnableChatWrap" says whether the
             // option is offered and stays as it was; "isCheckChatWrap" is the user's choice and
             // is what the click sets.
             EXPECT_TRUE(rir_data_get_bool(sub(s, "cto"), "isCheckChatWrap"));
             EXPECT_TRUE(rir_data_get_bool(sub(s, "cto"), "isEnableChatWrap"));
             EXPECT_TRUE(rir_data_get_bool(s, "ctParamChanged"));
         }},
        {"text-motion-preset-colours",
         [](VEXPropertiesView *v) {
             auto *group = boundAs<QButtonGroup>(v, "tmpre");
             ASSERT_NE(group, nullptr);
             // One button for each entry of the stored list, numbered in its order. Clicking
             // button 1 must store the second entry, 4278255360.
             ASSERT_EQ(group->buttons().size(), 3);
             EXPECT_TRUE(group->button(0)->isChecked()) << "the stored preset is not checked";
             click(group->button(1));
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(sub(s, "tmpre"), "text-color"), 4278255360);
             EXPECT_TRUE(rir_data_get_bool(sub(s, "tmpre"), "text-color-change"));
             EXPECT_EQ(vex::test::LogLines::count("property window:text-color "), 1);
         }},
        {"text-motion-two-colour-preset",
         [](VEXPropertiesView *v) {
             // The first preset's click rebuilt the page: the new row shows the new choice.
             ASSERT_TRUE(QTest::qWaitFor(
                 [&] {
                     // Looked up anew on each pass, because the rebuild deletes the old group and
                     // there may be none for a moment. Checking for button 1 makes sure the new
                     // row is up before the third preset is clicked.
                     auto *group = boundAs<QButtonGroup>(v, "tmpre");
                     return group && group->button(1)->isChecked();
                 },
                 5000));
             click(boundAs<QButtonGroup>(v, "tmpre")->button(2));
         },
         [sub](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(sub(s, "tmpre"), "text-color"), 0); }},
        {"chat-nick-colour",
         [](VEXPropertiesView *v) {
             auto *nick = v->findChild<VEXRadioButtonGroup *>("commonNickGroup");
             ASSERT_NE(nick, nullptr);
             ASSERT_TRUE(nick->button(0)->isChecked()) << "random nick colours are not shown";
             QLabel *swatch = boundAs<QLabel>(v, "ctc", 0);
             ASSERT_NE(swatch, nullptr);
             EXPECT_FALSE(swatch->isEnabled()) << "the single colour is offered while colours are random";
             click(nick->button(1));
             // The same swatch is read before and after the click without running the event loop,
             // so the row has to enable it directly and not through a later rebuild.
             EXPECT_TRUE(swatch->isEnabled());
         },
         [sub](rir_data_t *s) {
             EXPECT_TRUE(rir_data_get_bool(sub(s, "ctc"), "isCheckNickTextSingleColor"));
             EXPECT_EQ(rir_data_get_int(sub(s, "ctc"), "nickTextDefaultColor"), 0xFF0000FF);
         }},
        {"chat-manager-colour",
         [](VEXPropertiesView *v) {
             QLabel *manager = boundAs<QLabel>(v, "ctc", 1);
             ASSERT_NE(manager, nullptr);
             // The row binds its swatches under one property name and tells them apart by this
             // number; 1 is the manager's colour. The check confirms that the blue went there and
             // that the nick choice of the case before survived.
             EXPECT_EQ(manager->property("index").toInt(), 1);
             answerNextModal<VEXColorDialogView>([](VEXColorDialogView *picker) {
                 picker->setCurrentColor(QColor(0, 0, 255));
                 for (auto *box : picker->colorDialog()->findChildren<QDialogButtonBox *>())
                     if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
                         QTest::mouseClick(ok, Qt::LeftButton);
             });
             QPushButton *pick = nullptr;
             for (QHBoxLayout *row : v->findChildren<QHBoxLayout *>())
                 if (row->count() == 2 && row->itemAt(0)->widget() == manager)
                     pick = qobject_cast<QPushButton *>(row->itemAt(1)->widget());
             click(pick);
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(sub(s, "ctc"), "mgrNickTextColor"), vex_qcolor_to_qint64(QColor(0, 0, 255)));
             EXPECT_TRUE(rir_data_get_bool(sub(s, "ctc"), "isCheckNickTextSingleColor")) << "the nick choice was lost";
         }},
        {"chat-background-alphas",
         [](VEXPropertiesView *v) {
             QSlider *window = nullptr;
             QSpinBox *single = nullptr;
             // All widgets of the section are bound to the one property "ctb", so the type alone
             // does not single one out. The object name gives the kind of widget and "index" the
             // setting: 7 is the window's opacity, 5 the single background's. The name has to be
             // tested before the static_cast, which does not check the type.
             for (QObject *o : boundObjects(v, "ctb")) {
                 if (o->objectName() == "slider" && o->property("index").toInt() == 7)
                     window = static_cast<QSlider *>(o);
                 if (o->objectName() == "spinBox" && o->property("index").toInt() == 5)
                     single = static_cast<QSpinBox *>(o);
             }
             ASSERT_NE(window, nullptr);
             ASSERT_NE(single, nullptr);
             EXPECT_EQ(single->suffix(), "%");
             window->setValue(40);
             single->setValue(70);
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(sub(s, "ctb"), "chatWindowAlpha"), 40);
             EXPECT_EQ(rir_data_get_int(sub(s, "ctb"), "chatSingleBkAlpha"), 70);
             EXPECT_EQ(rir_data_get_int(sub(s, "ctb"), "chatTotalBkAlpha"), 30);
         }},
        {"chat-background-whole-area",
         [](VEXPropertiesView *v) {
             auto *frame = v->findChild<QFrame *>("ctColorFrame");
             ASSERT_NE(frame, nullptr);
             EXPECT_TRUE(frame->isEnabled());
             // Searched for inside the colour frame and not in the whole view, since the object
             // name is a general one that other sections may use as well.
             VEXCheckBox *total = frame->findChild<VEXCheckBox *>("checkBox");
             ASSERT_NE(total, nullptr);
             QLabel *swatch = boundAs<QLabel>(v, "ctb", 1);
             ASSERT_NE(swatch, nullptr);
             EXPECT_FALSE(swatch->isEnabled()) << "the whole-area colour is offered while it is off";
             click(total);
             EXPECT_TRUE(swatch->isEnabled());
         },
         [sub](rir_data_t *s) { EXPECT_TRUE(rir_data_get_bool(sub(s, "ctb"), "isCheckChatTotalBkColor")); }},
        {"chat-display-icons",
         [](VEXPropertiesView *v) {
             auto *platform = v->findChild<VEXCheckBox *>("platformIconCheck");
             auto *level = v->findChild<VEXCheckBox *>("levelIconCheck");
             auto *id = v->findChild<VEXCheckBox *>("idIconCheck");
             ASSERT_NE(platform, nullptr);
             ASSERT_NE(level, nullptr);
             ASSERT_NE(id, nullptr);
             EXPECT_TRUE(level->isChecked());
             // The defaults for "ctd" have no key that allows the id icon, and a missing
             // permission must disable the box. The platform icon starts unchecked and the level
             // icon checked, so the two clicks test both directions.
             EXPECT_FALSE(id->isEnabled()) << "a check box the source does not allow is enabled";
             click(platform);
             click(level);
         },
         [sub](rir_data_t *s) {
             EXPECT_TRUE(rir_data_get_bool(sub(s, "ctd"), "isCheckPlatformIcon"));
             EXPECT_FALSE(rir_data_get_bool(sub(s, "ctd"), "isCheckLevelIcon"));
             EXPECT_FALSE(rir_data_get_bool(sub(s, "ctd"), "isCheckIdIcon"));
         }},
        {"chat-display-platforms",
         [](VEXPropertiesView *v) {
             const QList<VEXCheckBox *> boxes = v->findChildren<VEXCheckBox *>("CTChatPlatformCheck");
             ASSERT_EQ(boxes.size(), 2);
             QStringList names, texts;
             for (VEXCheckBox *box : boxes) {
                 names << box->property("platformName").toString();
                 texts << box->text();
                 EXPECT_TRUE(box->isChecked()) << "a stored platform is not checked";
                 EXPECT_TRUE(box->isEnabled());
             }
             EXPECT_EQ(names, (QStringList{"Alpha", "Beta"}));
             EXPECT_EQ(texts, (QStringList{"Alpha TV", "Beta Live"}));
             // The row is as high at any width as its boxes wrapped at 513 pixels.
             auto *frame = v->findChild<QFrame *>("CTChatPlatformTypeFrame");
             ASSERT_NE(frame, nullptr);
             ASSERT_NE(frame->layout(), nullptr);
             for (int width : {60, 200, 513, 1200})
                 EXPECT_EQ(frame->layout()->heightForWidth(width), frame->layout()->heightForWidth(513)) << width;
             // Both boxes were checked, so this click removes Alpha and leaves Beta. The value
             // written is made from the boxes that are still checked.
             click(boxes.front());
         },
         // The unchecked platform goes, and so does the one no longer listed.
         [sub](rir_data_t *s) { EXPECT_STREQ(rir_data_get_string(sub(s, "ctd"), "selectPlatformList"), "Beta"); }},
        {"chat-alignment",
         [](VEXPropertiesView *v) {
             auto *align = v->findChild<VEXRadioButtonGroup *>("CTChatAlignGroup");
             ASSERT_NE(align, nullptr);
             ASSERT_TRUE(align->button(0)->isChecked()) << "the stored left alignment is not shown";
             // Button 0 stands for left. Choosing the other one is stored as
             // "isCheckLeftChatAlign" turned to false, there being no key for the right side in
             // this check.
             click(align->button(1));
         },
         [sub](rir_data_t *s) {
             EXPECT_FALSE(rir_data_get_bool(sub(s, "cto"), "isCheckLeftChatAlign"));
             EXPECT_TRUE(rir_data_get_bool(sub(s, "cto"), "isCheckChatWrap")) << "the wrap was lost";
         }},
        {"chat-disappear",
         [](VEXPropertiesView *v) {
             auto *group = v->findChild<VEXRadioButtonGroup *>("CTChatDisapperGroup");
             ASSERT_NE(group, nullptr);
             // No choice is stored by default, so the button for off, id 1, is the one checked.
             // Choosing id 0 turns the effect on, which means that the ids run opposite to the
             // stored bool.
             EXPECT_TRUE(group->button(1)->isChecked());
             click(group->button(0));
         },
         [sub](rir_data_t *s) { EXPECT_TRUE(rir_data_get_bool(sub(s, "cto"), "isCheckChatDisapperEffect")); }},
        {"chat-size",
         [](VEXPropertiesView *v) {
             auto *width = v->findChild<QSpinBox *>("widthSpinBox");
             ASSERT_NE(width, nullptr);
             EXPECT_EQ(width->value(), 360);
             width->setValue(100);
             // The spin box limits the 100 to its minimum of 150. The valid 400 that follows is
             // what ends up in the settings.
             EXPECT_EQ(width->value(), 150) << "the width goes below its floor";
             width->setValue(400);
             v->findChild<QSpinBox *>("heightSpinBox")->setValue(300);
         },
         [sub](rir_data_t *s) {
             EXPECT_EQ(rir_data_get_int(s, "chatWidth"), 400);
             EXPECT_EQ(rir_data_get_int(s, "chatHeight"), 300);
             EXPECT_FALSE(rir_data_has_user_value(sub(s, "cto"), "chatWidth")) << "the size is a top-level key";
         }},
        {"chat-motion",
         [](VEXPropertiesView *v) {
             auto *group = v->findChild<VEXRadioButtonGroup *>("CTMotionGroup");
             auto *box = v->findChild<VEXCheckBox *>("CTMotionCheckbox");
             ASSERT_NE(group, nullptr);
             ASSERT_NE(box, nullptr);
             ASSERT_TRUE(group->button(2)->isChecked());
             click(box);
             // A button group answers -1 when no button is checked. The style that was stored, 2,
             // must nevertheless be remembered, because the next click on the box has to bring it
             // back.
             EXPECT_EQ(group->checkedId(), -1) << "switching off keeps a style checked";
             EXPECT_FALSE(v->findChild<QFrame *>("CTMotionGroupFrame")->isEnabled());
             click(box);
             EXPECT_TRUE(group->button(2)->isChecked()) << "switching on does not bring the stored style back";
             EXPECT_TRUE(v->findChild<QFrame *>("CTMotionGroupFrame")->isEnabled());
             click(group->button(0));
         },
         [sub](rir_data_t *s) {
             EXPECT_TRUE(rir_data_get_bool(sub(s, "ctm"), "isCheckChatMotion"));
             EXPECT_EQ(rir_data_get_int(sub(s, "ctm"), "chatMotionStyle"), 0);
         }},
        {"chat-font-family",
         [](VEXPropertiesView *v) {
             auto *family = boundAs<QComboBox>(v, "ctf");
             ASSERT_NE(family, nullptr);
             ASSERT_EQ(family->objectName(), "tmFontBox");
             ASSERT_TRUE(QTest::qWaitFor([&] { return family->count() > 1; }, 5000))
                 << "the system's families did not arrive";
             // On a box that cannot be edited, setCurrentText selects the matching entry and does
             // nothing if there is none. That is why the case first waits for the families to
             // arrive.
             family->setCurrentText("DejaVu Serif");
         },
         [sub](rir_data_t *s) {
             EXPECT_STREQ(rir_data_get_string(sub(s, "ctf"), "chatFontFamily"), "DejaVu Serif");
             EXPECT_EQ(QString::fromUtf8(rir_data_get_string(sub(s, "ctf"), "chatFontStyle")),
                       QFontDatabase::styles("DejaVu Serif").value(0));
         }},
        {"chat-font", [](VEXPropertiesView *v) { boundAs<QSpinBox>(v, "ctf")->setValue(30); },
         [sub](rir_data_t *s) { EXPECT_EQ(rir_data_get_int(sub(s, "ctf"), "chatFontSize"), 30); }},
    };

    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.kind);
        // Each change may rebuild the form: wait for the rebuild before the next case.
        QTest::qWait(20);
        // The view stays the same for the whole run while the rows in it may be replaced, so each
        // act gets the view and looks its widgets up for itself.
        c.act(view);
        RIRDataAutoRelease now = rir_source_get_settings(source);
        c.check(now);
        screenshot(dialog, c.kind);
    }

    // Rows that only show: the read-only text, the music list without its producer-less song,
    // the tips, the capture guide and the virtual-background state.
    EXPECT_EQ(view->findChild<QLineEdit *>("lineedit")->text(), "read only text");
    auto *music = view->findChild<QListWidget *>("propertyMusicList");
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->count(), 1);
    EXPECT_EQ(music->item(0)->text(), "Song - Band");
    EXPECT_EQ(view->findChild<QLabel *>("songCountLabel")->text(), "3 songs");
    EXPECT_TRUE(view->findChild<QLabel *>("captureGuideLabel")->text().contains("https://example.invalid/guide"));
    EXPECT_EQ(view->findChild<QLabel *>("cameraVirtualBackgroundState")->text(),
              "CameraProperties.VirtualBackgroundState.State.None");
    EXPECT_NE(view->findChild<QWidget *>("horiLine"), nullptr);
    screenshot(dialog, "fixed-rows");

    // Cancel: the opening settings come back and the edit ends unsaved.
    EXPECT_NE(settingsJson(source), opening);
    // The settings were just found to differ from those at opening. Without that, a form that
    // stored nothing would pass the comparison after Cancel.
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    EXPECT_EQ(settingsJson(source), opening);
    // The loop below would pass on an empty list, so at least one end of the edit has to have been
    // reported.
    ASSERT_FALSE(g_log.editEnds.empty());
    for (bool saved : g_log.editEnds)
        EXPECT_FALSE(saved);
}

// Each product row hands its label to the row's completion: with its property disabled the
// label is disabled and named as the form's labels are, the no-properties text is grey. The
// radio buttons are named by their texts and the motion speed has its end pictures.
TEST_F(ProductDialog, DisabledProductRowsDisableTheirLabels)
{
    RIRSourceAutoRelease source = rir_source_create("vex_disabled_kinds_fixture", "disabled", nullptr, nullptr);
    auto *dialog = openDialog(source, 1);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("bg") != nullptr; }, 5000));
    QTest::qWait(50);
    // Returns the first label whose text is exactly the given one, or null. Labels are looked up
    // by text because the rows differ in the object names they give them, which is part of what is
    // tested here.
    const auto labelOf = [view](const QString &text) -> QLabel * {
        for (QLabel *label : view->findChildren<QLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    };
    // The names fall into two groups: general rows use "formLabel", text-motion rows "tmLabel".
    // For the chat sections only the disabled state is checked.
    const struct
    {
        const char *text;
        const char *name; // null: not checked
    } rows[] = {
        {"Custom group", "formLabel"},
        {"Images", "formLabel"},
        {"Bars", "formLabel"},
        {"Font", "formLabel"},
        {"Text", "tmLabel"},
        {"Colour", "tmLabel"},
        {"Motion", "tmLabel"},
        {"Chat options", nullptr},
        {"Chat font", nullptr},
        {"Chat motion", nullptr},
        {"Chat display", nullptr},
        {"Chat background", nullptr},
        {"Chat text colours", nullptr},
        {"Virtual background", "formLabel"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        QLabel *label = labelOf(QString::fromUtf8(row.text));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isEnabled());
        if (row.name) {
            EXPECT_EQ(label->objectName(), QLatin1String(row.name));
        }
    }
    QLabel *none = labelOf(QObject::tr("Basic.PropertiesWindow.NoProperties"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->styleSheet(), QStringLiteral("QLabel { color: #bababa;}"));
    EXPECT_EQ(none->objectName(), QStringLiteral("formLabel"));

    // The radio buttons carry their shown text as the object name, so the key goes through the
    // same translation before the search. Where no translation is loaded, tr returns the key
    // itself.
    for (const char *text :
         {"TAVIKSponsor.Chat.Sponsorship", "ChatTemplate.option.left.align", "ChatTemplate.motion.wave"})
        EXPECT_NE(view->findChild<VEXRadioButton *>(QObject::tr(text)), nullptr) << text;
    EXPECT_NE(view->findChild<QLabel *>(QStringLiteral("leftSliderIcon")), nullptr);
    EXPECT_NE(view->findChild<QLabel *>(QStringLiteral("rightSliderIcon")), nullptr);
    QTest::qWait(100);
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-disabled-rows"));
    // Nothing was edited, so the window has no reason to ask and closes at once. A question here
    // would be modal and keep the guard from becoming null.
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}

TEST_F(ProductDialog, ViewerCountTemplatesAreChosenFromTheirButtons)
{
    RIRSourceAutoRelease source = rir_source_create("vexil_viewer_count_source", "viewers", nullptr, nullptr);
    auto *dialog = openDialog(source, 0);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findChild<VEXTemplateButtonGroup *>() != nullptr; }, 5000));
    auto *group = view->findChild<VEXTemplateButtonGroup *>();
    // The six buttons are found by value. The test needs the selected one, 3, to differ from the
    // clicked one, 5, so that both the click and the return to 3 after Cancel can be seen.
    ASSERT_EQ(group->buttonCount(), 6);
    ASSERT_NE(group->findButton(5), nullptr);
    EXPECT_EQ(group->findButton(5)->windowTitle(), QStringLiteral("Frame"));
    ASSERT_NE(group->selectedButton(), nullptr);
    EXPECT_EQ(group->selectedButton()->value(), 3) << "the stored template is not selected";
    click(group->findButton(5));
    RIRDataAutoRelease now = rir_source_get_settings(source);
    EXPECT_EQ(rir_data_get_int(now, "template"), 5);
    screenshot(dialog, "viewer-count-templates");
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    RIRDataAutoRelease after = rir_source_get_settings(source);
    EXPECT_EQ(rir_data_get_int(after, "template"), 3);
}

// A viewer count opened while only a custom RTMP channel is live shows the toast: a framed text
// and a close button that draws its picture and closes the frame.
TEST_F(ProductDialog, TheViewerCountToastShowsItsTextAndClosesFromItsButton)
{
    vex::test::PropertiesHostFake host;
    // The dialog gets this answer from its host, so it has to be set before the dialog is opened.
    host.viewerCountCheck = 0x2004;
    RIRSourceAutoRelease source = rir_source_create("vexil_viewer_count_source", "viewers toast", nullptr, nullptr);
    auto *dialog = openDialog(source, 0, &host);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QWidget *toast = dialog->toastWidget();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast));
    auto *frame = toast->findChild<QFrame *>("toastFrame");
    auto *text = toast->findChild<QLabel *>("toastLabel");
    auto *close = toast->findChild<QPushButton *>("toastButton");
    ASSERT_TRUE(frame && text && close);
    EXPECT_EQ(text->text(), "ViewerCountSource.Property.SinglePlatform.NoSupportChannel.RTMP");
    EXPECT_TRUE(close->text().isEmpty());
    EXPECT_FALSE(close->icon().pixmap(18, 18).isNull()) << "the close button is blank";
    QTest::qWait(100);
    const QImage cross = close->grab().toImage();
    bool drawnCross = false;
    // Searches the drawn button for one pixel lighter than 120 of 255 and stops at the first. A
    // button that has an icon but does not paint it would pass the icon check above and fail here.
    for (int y = 0; y < cross.height() && !drawnCross; ++y)
        for (int x = 0; x < cross.width() && !drawnCross; ++x)
            drawnCross = QColor(cross.pixel(x, y)).lightness() > 120;
    EXPECT_TRUE(drawnCross) << "the close button draws nothing";
    const QImage drawn = frame->grab().toImage();
    // The middle of the top row of pixels lies on the border, away from corners that may be
    // rounded.
    EXPECT_EQ(QColor(drawn.pixel(frame->width() / 2, 0)).name().toStdString(), "#414ce8")
        << "the toast has no frame of its own";
    // The toast is a window of its own above the dialog; the screen of this test has no window
    // manager to stack it, so it gets a picture of its own beside the dialog's.
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-viewer-count-toast"));
    vex::test::saveScreenshot(toast, QStringLiteral("product-dialog-viewer-count-toast-window"));

    QTest::mouseClick(close, Qt::LeftButton);
    // Read straight after the click, so the button has to hide the frame directly. The dialog
    // itself stays open and is closed separately.
    EXPECT_FALSE(frame->isVisible());
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}

TEST_F(ProductDialog, ATransitionPlaysBetweenItsPreviewScenesAndAnEditStartsItOver)
{
    // A private source does not appear among the sources of the scene collection. It is the
    // transition whose settings are edited; what plays in the preview is the dialog's own copy,
    // reached through previewTransition.
    RIRSourceAutoRelease transition = rir_source_create_private("swipe_transition", "Swipe", nullptr);
    ASSERT_NE(transition.Get(), nullptr);
    auto *dialog = openDialog(transition, 0);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_NE(dialog->previewTransition(), nullptr);
    auto *display = dialog->findChild<RIRQTDisplay *>("propertyPreview");
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->isVisible()) << "a transition has its preview";
    ASSERT_TRUE(QTest::qWaitFor([&] { return display->GetDisplayHandle() != nullptr; }, 8000));

    // Scene A is blue-grey, scene B green (stored red in the lowest byte).
    const QRgb sceneA = qRgb(0x52, 0x6F, 0xB2);
    const QRgb sceneB = qRgb(0x52, 0xB2, 0x6F);
    // Finds the button again before each press, as a rebuilt form has a new one. The assignment
    // inside the condition stores the button that was found. Each caller waits with previewShows
    // for the end colour before pressing again, so a press does not fall into a running
    // transition.
    const auto play = [&] {
        QPushButton *button = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (button = dialog->findChild<QPushButton *>("previewTransitionButton")) != nullptr; }, 5000));
        click(button);
    };
    ASSERT_TRUE(previewShows(display, sceneA)) << "the preview does not start on scene A";
    play();
    ASSERT_TRUE(previewShows(display, sceneB)) << "the first press does not play A to B";
    screenshot(dialog, "transition-preview");
    play();
    ASSERT_TRUE(previewShows(display, sceneA)) << "the second press does not play B to A";
    play();
    ASSERT_TRUE(previewShows(display, sceneB));

    // A changed setting puts the copy back on A; the next press plays A to B again.
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("direction") != nullptr; }, 5000));
    auto *direction = qobject_cast<QComboBox *>(view->findBinding("direction")->boundWidget());
    ASSERT_NE(direction, nullptr);
    ASSERT_GE(direction->findText(QStringLiteral("up")), 0);
    // The check above makes sure that the entry exists; findText would otherwise give -1, and
    // setting that index would clear the choice.
    direction->setCurrentIndex(direction->findText(QStringLiteral("up")));
    RIRDataAutoRelease edited = rir_source_get_settings(transition);
    EXPECT_STREQ(rir_data_get_string(edited, "direction"), "up");
    ASSERT_TRUE(previewShows(display, sceneA)) << "an edit does not start the preview over";
    // At the edit the preview stood on B. Without the return to A, this press would play from B to
    // A and the wait for B would fail.
    play();
    ASSERT_TRUE(previewShows(display, sceneB));

    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    RIRDataAutoRelease after = rir_source_get_settings(transition);
    EXPECT_STRNE(rir_data_get_string(after, "direction"), "up") << "Cancel kept the edit";
}

TEST_F(ProductDialog, TheRegionPickerStoresWhatItsToolAnswers)
{
    // The picker runs the region tool; this one answers at once. It lives in a folder of the test's
    // own, not beside the test program, which a suite running alongside shares.
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    const QString tool = tools.filePath("region-capture.exe");
    VEXRegionCapture::setToolPath(tool);
    // The tool path is shared by the whole process. The guard resets it even when an assertion
    // leaves the test early, and it runs before the temporary folder declared above is deleted.
    const auto restore = qScopeGuard([] { VEXRegionCapture::setToolPath(QString()); });
    struct Case
    {
        const char *answer;
        bool stored;
    };
    // The tool answers with left, top, width and height between bars, so the first case must store
    // 10, 20, 300 and 200. Any other text, like the one in the second case, must store nothing.
    for (const Case &c : {Case{"10|20|300|200", true}, Case{"cancelled", false}}) {
        SCOPED_TRACE(c.answer);
        QFile script(tool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes a small shell script that prints the answer and ends. Each case opens the file
        // with Truncate, so no rest of a longer answer is left behind.
        script.write(QByteArray("#!/bin/sh\necho '") + c.answer + "'\n");
        script.close();
        // The owner needs the execute right to start the script, and it has to be closed before
        // that, so that its text is complete on disk.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        RIRSourceAutoRelease source = rir_source_create("vex_product_kinds_fixture", "region", nullptr, nullptr);
        auto *dialog = openDialog(source, 0);
        QPointer<VEXBasicProperties> guard(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QPushButton *pick = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (pick = dialog->view()->findChild<QPushButton *>("selectRegionBtn")) != nullptr; }, 5000));
        click(pick);
        // The capture object exists as a child of the view only while the tool runs. It is looked
        // for directly after the click, and the wait below for its disappearance would mean
        // nothing if it had never been there.
        ASSERT_NE(dialog->view()->findChild<VEXRegionCapture *>(), nullptr) << "the tool was not started";
        // The picker goes once the tool has answered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->view()->findChild<VEXRegionCapture *>() == nullptr; }, 8000));
        // Fetches the settings afresh on each call, because the same question is asked before and
        // after Cancel. The returned wrapper owns its reference. No default is set for "region",
        // so null means that no region is stored.
        const auto region = [&] {
            RIRDataAutoRelease settings = rir_source_get_settings(source);
            return RIRDataAutoRelease(rir_data_get_obj(settings, "region"));
        };
        if (c.stored) {
            RIRDataAutoRelease stored = region();
            ASSERT_NE(stored.Get(), nullptr) << "no region was stored";
            EXPECT_EQ(rir_data_get_int(stored, "left"), 10);
            EXPECT_EQ(rir_data_get_int(stored, "top"), 20);
            EXPECT_EQ(rir_data_get_int(stored, "width"), 300);
            EXPECT_EQ(rir_data_get_int(stored, "height"), 200);
            screenshot(dialog, "select-region");
        } else {
            EXPECT_EQ(region().Get(), nullptr) << "an unreadable answer was stored";
        }
        QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
        EXPECT_EQ(region().Get(), nullptr) << "Cancel kept the region";
    }
    QFile::remove(tool);
}

// The chat font section's default fonts "Family 0", "Family 1" and so on, each of the given width, with its
// picture's name made from the pattern and its index.
QList<ITextMotionTemplateHelper::VEXChatDefaultFamily> defaultFamilies(int count, const char *resourcePattern,
                                                                       int width)
{
    // The pattern's %1 is replaced by the index: "font%1" gives "font0", "font1" and so on. The
    // family names are made up, so the buttons can only be told apart by their pictures and the
    // "qtFamily" property.
    QList<ITextMotionTemplateHelper::VEXChatDefaultFamily> families;
    for (int i = 0; i < count; ++i) {
        ITextMotionTemplateHelper::VEXChatDefaultFamily family;
        family.qtFamily = QString("Family %1").arg(i);
        family.resourceName = QString(resourcePattern).arg(i);
        family.width = width;
        families << family;
    }
    return families;
}

// The window works without sources or settings, so these tests do not use the suite that starts
// the core. Seven families are two more than the window shows at first, and the chosen one, index
// 2, is among the five visible.
TEST(ChatFontWindow, ShowsFiveFontsFirstAndTheRestOnDemand)
{
    const auto families = defaultFamilies(7, "font%1", 60);
    FontSelectionWindow window(families, "Family 2");
    window.resize(600, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QButtonGroup *group = window.buttons();
    ASSERT_EQ(group->buttons().size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        auto *button = qobject_cast<FontButton *>(group->button(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->property("qtFamily").toString(), families[i].qtFamily);
        EXPECT_EQ(button->isChecked(), i == 2);
        EXPECT_EQ(button->isVisible(), i < 5) << "only five fonts show before \"more\"";
        // The shared display's pointer may rest on a button (other tests move it).
        QEvent leave(QEvent::Leave);
        // Sends a leave event so that the button drops its hover picture, whose name would not
        // match below.
        QCoreApplication::sendEvent(button, &leave);
        // The file name is made from the family's resource name and the state: index 2 ends in
        // "font2_select.svg", index 3 in "font3_normal.svg".
        EXPECT_TRUE(button->currentPicture().endsWith(
            QString("btn_VEXILChat_font%1_%2.svg").arg(i).arg(i == 2 ? "select" : "normal")));
    }
    auto *more = window.findChild<QPushButton *>("moreBtn");
    ASSERT_NE(more, nullptr);
    click(more);
    EXPECT_FALSE(more->isVisible());
    EXPECT_TRUE(group->button(6)->isVisible());

    QAbstractButton *clicked = nullptr;
    QObject::connect(&window, &FontSelectionWindow::clickFontBtn, [&](QAbstractButton *b) { clicked = b; });
    // Index 5 is one of the fonts that became visible through "more", so the click also shows that
    // the late buttons are wired up. The signal has to name this button, and the earlier choice
    // has to fall back to its normal picture.
    click(group->button(5));
    EXPECT_EQ(clicked, group->button(5));
    EXPECT_TRUE(static_cast<FontButton *>(group->button(5))->currentPicture().endsWith("_select.svg"));
    EXPECT_TRUE(static_cast<FontButton *>(group->button(2))->currentPicture().endsWith("_normal.svg"))
        << "the font that was chosen before still looks chosen";
}

using vex::test::drawsSomething;

// Whether the button draws a picture of its own: it looks different from an empty push
// button of its size and state beside it.
bool drawsMoreThanAnEmptyButton(QPushButton *button)
{
    // The comparison button has the same parent, so rules for push buttons in that parent's sheet
    // apply to it too. It has no object name, hence rules written for the named button do not, and
    // what they draw makes the difference. It is on the stack and leaves its parent when it is
    // destroyed.
    QPushButton empty(button->parentWidget());
    empty.setEnabled(button->isEnabled());
    empty.resize(button->size());
    return button->grab().toImage() != empty.grab().toImage();
}

// Whether the separator shows as a line: the window's picture differs on it from just above it.
bool showsAsALine(QWidget *line)
{
    // A separator without width or height cannot be seen, whatever its colour.
    if (line->height() < 1 || line->width() < 1)
        return false;
    QWidget *top = line->window();
    const QImage shot = top->grab().toImage();
    const QPoint on = line->mapTo(top, QPoint(line->width() / 2, line->height() / 2));
    // Compares the line's centre with a point 4 pixels above it in the same picture. For a line
    // nearer than that to the window's top the point is held at row 0: a centre at y = 2 gives
    // max(0, -2) = 0.
    return shot.pixel(on) != shot.pixel(on.x(), std::max(0, on.y() - 4));
}

// The default fonts of the chat font section, as the built-in chat data names their pictures,
// and "more" draw pictures; a chosen font looks chosen.
TEST(ChatFontWindow, TheDefaultFontsAndMoreDrawTheirPictures)
{
    // Unlike in the test above, the names here end in ".svg", the form the chat data uses. The
    // button has to turn such a name into a picture file that exists.
    const auto families = defaultFamilies(19, "font_%1.svg", 120);
    FontSelectionWindow window(families, "Family 1");
    window.resize(760, 140);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QButtonGroup *group = window.buttons();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto *button = qobject_cast<FontButton *>(group->button(i));
        ASSERT_NE(button, nullptr);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_TRUE(QFile::exists(button->currentPicture())) << button->currentPicture().toStdString();
        EXPECT_TRUE(drawsSomething(button)) << "a default font's button is blank";
    }
    const QImage chosen = group->button(1)->grab().toImage();
    const QImage plain = group->button(3)->grab().toImage();
    EXPECT_NE(chosen, plain) << "the chosen font looks like the others";
    auto *more = window.findChild<QPushButton *>("moreBtn");
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(drawsMoreThanAnEmptyButton(more)) << "\"more\" is a blank button";
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-chat-default-fonts"));
    click(more);
    // For the fonts behind "more" it is enough that each picture file exists; whether they draw is
    // tested on the first five.
    for (int i = 5; i < families.size(); ++i) {
        SCOPED_TRACE(i);
        auto *button = static_cast<FontButton *>(group->button(i));
        EXPECT_TRUE(QFile::exists(button->currentPicture())) << button->currentPicture().toStdString();
    }
}

// A custom chat template under the form's sheet: hovering it shows its remove and rename
// buttons, each with a picture.
TEST(ChatTemplateTile, TheCustomTemplatesRemoveAndRenameButtonsDrawPictures)
{
    // No dialog is opened in this test, so the pictures and sheets of the properties view have to
    // be made available by hand before a sheet is applied.
    vex_properties_view_init_resources();
    QWidget host;
    vex_set_css(&host, {"VEXPropertiesView"});
    auto *box = new QHBoxLayout(&host);
    QButtonGroup group;
    auto *tile = new ChatTemplate(&group, 12, "Mine", QString(), true, "#223344");
    tile->setFixedSize(160, 120);
    box->addWidget(tile);
    host.resize(220, 160);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The hover is sent straight to the tile, with a position in its centre, 80 of 160 and 60 of
    // 120, and an old position outside it. The real pointer is not moved, so other tests on the
    // same display are not disturbed.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(80, 60), QPointF(80, 60), QPointF(-1, -1));
    QCoreApplication::sendEvent(tile, &enter);
    for (const char *name : {"chatTemplateRemoveBtn", "chatTemplateEditBtn"}) {
        SCOPED_TRACE(name);
        auto *button = tile->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }, 3000)) << "hovering hides the button";
        EXPECT_TRUE(drawsMoreThanAnEmptyButton(button)) << "a blank button on the template";
    }
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-custom-chat-template"));
}

// The text-motion style rows and the colour rows draw their buttons: the letter-case and
// colour buttons show pictures, the speed slider its ends, the sections a separator line; a
// clicked letter case looks chosen.
TEST_F(ProductDialog, TheStyleRowsButtonsAndSeparatorsDrawTheirPictures)
{
    RIRSourceAutoRelease source = rir_source_create("vex_product_kinds_fixture", "pictures", nullptr, nullptr);
    auto *dialog = openDialog(source, 1);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findChild<QPushButton *>("AA") != nullptr; }, 5000));
    QTest::qWait(50);
    // Finds a widget by name and scrolls it into view so that the pictures taken show it. Gives
    // null when there is none, which the caller asserts.
    const auto shown = [view](const char *name) -> QWidget * {
        QWidget *w = view->findChild<QWidget *>(QString::fromUtf8(name));
        if (w)
            if (auto *scroll = qobject_cast<QScrollArea *>(view))
                scroll->ensureWidgetVisible(w);
        return w;
    };
    // How a widget is judged. A picture must draw something by itself, a button must differ from
    // an empty one since its frame alone already draws, and a line must stand out from what lies
    // above it.
    enum class Look { Picture, Button, Line };
    const struct
    {
        const char *name;
        Look look;
    } cases[] = {
        {"Label_AA", Look::Picture},       {"Label_aa", Look::Picture},
        {"leftSliderIcon", Look::Picture}, {"rightSliderIcon", Look::Picture},
        {"textColorBtn", Look::Button},    {"colorAlphaCheckbox_colorButton", Look::Button},
        {"horiLine", Look::Line},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = shown(c.name);
        ASSERT_NE(w, nullptr);
        QTest::qWait(20);
        switch (c.look) {
        case Look::Picture:
            EXPECT_TRUE(drawsSomething(w)) << "the picture is missing";
            break;
        case Look::Button:
            EXPECT_TRUE(drawsMoreThanAnEmptyButton(qobject_cast<QPushButton *>(w))) << "a blank button";
            break;
        case Look::Line:
            EXPECT_TRUE(showsAsALine(w)) << "the sections run together";
            break;
        }
    }
    // The stored letter case (0, upper case) is shown chosen; a click turns that look off before
    // the form is built again (queued), and the picture follows.
    QPointer<QWidget> upper = shown("Label_AA");
    EXPECT_TRUE(upper->property("checked").toBool());
    const QImage before = upper->grab().toImage();
    // The button "AA" takes the click, while the picture lies on the separate label "Label_AA"
    // that is watched.
    click(view->findChild<QPushButton *>("AA"));
    // The rebuild is queued and no events have run since the click, so the old label must still
    // exist. Waiting before these checks would replace it with a new one, and the comparison of
    // pictures would be lost.
    ASSERT_FALSE(upper.isNull());
    EXPECT_FALSE(upper->property("checked").toBool());
    EXPECT_NE(upper->grab().toImage(), before) << "the letter case looks as chosen as before";
    QTest::qWait(50);
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-style-pictures"));
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}

// Records the addresses handed to the desktop instead of opening them.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices calls the handler by its slot name, so the string has to match the slot
    // below and the class needs Q_OBJECT. The handler covers https addresses only and holds for
    // the whole application, which is why the destructor removes it before the object is gone.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The switch row draws a switch whose picture follows its state, and the sponsor row's link opens
// the notification page of the studio host the deployment names.
TEST_F(ProductDialog, TheSwitchLooksLikeASwitchAndTheSponsorLinkOpensTheDeploymentsStudioPage)
{
    QTemporaryDir folder;
    // Clears the override first so that the path asked for below is the one of the deployment file
    // in its normal place, which then serves as the template.
    qunsetenv("VEXIL_DEPLOYMENT_FILE");
    vex_deployment_reload();
    QFile bundled(vex_deployment_file_path());
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    QJsonObject deployment = QJsonDocument::fromJson(bundled.readAll()).object();
    QJsonObject hosts = deployment.value("hosts").toObject();
    // Changes one host and keeps the rest of the file, so that other parts reading the deployment
    // still find their entries.
    hosts.insert("tavikStudio", QStringLiteral("https://studio.tavik.example.test"));
    deployment.insert("hosts", hosts);
    QFile file(folder.filePath("deployment.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(deployment).toJson());
    file.close();
    qputenv("VEXIL_DEPLOYMENT_FILE", file.fileName().toUtf8());
    vex_deployment_reload();
    // The net values are read again after the deployment, here and in the guard below, so that
    // they see the new hosts and not the old ones.
    vex_net_values_reload();
    // Declared after the folder and thus run before it is deleted: the deployment is read from its
    // usual place again while the test's file still exists. It runs on an early failure too.
    const auto restore = qScopeGuard([] {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    });

    RIRSourceAutoRelease source = rir_source_create("vex_product_kinds_fixture", "switch", nullptr, nullptr);
    auto *dialog = openDialog(source, 1);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boundAs<VEXCheckBox>(view, "sw") != nullptr; }, 5000));
    // The picture is scaled to the widget's size in layout pixels, so the coordinates hold on
    // screens where a layout pixel covers several device pixels.
    const auto colourAt = [](QWidget *w, int x, int y) {
        return QColor(w->grab().toImage().scaled(w->size()).pixel(x, y));
    };
    // Adds up the differences of the three channels and accepts a sum below 40. A grey of #4a4a4a
    // against #444444 is 3 times 6, or 18, and passes.
    const auto near = [](const QColor &a, const char *b) {
        const QColor c(b);
        return std::abs(a.red() - c.red()) + std::abs(a.green() - c.green()) + std::abs(a.blue() - c.blue()) < 40;
    };
    // The off state is examined first, and the click at the end of that pass makes the on state of
    // the second. The second pass does not click, so the switch is left on.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        VEXCheckBox *box = boundAs<VEXCheckBox>(view, "sw");
        ASSERT_NE(box, nullptr);
        if (auto *scroll = qobject_cast<QScrollArea *>(view))
            scroll->ensureWidgetVisible(box);
        QTest::qWait(50);
        EXPECT_EQ(box->objectName(), QStringLiteral("switch"));
        EXPECT_EQ(box->isChecked(), on);
        EXPECT_EQ(box->size(), QSize(36, 18));
        // The track on the side the knob left, the knob on the side of the state.
        const QColor track = colourAt(box, on ? 6 : 30, 9);
        // The switch is 36 by 18, so y = 9 is its middle. Switched off, the knob is read at x = 9
        // and the track at 30; switched on, the knob at 27 and the track at 6.
        const QColor knob = colourAt(box, on ? 27 : 9, 9);
        EXPECT_TRUE(near(track, on ? "#effc35" : "#444444")) << track.name().toStdString();
        EXPECT_TRUE(near(knob, on ? "#1e1e1e" : "#bababa")) << knob.name().toStdString();
        vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-switch-%1").arg(on ? "on" : "off"));
        if (!on)
            click(box);
    }

    // Made just before the click, so that the address goes into this list and no browser is
    // started.
    UrlRecorder urls;
    auto *link = view->findChild<QCheckBox *>(QStringLiteral("gotoBtn"));
    ASSERT_NE(link, nullptr);
    click(link);
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://studio.tavik.example.test/notification"))});
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}

// A camera whose effects were updated but wait for a restart tells so when its
// properties open; without the mark nothing is said.
TEST_F(ProductDialog, ACameraWithEffectsWaitingForARestartSaysSoOnOpening)
{
    // A type is registered once per process, even if the test is repeated.
    static bool registered = false;
    if (!registered) {
        registered = true;
        rir_source_info camera{};
        camera.id = "av_capture_input";
        camera.type = RIR_SOURCE_TYPE_INPUT;
        camera.output_flags = RIR_SOURCE_VIDEO;
        camera.get_name = [](void *) { return "Camera"; };
        camera.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        camera.destroy = [](void *data) { delete static_cast<int *>(data); };
        camera.get_properties = [](void *) { return rir_properties_create(); };
        camera.update = [](void *, rir_data_t *) {};
        rir_register_source(&camera);
    }
    // The test writes the mark where the product reads it, in a file named after the lens
    // program's bundle identifier. The file is removed at the end so that later cameras open
    // without the notice.
    const QString preferences = vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/vexillive/") +
                                vex_libutil_api_mac::vex_lens_bundle_identifier() + QStringLiteral(".conf");
    RIRSourceAutoRelease source = rir_source_create("av_capture_input", "camera", nullptr, nullptr);
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting);
        QDir().mkpath(QFileInfo(preferences).absolutePath());
        {
            // The inner block ends the life of the settings object, and QSettings writes its
            // values to the file at the latest when it is destroyed. The file is therefore
            // complete before the dialog reads it.
            QSettings settings(preferences, QSettings::IniFormat);
            settings.setValue(QStringLiteral("kLensNeedsRebootKey"), waiting);
        }
        int notices = 0;
        QString message;
        // Armed before the dialog is opened, as the notice is modal and comes up on opening. The
        // two variables it fills by reference live for this pass, and the wait below sees to it
        // that the notice has been answered within it.
        if (waiting)
            answerNextModal<VEXAlertView>(
                [&](VEXAlertView *alert) {
                    for (QLabel *label : alert->findChildren<QLabel *>())
                        message += label->text();
                    screenshot(alert->window(), "camera-effects-restart");
                    alert->buttonBox()->button(QDialogButtonBox::Ok)->click();
                },
                &notices);
        auto *dialog = openDialog(source, 0);
        QPointer<VEXBasicProperties> guard(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        if (waiting) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return notices == 1; }, 5000)) << "no restart notice";
            EXPECT_TRUE(message.contains(QString::fromUtf8(Str("source.lens.upgrade.notice"))))
                << message.toStdString();
        } else {
            // Waiting for something that must not happen needs a fixed time: 1.5 seconds are given
            // for a notice to appear.
            QTest::qWait(1500);
            EXPECT_EQ(qobject_cast<VEXAlertView *>(QApplication::activeModalWidget()), nullptr);
        }
        QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    }
    QFile::remove(preferences);
}

// A camera's window (no camera on this machine: an empty device list) closes at the first Escape, as
// its Cancel does, wherever the focus stands in it.
TEST_F(ProductDialog, TheFirstEscapeClosesAVideoCaptureDevicesWindow)
{
    const ApplicationSheets sheets;
    // The module may have been opened already by another test in the same process, so it is loaded
    // only when the core does not know it.
    if (!rir_get_module("rir-capture")) {
        ASSERT_TRUE(openModule("rir-capture"));
    }
    // Opened for a source just added (flag 1) and for one already there.
    for (const unsigned flags : {1u, 0u}) {
        SCOPED_TRACE(flags);
        RIRSourceAutoRelease source =
            rir_source_create("av_capture_input_v2", "Video Capture Device", nullptr, nullptr);
        ASSERT_TRUE(source);
        auto *dialog = openDialog(source, flags);
        QPointer<VEXBasicProperties> guard(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::qWait(800);
        vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-video-capture-device"));
        // The key is sent to the widget that has the focus, as a keyboard would do, because it is
        // such a widget that could swallow the Escape. Without a focus widget the dialog gets it.
        QWidget *focused = QApplication::focusWidget();
        // Written down before the key is pressed, since the widget is deleted together with the
        // dialog when the test succeeds.
        const std::string where =
            focused ? focused->metaObject()->className() + std::string(" ") + focused->objectName().toStdString()
                    : std::string("none");
        QTest::keyClick(focused ? focused : static_cast<QWidget *>(dialog), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 3000))
            << "the window stays open after one Escape, focus on " << where;
        // Reached only when the first Escape has failed and that has been recorded. A second one
        // closes the window, so that the next pass does not start with the old dialog still open.
        if (guard) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(dialog),
                            Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 3000));
        }
    }
}

} // namespace

// A page-like source of a chat type, sized as its page, with the chat settings the
// preview reads.
void registerChatProbe(const char *id)
{
    // A width of 400 and a height of 800 give a page with a ratio of 1 to 2, from which the
    // expected rectangles in the test are worked out. Nothing is rendered, so no video callback is
    // set.
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Chat probe"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.update = [](void *, rir_data_t *) {};
    info.get_width = [](void *) { return 400u; };
    info.get_height = [](void *) { return 800u; };
    rir_register_source(&info);
}

TEST_F(ProductDialog, ChatPreviewsStandOnTheBottomEdgeAtTheirPageWidth)
{
    // A static initialiser runs a single time, so both types are registered once however often the
    // test is repeated.
    static const bool registered = [] {
        registerChatProbe("vexil_chat_source");
        registerChatProbe("vexil_chatv2_source");
        return true;
    }();
    (void)registered;
    struct Case
    {
        const char *id;
        int tab;
        int templateList;
        // The pixel ratio of the screen. The chat previews have a fixed width in layout pixels, so
        // a ratio of 2 doubles 365 to 730 device pixels.
        double ratio;
        // Position and size in a display of 1000 by 600. For 365 wide the height is 365 * 800 /
        // 400 = 730, the left edge (1000 - 365) / 2, rounded to 318, and the top 600 - 730 = -130,
        // so the upper part is cut off. With 360 wide and 20 pixels below the edge the top is 600
        // - 720 + 20 = -100. The fitted page is scaled by 600 / 800 = 0.75 to 300 by 600 and
        // starts at 350.
        QRect expected;
    };
    // Display 1000 x 600, page 400 x 800.
    const Case cases[] = {
        // 365 pixels wide, centred, on the bottom edge.
        {"vexil_chat_source", 0, 0, 1.0, QRect(318, -130, 365, 730)},
        {"vexil_chat_source", 0, 0, 2.0, QRect(135, -860, 730, 1460)},
        // 360 or 720 wide, its lower 20 pixels below the edge.
        {"vexil_chatv2_source", 0, 3, 1.0, QRect(320, -100, 360, 720)},
        {"vexil_chatv2_source", 0, 14, 1.0, QRect(140, -820, 720, 1440)},
        // The chat tab 3 and any other source are fitted and centred.
        {"vexil_chatv2_source", 3, 4, 1.0, QRect(350, 0, 300, 600)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " tab " + std::to_string(c.tab) + " list " + std::to_string(c.templateList));
        RIRDataAutoRelease settings = rir_data_create();
        rir_data_set_int(settings, "Tab", c.tab);
        rir_data_set_int(settings, "Chat.Template.List", c.templateList);
        RIRSourceAutoRelease source = rir_source_create(c.id, "chat", settings, nullptr);
        ASSERT_TRUE(source.Get());
        // Only the calculation is wanted here. The dialog is not initialised or shown, so it does
        // not delete itself, and the test does it at the end of the pass.
        auto *dialog = new VEXBasicProperties(nullptr, RIRSource(source.Get()), 0);
        dialog->SetPixelRatio(c.ratio);
        uint32_t sourceCX = 0;
        uint32_t sourceCY = 0;
        // Also returns the size of the source through its last two arguments, which must be the
        // page's 400 by 800 and not the scaled size.
        EXPECT_EQ(RIRBasicProperties::getRenderSize(dialog, 1000, 600, sourceCX, sourceCY), c.expected);
        EXPECT_EQ(sourceCX, 400u);
        EXPECT_EQ(sourceCY, 800u);
        delete dialog;
    }
}

// The Text source's font row names its font whole, written in that font: at the row's cap of 28 points (or
// the font's own size below it) where the row has room for the name, smaller where it does not, also after
// the user picks another font.
TEST_F(ProductDialog, TheTextSourcesFontRowNamesItsFontWholeInThatFont)
{
    const ApplicationSheets sheets;
    ASSERT_TRUE(openModule("rir-text"));
    struct Case
    {
        const char *shot;
        const char *face; // null: the source's default font
        const char *style;
        int size;
        // A font of 200 points must be shown at the cap of 28, and one of 12 points at 12, because
        // the sample is never enlarged. For the default font the name's length decides, so only
        // the upper limit is checked.
        int shownPoints; // 0: as large as fits, at most the cap
        bool pick;
    };
    for (const Case &c : {Case{"text-font-default", nullptr, nullptr, 0, 0, true},
                          Case{"text-font-short-name", "Serif", "Bold", 200, 28, false},
                          Case{"text-font-small", "Serif", "Bold", 12, 12, false}}) {
        SCOPED_TRACE(c.shot);
        RIRDataAutoRelease start = rir_data_create();
        rir_data_set_string(start, "text", "Hello");
        if (c.face) {
            RIRDataAutoRelease font = rir_data_create();
            rir_data_set_string(font, "face", c.face);
            rir_data_set_string(font, "style", c.style);
            rir_data_set_int(font, "size", c.size);
            rir_data_set_obj(start, "font", font);
        }
        RIRSourceAutoRelease source = rir_source_create("text_ft2_source", "Text", start, nullptr);
        RIRDataAutoRelease settings = rir_source_get_settings(source);
        RIRDataAutoRelease stored = rir_data_get_obj(settings, "font");
        // Read from the source and not from the case, so that the default font is covered as well:
        // its names are known only after the source has filled in its defaults.
        const QString face = QString::fromUtf8(rir_data_get_string(stored, "face"));
        const QString style = QString::fromUtf8(rir_data_get_string(stored, "style"));
        if (!c.face) {
            EXPECT_GT(rir_data_get_int(stored, "size"), 28) << "the default size is above the row's cap";
        }

        auto *dialog = openDialog(source, 0);
        QPointer<VEXBasicProperties> guard(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->move(0, 0);
        VEXPropertiesView *view = dialog->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("font") != nullptr; }, 5000));
        // A function instead of a pointer, because picking a font may rebuild the row and replace
        // the label.
        const auto nameLabel = [&] { return qobject_cast<QLabel *>(view->findBinding("font")->boundWidget()); };
        ASSERT_NE(nameLabel(), nullptr);

        // What the row shows, on the screen: the face and style, in that face, all of it inside the frame.
        const auto expectWhole = [&](const QString &name, const QString &family, const QString &shot) {
            QTest::qWait(300);
            vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-%1").arg(shot));
            QLabel *label = nameLabel();
            EXPECT_EQ(label->text(), name);
            EXPECT_EQ(label->font().family(), family) << "the name is not written in its own font";
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                << "the name is cut: " << label->font().pointSize() << " pt in " << label->contentsRect().width()
                << " px";
            // Returns the size the name was drawn in, so that each caller can apply its own limit.
            // Only non-fatal checks are used inside, as a fatal one cannot leave a function that
            // returns a value.
            return label->font().pointSize();
        };
        const int points = expectWhole(face + QLatin1Char(' ') + style, face, QLatin1String(c.shot));

        // The row's label "Font" stands level with the sample beside it, centre on centre.
        {
            QLabel *rowLabel = nullptr;
            // The sample's label has no link to its row label, so the row is found by position:
            // the one whose field area contains the centre of the sample.
            for (QFormLayout *form : view->findChildren<QFormLayout *>())
                for (int row = 0; row < form->rowCount() && !rowLabel; ++row) {
                    QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
                    QLayoutItem *name = form->itemAt(row, QFormLayout::LabelRole);
                    if (!field || !name || !qobject_cast<QLabel *>(name->widget()))
                        continue;
                    // The area is given in the coordinates of the form's parent widget, while the
                    // sample sits deeper. Its centre is mapped up to the window and from there
                    // down to that parent before the two are compared.
                    const QRect place = field->geometry();
                    if (form->parentWidget() &&
                        place.contains(form->parentWidget()->mapFrom(
                            nameLabel()->window(),
                            nameLabel()->mapTo(nameLabel()->window(), nameLabel()->rect().center()))))
                        rowLabel = qobject_cast<QLabel *>(name->widget());
                }
            ASSERT_NE(rowLabel, nullptr) << "the font row has no label";
            const QFontMetrics metrics(rowLabel->font());
            // The label may be taller than its text, so the place of the text is worked out from
            // the alignment within the label. The centre of the widget alone would not tell where
            // the words stand.
            const QRect text = QStyle::alignedRect(rowLabel->layoutDirection(), rowLabel->alignment(),
                                                   QSize(metrics.horizontalAdvance(rowLabel->text()), metrics.height()),
                                                   rowLabel->contentsRect());
            const int labelCentre = rowLabel->mapToGlobal(text.center()).y();
            const int sampleCentre = nameLabel()->mapToGlobal(nameLabel()->rect().center()).y();
            EXPECT_LE(std::abs(labelCentre - sampleCentre), 2)
                << "\"" << rowLabel->text().toStdString() << "\" stands " << sampleCentre - labelCentre
                << " px above the sample's centre";
        }
        if (c.shownPoints) {
            EXPECT_EQ(points, c.shownPoints);
        } else {
            EXPECT_LE(points, 28);
        }

        if (c.pick) {
            // Another font picked with the row's button: a longer name, whole.
            QPushButton *pick = nameLabel()->parentWidget()->findChild<QPushButton *>(QStringLiteral("fontButton"));
            ASSERT_NE(pick, nullptr);
            // Armed before the button is pressed, since the font picker is modal too. The size of
            // 72 points is far above the cap, so the row has to reduce both the size and, if the
            // name is too long, fit it to the width.
            answerNextModal<VEXFontDialogView>([](VEXFontDialogView *picker) {
                QFont font(QStringLiteral("DejaVu Serif"));
                font.setStyleName(QStringLiteral("Bold Italic"));
                font.setPointSize(72);
                picker->setCurrentFont(font);
                for (auto *box : picker->findChildren<QDialogButtonBox *>())
                    if (QPushButton *ok = box->button(QDialogButtonBox::Ok))
                        QTest::mouseClick(ok, Qt::LeftButton);
            });
            QTest::mouseClick(pick, Qt::LeftButton);
            // The blank after the family name matters: it shows that a style follows, which the
            // row has to write out as well.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return nameLabel()->text().startsWith(QStringLiteral("DejaVu Serif ")); }, 5000));
            EXPECT_LE(
                expectWhole(nameLabel()->text(), QStringLiteral("DejaVu Serif"), QStringLiteral("text-font-picked")),
                28);
        }

        // Cancel closes without asking, whatever was picked.
        QPushButton *cancel = dialog->form()->buttonBox->button(QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    }
}

#include "product_dialog_test.moc"

TEST_F(ProductDialog, AColourRowsCheckBoxNamesItInTheSizeOfTheLabelsBesideIt)
{
    // The sizes compared here come from the style sheets, so without them the test would only
    // compare Qt's defaults.
    const ApplicationSheets sheets;
    RIRSourceAutoRelease source = rir_source_create("vex_product_kinds_fixture", "labels", nullptr, nullptr);
    auto *dialog = openDialog(source, 1);
    QPointer<VEXBasicProperties> guard(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->move(0, 0);
    VEXPropertiesView *view = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("cc") != nullptr; }, 5000));
    QTest::qWait(100);
    auto *check = boundAs<VEXCheckBox>(view, "cc");
    ASSERT_NE(check, nullptr);
    // The check box draws its words with a label of its own inside it. That label's font is what
    // the user sees, and the font of the box itself may differ from it.
    auto *words = check->findChild<QLabel *>(QStringLiteral("vexCheckBox_text"));
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->text(), QStringLiteral("Colour checkbox"));
    QLabel *font = nullptr;
    for (QLabel *label : view->findChildren<QLabel *>(QStringLiteral("formLabel")))
        if (label->text() == QStringLiteral("Font"))
            font = label;
    ASSERT_NE(font, nullptr);
    if (auto *scroll = qobject_cast<QScrollArea *>(view))
        scroll->ensureWidgetVisible(check);
    QTest::qWait(100);
    vex::test::saveScreenScreenshot(QStringLiteral("product-dialog-colour-checkbox-label"));
    // QFontInfo gives the size the font was resolved to, in pixels. A sheet may set one font in
    // points and another in pixels, and the requested sizes could then not be compared.
    EXPECT_EQ(QFontInfo(words->font()).pixelSize(), QFontInfo(font->font()).pixelSize())
        << "the check box's words are drawn larger or smaller than the row labels";
    EXPECT_EQ(words->fontMetrics().height(), font->fontMetrics().height());
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}
