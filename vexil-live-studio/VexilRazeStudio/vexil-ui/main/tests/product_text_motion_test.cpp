// The text-motion templates in the product window: the stand-in's "textTemplatePC"
// category gives one button group per template group in a text-motion source's
// properties, a template of a future version gets no button, one template is
// checked at a time, and a chosen template is applied to the source.
#include "product-template-fixture.h"

#include <CategoryTextTemplate.h>
#include <TextMotionRemoteDataHandler.h>
#include <TextMotionTemplateDataHelper.h>
#include <VEXBasicProperties.h>
#include <VEXPropertiesView.h>
#include <vex-stand-in-server.h>

#include <rir/rir-properties-vex.h>

#include <QButtonGroup>
#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>

namespace {

void textMotionDefaults(rir_data_t *settings)
{
    rir_data_set_default_int(settings, "tm.tab", 0);
    rir_data_set_default_int(settings, "tm.template", 0);
}

rir_properties_t *textMotionProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    vex_properties_create(props, VEX_PROPERTY_TM_TEMPLATE_TAB, "tm.tab", "Template groups");
    vex_properties_create(props, VEX_PROPERTY_TM_TAB_TEMPLATE_LIST, "tm.template", "Templates");
    return props;
}

class ProductTextMotion : public vex::test::ProductTemplateFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductTemplateFixture::SetUpTestSuite();
        vex::test::registerTemplateSourceKind("vexil_text_motion_source", "Text Motion", textMotionDefaults,
                                              textMotionProperties);
    }

    void SetUp() override
    {
        ProductTemplateFixture::SetUp();
        offerTemplates();
        downloadAllResources();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return TextMotionRemoteDataHandler::instance()->templateNames().size() == 2; }, 5000));
    }

    // Two groups of two templates; "MOTION_1703" needs a program of the future.
    void offerTemplates()
    {
        vex::test::StandInServer &server = services.server();
        const QString base = server.baseUrl();
        struct Entry
        {
            const char *group, *id, *colour, *limit;
        };
        const Entry entries[] = {{"BASIC", "MOTION_1600", "#e0402a", ""},
                                 {"BASIC", "MOTION_1601", "#2ae040", ""},
                                 {"SPECIAL", "MOTION_1702", "#402ae0", ""},
                                 {"SPECIAL", "MOTION_1703", "#e0e02a", ">=99.0"}};
        QMap<QString, QJsonArray> groups;
        for (const Entry &entry : entries) {
            const QByteArray thumb = QStringLiteral("/res/text/%1.png").arg(entry.id).toUtf8();
            const QByteArray preview = QStringLiteral("/res/text/%1_preview.png").arg(entry.id).toUtf8();
            server.route("GET", thumb,
                         vex::test::Reply::withStatus(200, vex::test::solidPng(QSize(48, 27), entry.colour)));
            server.route("GET", preview,
                         vex::test::Reply::withStatus(200, vex::test::solidPng(QSize(48, 27), entry.colour)));
            const QJsonObject media{
                {"thumbnail", QJsonObject{{"en", QJsonObject{{"url", base + QString::fromUtf8(thumb)}}}}},
                {"preview", QJsonObject{{"en", QJsonObject{{"url", base + QString::fromUtf8(preview)}}}}}};
            groups[entry.group].append(
                QJsonObject{{"itemId", entry.id},
                            {"version", 1},
                            {"properties", QJsonObject{{"versionLimit", entry.limit}, {"mediaProperties", media}}}});
        }
        QJsonArray groupArray;
        for (const char *group : {"BASIC", "SPECIAL"})
            groupArray.append(QJsonObject{{"groupId", group}, {"items", groups.value(group)}});
        const QJsonObject catalogue{
            {"categoryId", "textTemplatePC"}, {"version", 3}, {"group", groupArray}, {"items", QJsonValue()}};
        server.route("GET", "/res/text/textTemplatePC.json", vex::test::Reply::json(QJsonDocument(catalogue).toJson()));
        services.offerCategory(QJsonObject{{"categoryId", "textTemplatePC"},
                                           {"version", 3},
                                           {"categoryUniqueKey", "textTemplatePC"},
                                           {"resourceUrl", base + "/res/text/textTemplatePC.json"},
                                           {"fallbackUrl", QString()}});
    }
};

TEST_F(ProductTextMotion, ATemplateChosenInTheFormAppliesToTheSource)
{
    ITextMotionTemplateHelper *helper = vex_get_text_motion_template_helper_instance();
    ASSERT_NE(helper, nullptr) << "the frontend hands out no text-motion template data";
    EXPECT_EQ(helper, vex_get_text_motion_template_helper_instance()) << "one instance for the process";
    EXPECT_EQ(helper->getTemplateNameList(), (QStringList{"basic", "special"}));
    EXPECT_EQ(helper->getDefaultTemplateId(), 1600);

    RIRSource source(rir_source_create("vexil_text_motion_source", "Motion", nullptr, nullptr));
    rir_source_release(source);
    basic->OpenProperties(source);
    VEXBasicProperties *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
            return dialog && dialog->isVisible();
        },
        5000));
    QButtonGroup *basicGroup = helper->getTemplateButtons("Basic");
    QButtonGroup *special = helper->getTemplateButtons("special");
    ASSERT_NE(basicGroup, nullptr);
    ASSERT_NE(special, nullptr);
    // A template gets its button once its thumbnail has arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return basicGroup->buttons().size() == 2 && basicGroup->button(1600) &&
                   basicGroup->button(1600)->isVisible() && special->button(1702) != nullptr;
        },
        8000));
    QTest::qWait(300);
    ASSERT_EQ(special->buttons().size(), 1) << "the template of a future version has a button";
    EXPECT_EQ(special->button(1702)->property("ID").toInt(), 1702);
    EXPECT_EQ(helper->findTemplateGroupStr(1702), "special");
    EXPECT_TRUE(helper->findTemplateGroupStr(1703).isNull());
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_templates"));

    // The second group's tab, then its template: only that one stays checked, and the source has it.
    QTest::mouseClick(basicGroup->button(1601), Qt::LeftButton);
    EXPECT_TRUE(basicGroup->button(1601)->isChecked());
    QPushButton *specialTab = nullptr;
    for (auto *tab : dialog->findChildren<QPushButton *>("TMTabTemplistBtn"))
        if (tab->text() == "SPECIAL")
            specialTab = tab;
    ASSERT_NE(specialTab, nullptr);
    QTest::mouseClick(specialTab, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return special->button(1702)->isVisible(); }, 5000));
    QTest::mouseClick(special->button(1702), Qt::LeftButton);
    EXPECT_TRUE(special->button(1702)->isChecked());
    EXPECT_FALSE(basicGroup->button(1601)->isChecked()) << "two templates stay checked";
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_template_chosen"));
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    EXPECT_EQ(rir_data_get_int(settings, "tm.template"), 1702);
    EXPECT_EQ(rir_data_get_int(settings, "tm.tab"), 1);
}

} // namespace
