// The vertical canvas: vertical scenes and their twin items, enumeration, and rir-render's vertical frame.
#include <gtest/gtest.h>

#include "rir.h"
#include "rir-vertical.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    void TearDown() override { rir_shutdown(); }
};

const auto *const core_environment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

struct Twins
{
    rir_scene_t *scene = rir_scene_create("Dual");
    rir_source_t *input = rir_source_create("vertical_test_input", "Twin input", nullptr, nullptr);
    rir_sceneitem_t *horizontal = rir_scene_add(scene, input);
    rir_sceneitem_t *vertical = nullptr;

    Twins()
    {
        rir_data_t *priv = rir_data_create();
        rir_data_set_bool(priv, "mixerHidden", true);
        vertical = vex_vertical_scene_add(scene, input, horizontal, priv);
        rir_data_release(priv);
    }
    ~Twins()
    {
        rir_source_remove(rir_scene_get_source(scene));
        rir_source_remove(input);
        rir_scene_release(scene);
        rir_source_release(input);
        rir_wait_for_destroy_queue();
    }
};

TEST(VerticalCanvas, TwinItemsShareTheirUuidAndAreFoundByIdAndUuid)
{
    Twins t;
    ASSERT_NE(t.vertical, nullptr);
    EXPECT_EQ(vex_is_vertical_sceneitem(t.horizontal), 0);
    EXPECT_EQ(vex_is_vertical_sceneitem(t.vertical), 1);
    rir_scene_t *vertical_scene = rir_sceneitem_get_scene(t.vertical);
    EXPECT_TRUE(vex_is_vertical_scene(vertical_scene));
    EXPECT_FALSE(vex_is_vertical_scene(t.scene));

    rir_data_t *h = rir_sceneitem_get_private_settings(t.horizontal);
    rir_data_t *v = rir_sceneitem_get_private_settings(t.vertical);
    const std::string uuid = rir_data_get_string(h, "uuid");
    EXPECT_FALSE(uuid.empty());
    EXPECT_EQ(uuid, rir_data_get_string(v, "uuid"));
    EXPECT_STREQ(rir_data_get_string(v, "referenceSceneName"), "Dual");
    EXPECT_TRUE(rir_data_get_bool(v, "mixerHidden"));
    rir_data_release(h);
    rir_data_release(v);

    const int64_t id = rir_sceneitem_get_id(t.vertical);
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(vertical_scene, id, uuid.c_str()), t.vertical);
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(vertical_scene, id, "another"), nullptr);
    EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(t.scene, rir_sceneitem_get_id(t.horizontal), nullptr), t.horizontal);

    // The stock enumeration sees the horizontal list, the product one both.
    int stock = 0;
    rir_scene_enum_items(
        t.scene, [](rir_scene_t *, rir_sceneitem_t *, void *n) { return ++*static_cast<int *>(n), true; }, &stock);
    std::vector<int> kinds;
    vex_scene_enum_items_all(
        t.scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *list) {
            static_cast<std::vector<int> *>(list)->push_back(vex_is_vertical_sceneitem(item));
            return true;
        },
        &kinds);
    EXPECT_EQ(stock, 1);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1}));

    std::vector<std::string> verticals;
    vex_enum_vertical_scenes(
        [](void *list, rir_source_t *s) {
            static_cast<std::vector<std::string> *>(list)->push_back(rir_source_get_name(s));
            return true;
        },
        &verticals);
    EXPECT_EQ(verticals, (std::vector<std::string>{"Dual_vertical"}));
    // A vertical scene's own list is not a public source.
    EXPECT_EQ(rir_get_source_by_name("Dual_vertical"), nullptr);
}

TEST(VerticalCanvas, DualOutputSwitchAndSizes)
{
    vex_set_dual_output_on(true);
    EXPECT_TRUE(vex_is_dual_output_on());
    vex_set_dual_output_on(false);
    EXPECT_FALSE(vex_is_dual_output_on());
    Twins t;
    // Without a vertical video the vertical canvas is upright.
    EXPECT_GT(vex_source_get_vertical_height(rir_scene_get_source(t.scene)),
              vex_source_get_vertical_width(rir_scene_get_source(t.scene)));
    vex_sceneitem_set_cropping(t.horizontal, true);
    EXPECT_TRUE(vex_sceneitem_get_cropping(t.horizontal));
    EXPECT_FALSE(vex_sceneitem_get_cropping(t.vertical));
}

TEST(VerticalCanvas, ViewSettingsAndSingleItemRecords)
{
    rir_video_info ovi{};
    ovi.base_width = ovi.output_width = 720;
    ovi.base_height = ovi.output_height = 1280;
    vex_vertical_view_add(&ovi);
    rir_video_info got{};
    ASSERT_TRUE(vex_get_vertical_video_info(&got));
    EXPECT_EQ(got.base_width, 720u);
    EXPECT_EQ(got.base_height, 1280u);
    EXPECT_EQ(vex_vertical_view_remove(), 0);
    EXPECT_EQ(vex_vertical_view_remove(), -1) << "nothing left to remove";

    Twins t;
    rir_data_t *record = rir_data_create();
    vex_scene_save_item(record, t.horizontal);
    rir_data_t *pos = rir_data_create();
    rir_data_set_double(pos, "x", 33);
    rir_data_set_double(pos, "y", 44);
    rir_data_set_obj(record, "pos", pos);
    rir_data_set_bool(record, "visible", false);
    rir_sceneitem_t *loaded = vex_scene_load_item(t.scene, record, t.input, t.horizontal);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(vex_is_vertical_sceneitem(loaded), 1);
    EXPECT_FALSE(rir_sceneitem_visible(loaded));
    vec2 p{};
    rir_sceneitem_get_pos(loaded, &p);
    EXPECT_FLOAT_EQ(p.x, 33.0f);
    rir_data_t *priv = rir_sceneitem_get_private_settings(loaded);
    rir_data_t *hpriv = rir_sceneitem_get_private_settings(t.horizontal);
    EXPECT_STREQ(rir_data_get_string(priv, "uuid"), rir_data_get_string(hpriv, "uuid"));
    for (rir_data_t *d : {record, pos, priv, hpriv})
        rir_data_release(d);
}

TEST(VerticalCanvas, RenderToolWritesTheHorizontalAndTheVerticalFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString h = dir.filePath("h.png");
    const QString v = dir.filePath("v.png");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(RIR_RENDER_FILE, {"--collection", VEX_TEST_SOURCE_DIR "/tests/fixtures/save-dual-output.json",
                                    "--frame", "2", "--out", h, "--vout", v});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();

    QImage horizontal(h);
    QImage vertical(v);
    ASSERT_EQ(horizontal.size(), QSize(1920, 1080));
    ASSERT_EQ(vertical.size(), QSize(1080, 1920));
    const QRgb black = 0xFF000000u;
    const QRgb red = horizontal.pixel(150, 150);
    const QRgb blue = horizontal.pixel(650, 350);
    EXPECT_NE(red, black);
    EXPECT_NE(blue, black);
    EXPECT_NE(red, blue);
    // Each canvas places the same sources by its own item list.
    EXPECT_EQ(vertical.pixel(100, 300), red);
    EXPECT_EQ(vertical.pixel(800, 780), red) << "scaled twice on the vertical canvas";
    EXPECT_EQ(vertical.pixel(500, 1450), blue);
    EXPECT_EQ(vertical.pixel(150, 150), black);
    EXPECT_EQ(horizontal.pixel(800, 780), black);
}

} // namespace
