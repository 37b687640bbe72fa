// The chat widget's template data in the product window: the built-in looks and the
// background frames of the stand-in's "chatBackground" category listed in a chat
// source's properties, a look saved as the user's own (its name, id and picture),
// the ids of long save chains, and the user's looks kept by the scene collection. A frame whose
// file is gone is downloaded again when the properties open, with the loading shown until the
// frames are built again with it.
#include "product-template-fixture.h"

#include <CategoryChatWidget.h>
#include <VEXBasicProperties.h>
#include <VEXChatTemplateDataHelper.h>
#include <VEXNameDialog.h>
#include <VEXPropertiesView.h>
#include <main-window-text.h>
#include <vex-product-stand-in.h>
#include <rir/rir-properties-vex.h>
#include <rir/text-lookup.h>
#include <vex-stand-in-server.h>

#include <QButtonGroup>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>

namespace {

rir_properties_t *chatProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    vex_properties_create(props, VEX_PROPERTY_TM_TEMPLATE_TAB, "Chat.Template.Tab", "Templates");
    vex_properties_create(props, VEX_PROPERTY_TM_TAB_TEMPLATE_LIST, "Chat.Template.List", "Templates");
    vex_properties_create(props, VEX_PROPERTY_CT_BK_TEMPLATE, "Chat.Bk.Template.List", "Background");
    return props;
}

void chatDefaults(rir_data_t *settings)
{
    rir_data_set_default_int(settings, "Chat.Template.Tab", 0);
    rir_data_set_default_int(settings, "Chat.Template.List", 1000);
    rir_data_set_default_int(settings, "Chat.Bk.Template.List", 0);
}

class ProductChatTemplates : public vex::test::ProductTemplateFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductTemplateFixture::SetUpTestSuite();
        vex::test::registerTemplateSourceKind("vexil_chatv2_source", "Chat Widget", chatDefaults, chatProperties);
    }

    void SetUp() override
    {
        ProductTemplateFixture::SetUp();
        VEXChatTemplateDataHelper::instance()->getChatTemplateFromsceneCollection({});
        offerFrames();
        downloadAllResources();
    }

    // The category of six entries: four frames, the fourth asking for a program version of the future,
    // then one with a condition that is no version and one more picture for frame 1.
    void offerFrames()
    {
        vex::test::StandInServer &server = files();
        const QString base = server.baseUrl();
        QJsonArray items;
        const char *const colours[] = {"#202020", "#4b9a90", "#ff4fd8", "#effc35", "#102030", "#3366ff"};
        const char *const limits[] = {"", "", "", ">=99.0", "newest please", ""};
        for (int n = 0; n < 6; ++n) {
            const QByteArray path = QStringLiteral("/res/chat-bg/bg_%1_en.png").arg(n).toUtf8();
            server.route("GET", path,
                         vex::test::Reply::withStatus(200, vex::test::solidPng(QSize(64, 32), colours[n]))
                             .header("Content-Type", "image/png"));
            QJsonObject properties{
                {"itemNo", QString::number(n == 5 ? 1 : n)},
                {"item_name",
                 QJsonObject{{"ko", QStringLiteral("프레임 %1").arg(n)}, {"en", QStringLiteral("Frame %1").arg(n)}}},
                {"thumbnail", QJsonObject{{"en", QJsonObject{{"url", base + QString::fromUtf8(path)}}},
                                          {"ko", QJsonObject{{"url", base + QString::fromUtf8(path)}}}}}};
            properties.insert("versionLimit", *limits[n] ? QJsonValue(limits[n]) : QJsonValue());
            items.append(QJsonObject{
                {"itemId", QStringLiteral("CHAT_BG_%1").arg(2026 + n)}, {"version", 1}, {"properties", properties}});
        }
        const QJsonObject catalogue{
            {"categoryId", "chatBackground"}, {"version", 101200}, {"group", QJsonValue()}, {"items", items}};
        server.route("GET", "/res/chat-bg/chatBackground.json",
                     vex::test::Reply::json(QJsonDocument(catalogue).toJson()));
        services.offerCategory(QJsonObject{{"categoryId", "chatBackground"},
                                           {"version", 101200},
                                           {"categoryUniqueKey", "chatBackground"},
                                           {"resourceUrl", base + "/res/chat-bg/chatBackground.json"},
                                           {"fallbackUrl", QString()}});
    }

    VEXBasicProperties *openChatProperties(RIRSource &source)
    {
        return openPropertiesOfNewSource(source, "vexil_chatv2_source", "Chat");
    }

    // The first frame's file is removed and the stand-in's new copy of it, green, is held until
    // `release` is set.
    HeldReply holdGreenFirstFrame()
    {
        vex::rsm::IResourceManager *manager = vex::rsm::getResourceManager();
        EXPECT_TRUE(QTest::qWaitFor([&] { return manager->checkCategory("chatBackground").second; }, 20000))
            << "the frames are not downloaded";
        const vex::rsm::Item first = manager->getItem("chatBackground", "CHAT_BG_2026");
        EXPECT_TRUE(first);
        EXPECT_TRUE(first && QFile::remove(first.file(0)));
        return holdReply("/res/chat-bg/bg_0_en.png", vex::test::solidPng(QSize(64, 32), "#20e020"), "image/png");
    }

    // The green copy shows on the first frame's button (inside `dialog` when one is given).
    static bool firstFrameIsGreen(QWidget *dialog = nullptr)
    {
        QButtonGroup *frames = VEXChatTemplateDataHelper::instance()->getBKTemplateButtons();
        QAbstractButton *button = frames ? frames->button(0) : nullptr;
        auto *icon = button ? button->findChild<QLabel *>("icon") : nullptr;
        const QPixmap shown = icon ? icon->pixmap() : QPixmap();
        return (!dialog || dialog->isAncestorOf(button)) && !shown.isNull() &&
               shown.toImage().pixelColor(2, 2) == QColor(0x20, 0xe0, 0x20);
    }
};

TEST_F(ProductChatTemplates, AChatSourcesPropertiesListTheLooksAndTheFrames)
{
    VEXChatTemplateDataHelper *helper = VEXChatTemplateDataHelper::instance();
    ASSERT_EQ(vex_get_chat_template_helper_instance(), helper) << "the frontend hands out the chat template data";
    EXPECT_EQ(helper->getDefaultTemplateId(), 1000);
    EXPECT_EQ(helper->getTemplateNameList(), (QStringList{"theme", "my"}));
    EXPECT_EQ(helper->getChatCustomDefaultFamily().size(), 19);

    RIRSource source;
    VEXBasicProperties *dialog = openChatProperties(source);
    ASSERT_NE(dialog, nullptr);
    QButtonGroup *theme = helper->getTemplateButtons("Theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme, helper->getTemplateButtons("theme"));
    EXPECT_EQ(helper->getTemplateButtons("other"), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return theme->buttons().size() == 5 && theme->button(1000)->isVisible(); }, 5000));
    const QStringList titles{"Text", "Box", "Bubble", "Neon", "Dynamic"};
    for (int id = 1000; id <= 1004; ++id) {
        QAbstractButton *button = theme->button(id);
        ASSERT_NE(button, nullptr) << id;
        auto *icon = button->findChild<QLabel *>("icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->pixmap().isNull()) << id << " shows no picture";
        EXPECT_EQ(icon->alignment(), Qt::AlignHCenter) << id << " does not centre its picture";
        EXPECT_TRUE(dialog->isAncestorOf(button)) << id << " is not in the form";
    }
    EXPECT_EQ(helper->findTemplateGroupStr(1003), "theme");
    EXPECT_TRUE(helper->findTemplateGroupStr(77).isEmpty());

    // The frames of the category, but not the one of a future version.
    QButtonGroup *frames = helper->getBKTemplateButtons();
    ASSERT_NE(frames, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames->buttons().size() == 3; }, 5000)) << frames->buttons().size();
    for (int n = 0; n < 3; ++n) {
        ASSERT_NE(frames->button(n), nullptr) << n;
        EXPECT_NE(frames->button(n)->findChild<QLabel *>(), nullptr);
    }
    EXPECT_EQ(frames->button(3), nullptr);
    EXPECT_EQ(frames->button(4), nullptr) << "a condition that is no version offers nothing";
    // The second entry numbered 1 gives frame 1 its picture instead of a second button.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto *icon = frames->button(1)->findChild<QLabel *>("icon");
            const QPixmap shown = icon ? icon->pixmap() : QPixmap();
            return !shown.isNull() && shown.toImage().pixelColor(2, 2) == QColor("#3366ff");
        },
        5000));
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_chat_templates_properties"));

    // A second build of the buttons adds no copies; closing the form keeps the look buttons' data.
    helper->initTemplateButtons();
    EXPECT_EQ(theme->buttons().size(), 5);
    EXPECT_EQ(frames->buttons().size(), 3);
}

TEST_F(ProductChatTemplates, AFrameMissingAtOpeningIsDownloadedWithTheLoadingShownAndThenShown)
{
    // The stand-in's new copy of the first frame is green; it is held until the loading has been seen.
    const HeldReply held = holdGreenFirstFrame();
    ASSERT_FALSE(HasFailure());
    const auto release = held.release;
    const auto asked = held.asked;
    const auto unblock = qScopeGuard([release] { *release = true; });
    const auto loadingShown = [](QWidget *dialog) {
        auto *loading = dialog->findChild<QWidget *>("loadingBtn");
        return loading && loading->isVisible();
    };

    RIRSource source;
    VEXBasicProperties *dialog = openChatProperties(source);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loadingShown(dialog); }, 10000)) << "no loading while downloading";
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked->load() > 0; }, 10000)) << "the frame is not downloaded";
    EXPECT_FALSE(firstFrameIsGreen());
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_chat_frames_loading"));

    *release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loadingShown(dialog) && firstFrameIsGreen(); }, 15000))
        << "the downloaded frame is not shown";
    QButtonGroup *frames = VEXChatTemplateDataHelper::instance()->getBKTemplateButtons();
    EXPECT_EQ(frames->buttons().size(), 3) << "the rebuild copies or loses frames";
    EXPECT_TRUE(dialog->isAncestorOf(frames->button(0)));
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_chat_frames_downloaded"));
}

// A frame download already running when the window opens ends while the form is being built, so its end
// is announced before the window listens: the check then finds the frames in place, and the new frame
// is still shown.
TEST_F(ProductChatTemplates, AFrameDownloadEndingWhileTheWindowOpensIsStillShown)
{
    vex::rsm::IResourceManager *manager = vex::rsm::getResourceManager();
    const HeldReply held = holdGreenFirstFrame();
    ASSERT_FALSE(HasFailure());
    const auto release = held.release;
    const auto asked = held.asked;
    const auto unblock = qScopeGuard([release] { *release = true; });
    CategoryChatWidget::instance().download();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked->load() > 0; }, 10000)) << "the frame is not downloaded";

    // The download ends after the form's first buttons are placed, before the window is done.
    bool ended = false;
    const auto frames = [] { return VEXChatTemplateDataHelper::instance()->getBKTemplateButtons(); };
    vex::test::OnFirstButtonPlaced placed(frames, [release, &ended, manager] {
        *release = true;
        for (int waited = 0; waited < 400 && !ended; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            ended = manager->getCategoryState("chatBackground") == vex::rsm::State::Ok;
        }
    });
    RIRSource source;
    VEXBasicProperties *dialog = openChatProperties(source);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ended) << "the download did not end while the form was built";
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return firstFrameIsGreen(dialog); }, 10000))
        << "the frame that arrived while the window opened is not shown";
    EXPECT_EQ(VEXChatTemplateDataHelper::instance()->getBKTemplateButtons()->buttons().size(), 3);
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_chat_frame_arrived_at_opening"));
}

TEST_F(ProductChatTemplates, SavingALookAsTheUsersOwnNamesNumbersAndShowsIt)
{
    VEXChatTemplateDataHelper *helper = VEXChatTemplateDataHelper::instance();
    RIRSourceAutoRelease source = rir_source_create("vexil_chatv2_source", "Chat", nullptr, nullptr);
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    RIRDataAutoRelease font = rir_data_create();
    rir_data_set_string(font, "chatFontFamily", "DejaVu Sans");
    rir_data_set_int(font, "chatFontSize", 28);
    rir_data_set_obj(settings, "Chat.Font", font);
    RIRDataAutoRelease motion = rir_data_create();
    rir_data_set_int(motion, "chatMotionStyle", 5);
    rir_data_set_obj(settings, "Chat.Motion", motion);
    rir_data_set_int(settings, "chatWidth", 420);

    // The name dialog proposes the first free "My Theme" name, which is taken.
    QString prefilled;
    int asked = 0;
    vex::test::answerNextModal<VEXNameDialog>(
        [&](VEXNameDialog *dialog) {
            prefilled = dialog->userText->text();
            vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_chat_template_name"));
            dialog->accept();
        },
        &asked);
    ASSERT_TRUE(helper->saveCustomObj(RIRData(settings.Get()), 1002));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(prefilled, "My Theme - 1");

    const QJsonArray saved = helper->getSaveTemplate();
    ASSERT_EQ(saved.size(), 1);
    const QJsonObject look = saved.first().toObject();
    EXPECT_EQ(look.value("itemId").toInt(), 2102);
    EXPECT_EQ(look.value("title").toString(), "My Theme - 1");
    EXPECT_EQ(look.value("webId").toString(), "3") << "the look starts from the selected template";
    const QJsonObject properties = look.value("properties").toObject();
    EXPECT_EQ(properties["chat_font_properties"]["common_font"]["selected_font"]["family"]["en"].toString(),
              "DejaVu Sans");
    EXPECT_EQ(properties["chat_font_properties"]["font_size"]["size_pt"].toInt(), 28);
    EXPECT_EQ(properties["chat_motion_properties"]["motion_style"].toString(), "");
    EXPECT_EQ(properties["chat_options_properties"]["chat_box_size"]["width"].toInt(), 420);
    EXPECT_TRUE(properties["chat_media_properties"].isObject()) << "keys of the base template are kept";
    EXPECT_TRUE(look.value("backgroundColor").toString().startsWith('#'));
    EXPECT_TRUE(helper->getChatTemplateName().contains("My Theme - 1"));
    EXPECT_EQ(helper->getDefaultTitle(), "My Theme - 2");

    helper->initTemplateButtons();
    QButtonGroup *mine = helper->getTemplateButtons("my");
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->button(2102), nullptr);
    EXPECT_EQ(helper->findTemplateGroupStr(2102), "my");
    // The user's look shows its picture inside the coloured "icon1", centred.
    auto *customIcon = mine->button(2102)->findChild<QLabel *>("icon1");
    ASSERT_NE(customIcon, nullptr);
    EXPECT_NE(customIcon->findChild<QLabel *>("icon_custom"), nullptr);
    EXPECT_EQ(customIcon->alignment(), Qt::AlignHCenter);

    // Renamed, then removed with its button.
    helper->updateCustomTemplateName("Evening", 2102);
    EXPECT_EQ(helper->getSaveTemplate().first().toObject().value("title").toString(), "Evening");
    EXPECT_FALSE(helper->getChatTemplateName().contains("My Theme - 1"));
    helper->updateCustomTemplateName("Nothing", 1001);
    EXPECT_FALSE(helper->getChatTemplateName().contains("Nothing"));
    helper->removeCustomTemplate(2102);
    EXPECT_TRUE(helper->getSaveTemplate().isEmpty());
    EXPECT_EQ(mine->button(2102), nullptr);
}

TEST_F(ProductChatTemplates, TheTenthLookIsTheLastAndCancelStoresNothing)
{
    VEXChatTemplateDataHelper *helper = VEXChatTemplateDataHelper::instance();
    QJsonArray ten;
    for (int i = 0; i < 10; ++i)
        ten.append(QJsonObject{{"itemId", 5000 + 100 * i}, {"title", QStringLiteral("Look %1").arg(i)}});
    helper->getChatTemplateFromsceneCollection(ten);
    int limits = 0;
    QString told;
    vex::test::answerNextModal<VEXAlertView>(
        [&told](VEXAlertView *alert) {
            told = alert->messageLabel() ? alert->messageLabel()->text() : QString();
            vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_chat_template_limit"));
            alert->buttonBox()->button(QDialogButtonBox::Ok)->click();
        },
        &limits);
    RIRDataAutoRelease settings = rir_data_create();
    EXPECT_FALSE(helper->saveCustomObj(RIRData(settings.Get()), 1000));
    EXPECT_EQ(limits, 1);
    // The box tells the limit in the words of the bundle's English texts.
    EXPECT_EQ(told, QTStr("ChatTemplate.Over.Number.Ten"));
    std::unique_ptr<lookup_t, decltype(&text_lookup_destroy)> english(text_lookup_create(VEX_ENGLISH_TEXTS),
                                                                      &text_lookup_destroy);
    ASSERT_TRUE(english) << VEX_ENGLISH_TEXTS;
    const char *words = nullptr;
    ASSERT_TRUE(text_lookup_getstr(english.get(), "ChatTemplate.Over.Number.Ten", &words));
    EXPECT_TRUE(QString::fromUtf8(words).contains(QLatin1String("10"))) << words;
    EXPECT_EQ(helper->getSaveTemplate().size(), 10);

    helper->getChatTemplateFromsceneCollection({});
    int asked = 0;
    vex::test::answerNextModal<VEXNameDialog>([](VEXNameDialog *dialog) { dialog->reject(); }, &asked);
    EXPECT_FALSE(helper->saveCustomObj(RIRData(settings.Get()), 1000));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(helper->getSaveTemplate().isEmpty());
}

// Each new id adds the selected id to the largest one, so a chain of saves passes the
// 32-bit range after about twenty steps; past it an unused id of the same last digit is taken.
TEST_F(ProductChatTemplates, NewIdsStayUserIdsPastTheIntegerRange)
{
    VEXChatTemplateDataHelper *helper = VEXChatTemplateDataHelper::instance();
    helper->getChatTemplateFromsceneCollection(
        {QJsonObject{{"itemId", INT_MAX - 50}, {"title", "Far"}}, QJsonObject{{"itemId", 1102}, {"title", "Near"}}});
    helper->initTemplateButtons();
    const int id = helper->nextCustomId(INT_MAX - 50);
    EXPECT_GT(id, 1099);
    EXPECT_EQ(id % 10, (INT_MAX - 50) % 10);
    EXPECT_EQ(helper->nextCustomId(1002), 1112) << "1102 is taken";
    helper->clearChatTemplateButton();
}

TEST_F(ProductChatTemplates, TheCollectionKeepsTheUsersLooks)
{
    VEXChatTemplateDataHelper *helper = VEXChatTemplateDataHelper::instance();
    const QJsonObject look{{"itemId", 2100}, {"title", "Kept Look"}, {"backgroundColor", "#755074"}};
    helper->getChatTemplateFromsceneCollection({look});
    basic->SaveProjectNow();
    QFile file(collectionPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    EXPECT_EQ(saved["chatTemplate"]["chatTemplate"].toArray(), QJsonArray{look});

    helper->getChatTemplateFromsceneCollection({});
    basic->Load(collectionPath.toUtf8().constData());
    EXPECT_EQ(helper->getSaveTemplate(), QJsonArray{look});
}

} // namespace
