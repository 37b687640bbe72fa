// Property sets: every kind, settings through JSON, callbacks that ask for a rebuild, groups and threads.
#include <gtest/gtest.h>

#include <rir/rir-data.h>
#include <rir/rir-properties-vex.h>
#include <rir/rir-properties.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using PropsPtr = std::unique_ptr<rir_properties_t, void (*)(rir_properties_t *)>;

// PropsPtr has a function pointer as its deleter, so it cannot be default constructed; the destroy
// function has to be handed over together with the new set.
PropsPtr make_props()
{
    return PropsPtr(rir_properties_create(), rir_properties_destroy);
}

struct Counter
{
    int modified = 0;
    int clicked = 0;
};

// The count shows how many callbacks were reached, while the answer comes from the settings passed
// in, so a test flips the outcome by changing "bool" between two calls.
bool count_modified(void *priv, rir_properties_t *, rir_property_t *, rir_data_t *settings)
{
    static_cast<Counter *>(priv)->modified++;
    // Ask for a rebuild when the switch is on.
    return rir_data_get_bool(settings, "bool");
}

// The cast is unchecked, so data must point to a Counter, whether it was registered with the
// button or given at the click.
bool button_clicked(rir_properties_t *, rir_property_t *, void *data)
{
    static_cast<Counter *>(data)->clicked++;
    return true;
}

// Adds idx + 1 so that the sum tells which items were clicked: items 0 and 1 give 1 + 2 = 3, and a
// stray call for index 2 would bring it to 6. Index 1 alone answers true, which shows that the
// answer is passed on per item.
bool group_item_clicked(rir_properties_t *, rir_property_t *, void *data, int idx)
{
    static_cast<Counter *>(data)->clicked += idx + 1;
    return idx == 1;
}

// One property of every stock kind and every product kind.
struct EveryKind
{
    PropsPtr props = make_props();
    std::vector<uint32_t> product_kinds;

    // The stock kinds are added in the order of their enum values, because a test compares a
    // property's position with its kind. A kind added or moved here also touches the counts of 13
    // and 42 in the tests.
    EveryKind()
    {
        rir_properties_t *p = props.get();
        rir_properties_add_bool(p, "bool", "Bool");
        rir_properties_add_int(p, "int", "Int", -5, 50, 5);
        rir_properties_add_float_slider(p, "float", "Float", 0.0, 1.0, 0.25);
        rir_properties_add_text(p, "text", "Text", RIR_TEXT_PASSWORD);
        rir_properties_add_path(p, "path", "Path", RIR_PATH_DIRECTORY, "Images (*.png)", "/tmp");
        rir_property_t *list = rir_properties_add_list(p, "list", "List", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(list, "First", "a");
        rir_property_list_add_string(list, "Second", "b");
        rir_properties_add_color(p, "color", "Color");
        rir_properties_add_button(p, "button", "Press", button_clicked);
        rir_properties_add_font(p, "font", "Font");
        rir_properties_add_editable_list(p, "files", "Files", RIR_EDITABLE_LIST_TYPE_FILES, "*.mp4", "/media");
        rir_properties_add_frame_rate(p, "fps", "FPS");
        // The group takes this set over once it is added, so it is not destroyed here. The refused
        // group in the rejection test is the opposite case.
        rir_properties_t *inner = rir_properties_create();
        rir_properties_add_int(inner, "inner_int", "Inner", 0, 10, 1);
        rir_properties_add_group(p, "group", "Group", RIR_GROUP_CHECKABLE, inner);
        rir_properties_add_color_alpha(p, "color_alpha", "Color alpha");
        // The value left out below lies inside the range but is no kind; the rejection test
        // expects creating it to fail.
        for (uint32_t kind = VEX_PROPERTY_MOBILE_GUIDER; kind <= VEX_PROPERTY_CAPTURE_GUIDE; ++kind) {
            if (kind == 0x6AF8001F)
                continue;
            // The offset from the base makes the name unique in the set. The settings test builds
            // the same names again, so both places must keep the same formula.
            std::string name = "vex_" + std::to_string(kind - VEX_PROPERTY_TYPE_BASE);
            if (vex_properties_create(p, static_cast<vex_property_type>(kind), name.c_str(), "Product"))
                product_kinds.push_back(kind);
        }
    }
};

TEST(Properties, EveryKindIsListedWithItsTypeAndAccessors)
{
    EveryKind set;
    // Only kinds whose creation succeeded are recorded, so a refused kind shows up here as a
    // smaller count.
    EXPECT_EQ(set.product_kinds.size(), 42u);

    std::vector<uint32_t> types;
    // rir_property_next moves p itself along and leaves it null after the last property. The walk
    // stays on the top level, so inner_int is not among the 55 visited.
    for (rir_property_t *p = rir_properties_first(set.props.get()); p; rir_property_next(&p))
        types.push_back(rir_property_get_type(p));
    // ASSERT rather than EXPECT, since the lines after it index into the vector and call back().
    ASSERT_EQ(types.size(), 13u + 42u);
    // Stock kinds count from 1 and the vector from 0, hence stock - 1. This relies on properties
    // coming back in the order they were added.
    for (uint32_t stock = RIR_PROPERTY_BOOL; stock <= RIR_PROPERTY_COLOR_ALPHA; ++stock)
        EXPECT_EQ(types[stock - 1], stock);
    EXPECT_EQ(types.back(), uint32_t(VEX_PROPERTY_CAPTURE_GUIDE));

    rir_properties_t *p = set.props.get();
    rir_property_t *i = rir_properties_get(p, "int");
    EXPECT_EQ(rir_property_int_min(i), -5);
    EXPECT_EQ(rir_property_int_max(i), 50);
    EXPECT_EQ(rir_property_int_step(i), 5);
    // The number type follows from the adder used, not from a parameter: the plain int adder gives
    // a scroller, the float slider adder a slider.
    EXPECT_EQ(rir_property_int_type(i), RIR_NUMBER_SCROLLER);
    EXPECT_EQ(rir_property_float_type(rir_properties_get(p, "float")), RIR_NUMBER_SLIDER);
    EXPECT_DOUBLE_EQ(rir_property_float_step(rir_properties_get(p, "float")), 0.25);
    EXPECT_EQ(rir_property_text_type(rir_properties_get(p, "text")), RIR_TEXT_PASSWORD);
    EXPECT_EQ(rir_property_path_type(rir_properties_get(p, "path")), RIR_PATH_DIRECTORY);
    EXPECT_STREQ(rir_property_path_filter(rir_properties_get(p, "path")), "Images (*.png)");
    EXPECT_STREQ(rir_property_editable_list_default_path(rir_properties_get(p, "files")), "/media");
    EXPECT_EQ(rir_property_group_type(rir_properties_get(p, "group")), RIR_GROUP_CHECKABLE);
    // A group's content is found from the top set and knows its parent.
    rir_property_t *inner = rir_properties_get(p, "inner_int");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(rir_properties_get_parent(rir_property_group_content(rir_properties_get(p, "group"))), p);
    // Accessors of another kind answer neutrally.
    EXPECT_EQ(rir_property_list_item_count(i), 0u);
    EXPECT_EQ(rir_property_group_content(i), nullptr);
    EXPECT_EQ(rir_property_get_type(nullptr), RIR_PROPERTY_INVALID);
}

TEST(Properties, SettingsOfEveryKindSurviveJsonAndApplyRunsEachCallback)
{
    EveryKind set;
    Counter counter;
    for (rir_property_t *p = rir_properties_first(set.props.get()); p; rir_property_next(&p))
        rir_property_set_modified_callback2(p, count_modified, &counter);
    // The loop above does not enter groups, so the grouped property gets its callback by name. It
    // is the extra 1 in the count expected after applying.
    rir_property_set_modified_callback2(rir_properties_get(set.props.get(), "inner_int"), count_modified, &counter);

    rir_data_t *settings = rir_data_create();
    rir_data_set_bool(settings, "bool", true);
    rir_data_set_int(settings, "int", 45);
    rir_data_set_double(settings, "float", 0.75);
    rir_data_set_string(settings, "text", "secret");
    rir_data_set_string(settings, "path", "/tmp/x");
    rir_data_set_string(settings, "list", "b");
    rir_data_set_int(settings, "color", 0xFF00FF00);
    rir_data_t *font = rir_data_create();
    rir_data_set_string(font, "face", "Sans");
    rir_data_set_int(font, "size", 48);
    rir_data_set_obj(settings, "font", font);
    // Each local reference is dropped once its object has been handed over; from then on the test
    // holds settings alone. The same goes for entry and files.
    rir_data_release(font);
    rir_data_array_t *files = rir_data_array_create();
    rir_data_t *entry = rir_data_create();
    rir_data_set_string(entry, "value", "/media/a.mp4");
    rir_data_array_push_back(files, entry);
    rir_data_release(entry);
    rir_data_set_array(settings, "files", files);
    rir_data_array_release(files);
    // About 29.97 and no whole number, so the check after reloading shows that numerator and
    // denominator survive as a pair.
    media_frames_per_second fps{30000, 1001};
    rir_data_set_frames_per_second(settings, "fps", fps, nullptr);
    rir_data_set_bool(settings, "group", true);
    rir_data_set_int(settings, "inner_int", 7);
    rir_data_set_int(settings, "color_alpha", 0x80112233);
    for (uint32_t kind : set.product_kinds) {
        std::string name = "vex_" + std::to_string(kind - VEX_PROPERTY_TYPE_BASE);
        rir_data_set_int(settings, name.c_str(), kind);
    }

    rir_data_t *reloaded = rir_data_create_from_json(rir_data_get_json(settings));
    ASSERT_NE(reloaded, nullptr);
    // Equal text covers all keys at once, nested font and files included. It would also hold if a
    // value were lost before the first text was written, which is why single values are read back
    // as well.
    EXPECT_STREQ(rir_data_get_json(reloaded), rir_data_get_json(settings));
    EXPECT_EQ(rir_data_get_int(reloaded, "int"), 45);
    EXPECT_STREQ(rir_data_get_string(reloaded, "list"), "b");
    media_frames_per_second back{};
    ASSERT_TRUE(rir_data_get_frames_per_second(reloaded, "fps", &back, nullptr));
    EXPECT_EQ(back.numerator, 30000u);
    EXPECT_EQ(back.denominator, 1001u);

    rir_properties_apply_settings(set.props.get(), reloaded);
    // Unlike the walk with rir_property_next, applying goes into groups: 13 stock and 42 product
    // properties plus inner_int make 56 calls.
    EXPECT_EQ(counter.modified, 13 + 42 + 1);
    // The modified callback's answer is what asks for a rebuild.
    EXPECT_TRUE(rir_property_modified(rir_properties_get(set.props.get(), "int"), reloaded));
    rir_data_set_bool(reloaded, "bool", false);
    EXPECT_FALSE(rir_property_modified(rir_properties_get(set.props.get(), "int"), reloaded));
    // Without a callback nothing asks for a rebuild.
    EXPECT_FALSE(rir_property_modified(rir_properties_get(make_props().get(), "int"), reloaded));
    rir_data_release(reloaded);
    rir_data_release(settings);
}

TEST(Properties, ButtonsAndGroupItemsAnswerWhetherToRebuild)
{
    auto props = make_props();
    Counter counter;
    // Data registered with the button wins over the object given at the click: the click below
    // passes null and still reaches counter.
    rir_property_t *button = rir_properties_add_button2(props.get(), "b", "Go", button_clicked, &counter);
    EXPECT_TRUE(rir_property_button_clicked(button, nullptr));
    EXPECT_EQ(counter.clicked, 1);
    // Without its own data the button gets the object it is clicked for.
    Counter other;
    rir_property_t *plain = rir_properties_add_button(props.get(), "c", "Go", button_clicked);
    EXPECT_TRUE(rir_property_button_clicked(plain, &other));
    EXPECT_EQ(other.clicked, 1);

    rir_property_t *bools = vex_properties_add_bool_group(props.get(), "radio", "Radio");
    vex_property_bool_group_add_item(bools, "One", "tip", true, group_item_clicked);
    vex_property_bool_group_add_item(bools, "Two", nullptr, false, group_item_clicked);
    EXPECT_EQ(vex_property_bool_group_item_count(bools), 2u);
    EXPECT_STREQ(vex_property_bool_group_item_desc(bools, 1), "Two");
    EXPECT_STREQ(vex_property_bool_group_item_tooltip(bools, 0), "tip");
    EXPECT_EQ(vex_property_bool_group_item_tooltip(bools, 1), nullptr);
    EXPECT_FALSE(vex_property_bool_group_item_enabled(bools, 1));
    Counter group_counter;
    EXPECT_FALSE(vex_property_bool_group_clicked(bools, &group_counter, 0));
    EXPECT_TRUE(vex_property_bool_group_clicked(bools, &group_counter, 1));
    // Index 2 is past the two items, so it has to answer false without running the callback, which
    // would have added 3.
    EXPECT_FALSE(vex_property_bool_group_clicked(bools, &group_counter, 2));
    EXPECT_EQ(group_counter.clicked, 3);

    rir_property_t *buttons = vex_properties_add_button_group(props.get(), "buttons", "Buttons");
    vex_property_button_group_add_item(buttons, "x", "X", true, group_item_clicked);
    vex_property_button_group_set_item_highlight(buttons, 0, true);
    EXPECT_TRUE(vex_property_button_group_item_highlight(buttons, 0));
    EXPECT_STREQ(vex_property_button_group_item_desc(buttons, 0), "X");
}

TEST(Properties, ProductReadersKeepWhatWasSet)
{
    auto props = make_props();
    rir_property_t *custom = vex_properties_add_custom_group(props.get(), "custom", "Custom", 2, 3);
    vex_property_custom_group_add_int(custom, "width", "W", 1, 100, 2);
    const char *setting = nullptr;
    const char *label = nullptr;
    int min = 0, max = 0, step = 0;
    ASSERT_TRUE(vex_property_custom_group_item_params(custom, 0, &setting, &label));
    EXPECT_STREQ(setting, "width");
    EXPECT_STREQ(label, "W");
    ASSERT_TRUE(vex_property_custom_group_item_int_params(custom, 0, &min, &max, &step));
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 100);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(vex_property_custom_group_item_type(custom, 0), VEX_CUSTOM_GROUP_INT);
    // One past the last item reads as the end marker, though none is stored: this group's item
    // count is still 1 further down.
    EXPECT_EQ(vex_property_custom_group_item_type(custom, 1), VEX_CUSTOM_GROUP_END);

    // Made through the general creator, this kind takes items from the plain custom group's adder
    // and returns them through its own readers, whose int reader wants the index last.
    rir_property_t *vis = vex_properties_create(props.get(), VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP, "vis", "Vis");
    vex_property_custom_group_add_int(vis, "bars", "Bars", 4, 64, 4);
    ASSERT_TRUE(vex_property_visualizer_custom_group_item_int_params(vis, &min, &max, &step, 0));
    EXPECT_EQ(max, 64);
    EXPECT_EQ(vex_property_visualizer_custom_group_item_type(vis, 1), VEX_CUSTOM_GROUP_END);

    rir_property_t *grid = vex_properties_add_visualizer_custom_group(props.get(), "grid", "Grid", 1, 2);
    EXPECT_EQ(vex_property_visualizer_custom_group_add_int(grid, "gap", "Gap", 0, 20, 1, " px"), 0u);
    // Here the end marker is a stored item, so the count becomes 2. Both adders return the index
    // of the new item, 0 and then 1.
    EXPECT_EQ(vex_property_visualizer_custom_group_add_end(grid), 1u);
    vex_property_visualizer_custom_group_add_int(custom, "x", "X", 0, 1, 1, nullptr);
    EXPECT_EQ(vex_property_custom_group_item_count(custom), 1u) << "a plain custom group took a grid item";
    int first = 0, gridColumns = 0;
    vex_property_visualizer_custom_group_params(grid, &first, &gridColumns);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(gridColumns, 2);
    EXPECT_EQ(vex_property_visualizer_custom_group_item_count(grid), 2u);
    EXPECT_STREQ(vex_property_visualizer_custom_group_item_int_suffix(grid, 0), " px");
    EXPECT_EQ(vex_property_visualizer_custom_group_item_type(grid, 0), VEX_CUSTOM_GROUP_INT);
    EXPECT_EQ(vex_property_visualizer_custom_group_item_type(grid, 1), VEX_CUSTOM_GROUP_END);
    EXPECT_FALSE(vex_property_visualizer_custom_group_item_int_params(grid, &min, &max, &step, 1));

    rir_property_t *images = vex_properties_add_image_group(props.get(), "img", "Img", 2, 4, VEX_IMAGE_STYLE_TYPE_3);
    vex_property_image_group_add_item(images, "a", "/a.png", 1);
    int rows = 0, columns = 0;
    vex_image_style_type style = VEX_IMAGE_STYLE_TYPE_0;
    vex_property_image_group_params(images, &rows, &columns, &style);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(style, VEX_IMAGE_STYLE_TYPE_3);
    EXPECT_STREQ(vex_property_image_group_item_url(images, 0), "/a.png");
    EXPECT_EQ(vex_property_image_group_item_url(images, 1), nullptr);

    rir_property_t *bgm = vex_properties_bgm_add_list(props.get(), "bgm", "Music");
    vex_property_bgm_list_add_item(bgm, "Song", "Band", "/song.mp3", 180, 0, 0);
    EXPECT_STREQ(vex_property_bgm_list_item_producer(bgm, 0), "Band");
    vex_property_bgm_list_clear(bgm);
    EXPECT_EQ(vex_property_bgm_list_item_count(bgm), 0u);

    rir_property_t *text = rir_properties_add_text(props.get(), "name", "Name", RIR_TEXT_DEFAULT);
    EXPECT_EQ(vex_property_get_placeholder(text), nullptr);
    vex_property_set_placeholder(text, "Type here");
    vex_property_set_length_limit(text, 20);
    vex_property_set_flags(text, VEX_PROPERTY_FLAG_SUB_LABEL | VEX_PROPERTY_FLAG_LIST_LISTEN_BUTTON);
    EXPECT_STREQ(vex_property_get_placeholder(text), "Type here");
    EXPECT_EQ(vex_property_get_length_limit(text), 20);
    // The two flags read back together as 0x44, so this check also pins their numeric values.
    EXPECT_EQ(vex_property_get_flags(text), 0x44u);

    rir_property_t *size = vex_properties_create(props.get(), VEX_PROPERTY_TM_TEXT, "tm", "TM");
    rir_property_int_set_limits(size, 10, 80, 2);
    EXPECT_EQ(vex_property_tm_text_min(size, VEX_PROPERTY_TM_TEXT), 10);
    EXPECT_EQ(vex_property_tm_text_max(size, VEX_PROPERTY_TM_TEXT), 80);
    EXPECT_EQ(vex_property_tm_text_step(size, VEX_PROPERTY_TM_TEXT), 2);
    // A property without limits still gives a usable slider range.
    rir_property_t *bare = vex_properties_create(props.get(), VEX_PROPERTY_CHAT_FONT_SIZE, "chat", "Chat");
    // The exact defaults are left open. A slider needs a minimum below its maximum and a positive
    // step, or it could not move.
    EXPECT_LT(vex_property_chat_font_size_min(bare), vex_property_chat_font_size_max(bare));
    EXPECT_GT(vex_property_chat_font_size_step(bare), 0);
}

TEST(Properties, RejectsDuplicateNamesBadKindsAndCyclicGroups)
{
    auto props = make_props();
    ASSERT_NE(rir_properties_add_bool(props.get(), "same", "A"), nullptr);
    // Names are unique across kinds, so an int cannot reuse the name of a bool; refusal is
    // reported as null.
    EXPECT_EQ(rir_properties_add_int(props.get(), "same", "B", 0, 1, 1), nullptr);
    EXPECT_EQ(rir_properties_add_bool(props.get(), "", "Empty"), nullptr);
    EXPECT_EQ(vex_properties_create(props.get(), static_cast<vex_property_type>(0x6AF8001F), "gap", "Gap"), nullptr);
    EXPECT_EQ(vex_properties_create(props.get(), static_cast<vex_property_type>(0x6AF8002C), "past", "Past"), nullptr);
    // The combination is what fails, not the format: the plain list type just below is accepted
    // with ints.
    EXPECT_EQ(rir_properties_add_list(props.get(), "ed", "Ed", RIR_COMBO_TYPE_EDITABLE, RIR_COMBO_FORMAT_INT), nullptr);

    rir_property_t *ints =
        rir_properties_add_list(props.get(), "ints", "Ints", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_INT);
    rir_property_list_add_int(ints, "one", 1);
    rir_property_list_add_string(ints, "wrong", "x");
    EXPECT_EQ(rir_property_list_item_count(ints), 1u);
    EXPECT_EQ(rir_property_list_item_string(ints, 0), nullptr);
    EXPECT_EQ(rir_property_list_item_int(ints, 0), 1);

    // A set cannot hold itself, and a group whose content clashes with the set's names is refused.
    EXPECT_EQ(rir_properties_add_group(props.get(), "self", "Self", RIR_GROUP_NORMAL, props.get()), nullptr);
    // On refusal the content stays with the caller, hence the destroy by hand below. For an
    // accepted group that would free it twice.
    rir_properties_t *clash = rir_properties_create();
    rir_properties_add_bool(clash, "same", "Clash");
    EXPECT_EQ(rir_properties_add_group(props.get(), "g", "G", RIR_GROUP_NORMAL, clash), nullptr);
    rir_properties_destroy(clash);

    rir_properties_remove_by_name(props.get(), "same");
    EXPECT_EQ(rir_properties_get(props.get(), "same"), nullptr);
    EXPECT_NE(rir_properties_add_bool(props.get(), "same", "Again"), nullptr);
}

TEST(Properties, SetsBuiltOnOtherThreadsAreIndependent)
{
    std::vector<std::future<PropsPtr>> futures;
    for (int t = 0; t < 8; ++t) {
        // Each task builds its own set from start to end. launch::async forces a separate thread;
        // the default policy may put the work off until get() and run it on this thread, which
        // would leave nothing concurrent to test.
        futures.push_back(std::async(std::launch::async, [] {
            // A member is not moved implicitly on return, so std::move is needed. It leaves the
            // pointer in set null, and unique_ptr skips its deleter for null, so the properties
            // are destroyed by the receiver alone.
            EveryKind set;
            return std::move(set.props);
        }));
    }
    for (auto &f : futures) {
        PropsPtr props = f.get();
        size_t count = 0;
        for (rir_property_t *p = rir_properties_first(props.get()); p; rir_property_next(&p))
            ++count;
        EXPECT_EQ(count, 13u + 42u);
    }
}

TEST(Properties, ParamIsReleasedWithTheSet)
{
    // Static because a lambda with captures does not convert to the C function pointer wanted
    // here. A static is initialized once per process, so the next line sets it back for a repeated
    // run.
    static int released = 0;
    released = 0;
    int value = 0;
    rir_properties_t *props = rir_properties_create_param(&value, [](void *) { released++; });
    EXPECT_EQ(rir_properties_get_param(props), &value);
    rir_properties_destroy(props);
    EXPECT_EQ(released, 1);
}

} // namespace
